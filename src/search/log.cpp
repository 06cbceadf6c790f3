#include "search/log.h"

#include <cstdarg>

#include "board/movegen.h"
#include "search/time_control.h"

uint8_t log_enabled;
FILE* log_file;
const char* user_message_word = "telluser";

// A log that can no longer be written (a full disk, a file-size limit) is
// switched off with one notice; the game goes on.
static void check_log() {
  if (!log_enabled || log_file == nullptr || !std::ferror(log_file)) return;
  log_enabled = 0;
  std::printf("%s Vornak: the log file cannot be written any more; the game goes on without it\n", user_message_word);
  std::fflush(stdout);
}

void write_log(const char* format, ...) {
  if (!log_enabled || log_file == nullptr) return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(log_file, format, arguments);
  va_end(arguments);
  check_log();
}

void flush_log() {
  if (log_enabled && log_file != nullptr) std::fflush(log_file);
  check_log();
}

void log_elapsed_time() {
  const unsigned long long nodes = node_count;
  const unsigned long long nps =
      elapsed_seconds > 0 ? nodes / static_cast<unsigned long long>(elapsed_seconds) : nodes;
  write_log("Elapsed time: %ld seconds, nodes: %9llu (nps: %6llu)\n", static_cast<long>(elapsed_seconds), nodes, nps);
}
