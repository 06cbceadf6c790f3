// The German messages of the start-up are code-page-850 bytes, which
// interfaces read on their pipes unchanged; on a terminal they are shown as
// letters. The conversion is apart from the system calls, so that a unit test
// can run it anywhere.
#pragma once
#include <cstddef>

// The encodings a Linux terminal may take.
enum TerminalEncoding { TERMINAL_UTF8, TERMINAL_LATIN1 };

// The encoding the locale's environment names (LC_ALL, then LC_CTYPE, then
// LANG, the first that is set): Latin-1 for a locale that names an ISO 8859
// character set, else UTF-8 (also for C and POSIX: terminals are UTF-8 now).
TerminalEncoding terminal_encoding(const char* lc_all, const char* lc_ctype, const char* lang);

// The Unicode letter of a code-page-850 byte above 127 for the letters the
// messages use (ä ö ü Ä Ö Ü ß); 0 for any other byte.
unsigned cp850_letter(unsigned char byte);

// Converts text from code page 850 into out (size bytes, always ended with a
// 0 when size > 0): the seven letters in the encoding, other bytes above 127
// as '?', the rest unchanged. Returns the length written.
size_t convert_cp850_text(const char* text, TerminalEncoding encoding, char* out, size_t size);
