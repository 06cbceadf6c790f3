#include "tool_io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

bool read_input_file(const char* program, const std::string& name, std::string* text) {
  text->clear();
  if (!path_exists(name.c_str())) {
    std::fprintf(stderr, "%s: %s: no such file\n", program, name.c_str());
    return false;
  }
  if (is_folder(name.c_str())) {
    std::fprintf(stderr, "%s: %s: is a folder, not a file\n", program, name.c_str());
    return false;
  }
  FILE* file = open_file(name.c_str(), READ_BINARY);
  if (file == nullptr) {
    std::fprintf(stderr, "%s: %s: cannot be opened: %s\n", program, name.c_str(), std::strerror(errno));
    return false;
  }
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, n);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    std::fprintf(stderr, "%s: %s: cannot be read\n", program, name.c_str());
    return false;
  }
  if (text->find_first_not_of(" \t\r\n") == std::string::npos) {
    std::fprintf(stderr, "%s: %s: the file is empty\n", program, name.c_str());
    return false;
  }
  return true;
}

bool write_output_file(const char* program, const std::string& name, const std::string& text) {
  const std::string temporary = name + ".part";
  FILE* file = open_file(temporary.c_str(), WRITE_BINARY);
  if (file == nullptr) {
    std::fprintf(stderr, "%s: %s cannot be written: %s\n", program, name.c_str(), std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || !replace_file(temporary.c_str(), name.c_str())) {
    std::fprintf(stderr, "%s: %s cannot be written\n", program, name.c_str());
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool read_number(const char* text, int64_t min, int64_t max, int64_t* value) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  *value = v;
  return true;
}
