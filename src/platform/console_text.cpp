#include "platform/console_text.h"

#include <cstring>
#include <initializer_list>

TerminalEncoding terminal_encoding(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* locale = nullptr;
  for (const char* value : {lc_all, lc_ctype, lang}) {
    if (value != nullptr && value[0] != '\0') {
      locale = value;
      break;
    }
  }
  if (locale == nullptr) return TERMINAL_UTF8;
  // de_DE.ISO-8859-1, de_DE.iso88591, de_DE@euro (ISO 8859-15)
  for (const char* latin : {"8859", "@euro"})
    if (std::strstr(locale, latin) != nullptr) return TERMINAL_LATIN1;
  return TERMINAL_UTF8;
}

unsigned cp850_letter(unsigned char byte) {
  switch (byte) {
    case 0x84: return 0xE4;  // ä
    case 0x94: return 0xF6;  // ö
    case 0x81: return 0xFC;  // ü
    case 0x8E: return 0xC4;  // Ä
    case 0x99: return 0xD6;  // Ö
    case 0x9A: return 0xDC;  // Ü
    case 0xE1: return 0xDF;  // ß
    default: return 0;
  }
}

size_t convert_cp850_text(const char* text, TerminalEncoding encoding, char* out, size_t size) {
  if (size == 0) return 0;
  size_t length = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
    char bytes[2];
    size_t count = 1;
    bytes[0] = static_cast<char>(*p);
    if (*p >= 0x80) {
      const unsigned letter = cp850_letter(*p);
      if (letter == 0) {
        bytes[0] = '?';
      } else if (encoding == TERMINAL_LATIN1) {
        bytes[0] = static_cast<char>(letter);
      } else {  // every one of the letters takes two bytes in UTF-8
        bytes[0] = static_cast<char>(0xC0 | (letter >> 6));
        bytes[1] = static_cast<char>(0x80 | (letter & 0x3F));
        count = 2;
      }
    }
    if (length + count >= size) break;
    std::memcpy(out + length, bytes, count);
    length += count;
  }
  out[length] = '\0';
  return length;
}
