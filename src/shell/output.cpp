#include "shell/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "search/search.h"
#include "shell/commands.h"
#include "shell/config.h"
#include "shell/move_text.h"
#include "shell/startup.h"

// A log that can no longer be written (a full disk, a file-size limit) is
// switched off with one notice; the game goes on.
static void check_log() {
  if (!log_enabled || log_file == nullptr || !std::ferror(log_file)) return;
  log_enabled = 0;
  std::printf("telluser Vornak: the log file cannot be written any more; the game goes on without it\n");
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

// Appends text to the line if it fits whole; false when it does not.
static bool append_field(char* line, const char* text) {
  size_t used = std::strlen(line);
  size_t length = std::strlen(text);
  if (used + length + 1 >= static_cast<size_t>(THINKING_LINE_SIZE)) return false;
  std::memcpy(line + used, text, length);
  line[used + length] = ' ';
  line[used + length + 1] = '\0';
  return true;
}

void print_thinking(int /*from*/, int /*to*/, int /*done_count*/, int /*legal_count*/, int score,
                    const uint16_t* line_moves, const uint16_t* line_flags, int kind) {
  unsigned long long nodes = 2ull * node_count;
  std::fflush(stdout);
  bool known_kind = kind >= 1 && kind <= 7;
  if (iteration_depth < 4 && std::abs(score) < 9000) return;
  if (one_shot_mode && !known_kind) return;
  if (score == SCORE_NONE) return;

  int shown = score;
  if (fritz_mode && std::abs(score) > 9000) shown += score > 0 ? FRITZ_MATE_SHIFT : -FRITZ_MATE_SHIFT;

  char line[THINKING_LINE_SIZE] = "";
  char field[32];
  std::snprintf(field, sizeof field, "%d", iteration_depth + 2);
  append_field(line, field);
  if (score == SCORE_UNKNOWN) {
    append_field(line, "??");
  } else {
    std::snprintf(field, sizeof field, "%d", shown);
    append_field(line, field);
  }
  std::snprintf(field, sizeof field, "%d", static_cast<int>(elapsed_seconds));
  append_field(line, field);
  std::snprintf(field, sizeof field, "%llu", nodes);
  append_field(line, field);
  // the principal variation, cut after the last move that fits the line
  if (score != SCORE_UNKNOWN && line_moves != nullptr) {
    for (int i = 1; i <= MAX_PLY && line_moves[i] != 0; ++i) {
      move_to_text(line_moves[i] >> 6 & 63, line_moves[i] & 63, line_flags != nullptr ? line_flags[i] : 0);
      if (!append_field(line, move_texts.coordinate)) break;
    }
  }
  std::printf("%s\n", line);
  std::fflush(stdout);

  if (known_kind && (iteration_depth > 3 || std::abs(score) > 9000)) {
    write_log("%s\n", line);
    if (log_enabled && log_file != nullptr) std::fflush(log_file);
    check_log();
  }
}
