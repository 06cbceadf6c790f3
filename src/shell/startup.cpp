#include "shell/startup.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "board/position.h"
#include "board/rays.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "eval/pawn_structure.h"
#include "platform/console_text.h"
#include "platform/platform.h"
#include "search/game.h"
#include "search/log.h"
#include "search/root.h"
#include "search/time_control.h"
#include "search/tt.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "platform/version.h"
#include "shell/commands.h"
#include "shell/console.h"
#include "shell/edit.h"
#include "shell/input.h"
#include "shell/protocol.h"

uint8_t one_shot_mode;
uint8_t quit_flag;

static const uint32_t MIN_TT_ENTRIES = 16384;
static const uint32_t MIN_SCORE_ENTRIES = 50000;
static const uint32_t VALID_TT_ENTRIES[] = {16384,  32768,   65536,   131072, 262144,
                                            524288, 1048576, 2097152, 4194304};

void on_signal(int signal_number) {
  reinstall_for_interrupt(signal_number, on_signal);
}

// One argument of the form "setboard" + separator + position text.
static bool is_setboard_argument(const char* argument) {
  return std::strncmp(argument, "setboard", 8) == 0 && argument[8] != '\0';
}

// A message of the command line, in code page 850: its German letters are
// shown as letters on a terminal and reach a pipe as the bytes they are.
__attribute__((format(printf, 1, 2))) static void print_message(const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  print_console_text(text);
}

static void print_table_sizes(long tt_entries, long score_entries) {
  print_message("Eintr\x84ge Hashtabelle: %7ld (default: %7ld)\n", tt_entries,
              static_cast<long>(engine::DEFAULT_TT_ENTRIES));
  print_message("Eintr\x84ge Scoretabelle:%7ld (default: %7ld)\n", score_entries,
              static_cast<long>(engine::DEFAULT_SCORE_ENTRIES));
}

// The two validated table sizes: false (after the message) when one is refused.
static bool read_validated_sizes(const char* tt_text, const char* score_text) {
  const long n = read_number(tt_text);
  const uint32_t entries = static_cast<uint32_t>(n);  // a negative count is a large one
  if (entries < MIN_TT_ENTRIES) {
    print_message("Wert f\x81r Hashtabelle (%7ld) ist zu klein!!\n", n);
    return false;
  }
  bool valid = false;
  for (uint32_t size : VALID_TT_ENTRIES) valid = valid || entries == size;
  if (!valid) {
    print_message("Ung\x81ltiger Wert (%7ld) f\x81r Hashtabelle!!\n", n);
    print_message("\n G\x81ltige Werte: 16384, 32768, 65536, 131072, 262144, 524288,\n"
                " 1048576, 2097152, 4194304");
    return false;
  }
  engine::set_table_entries(entries, engine::DEFAULT_SCORE_ENTRIES);
  print_message("Eintr\x84ge Hashtabelle: %7ld (default: %7ld)\n", n, static_cast<long>(engine::DEFAULT_TT_ENTRIES));
  const long s = read_number(score_text);
  engine::set_table_entries(entries, static_cast<uint32_t>(s));
  if (static_cast<uint32_t>(s) < MIN_SCORE_ENTRIES) {
    print_message("Wert f\x81r 2. Hashtabelle (%7ld) ist zu klein!!\n", s);
    return false;
  }
  print_message("Eintr\x84ge Scoretabelle:%7ld (default: %7ld)\n", s, static_cast<long>(engine::DEFAULT_SCORE_ENTRIES));
  return true;
}

int read_size_arguments(int argc, char** argv) {
  if (argc == 3 && !read_validated_sizes(argv[1], argv[2])) {
    std::fflush(stdout);
    return 1;
  }
  if (argc == 4) {
    const long n = read_number(argv[1]), s = read_number(argv[2]);
    engine::set_table_entries(static_cast<uint32_t>(n), static_cast<uint32_t>(s));
    print_table_sizes(n, s);
  }
  return KEEP_RUNNING;
}

// The position of a command-line setboard argument, null when none.
static const char* command_line_setboard = nullptr;

int start_up(int argc, char** argv) {
  // a file that reaches the size limit fails its writes instead of ending the program
  ignore_file_size_limit();
  one_shot_mode = 0;
  engine::set_table_entries(engine::DEFAULT_TT_ENTRIES, engine::DEFAULT_SCORE_ENTRIES);

  const char* setboard = argc > 1 && is_setboard_argument(argv[1]) ? argv[1] : nullptr;
  command_line_setboard = setboard;
  if (setboard == nullptr) {
    if (read_size_arguments(argc, argv) != KEEP_RUNNING) return 1;
    if (tt_mask == NOTICE_TRIGGER - 1) {
      // two lines: who wrote the program, then how it may be passed on
      std::printf("Vornak %s, a chess engine written by %s\n", version_text, engine::ENGINE_AUTHOR);
      std::printf("telluser Vornak %s, a chess engine; free software under the GNU General Public "
                  "License, version 3 or later\n",
                  version_text);
    }
    std::fflush(stdout);
  }

  use_xboard_front_end();
  if (engine::start() != 0) return 1;
  set_up_signals(on_signal);
  if (setboard == nullptr) {
    detect_console();
    if (person_at_console) greet_person();
  }
  return KEEP_RUNNING;
}

bool run_command_line_position() {
  if (command_line_setboard == nullptr) return false;
  if (load_setboard_position(command_line_setboard)) {
    one_shot_mode = 1;
    std::printf("Hello from VORNAK " VORNAK_EDITION " v" VORNAK_VERSION "!\n");
    std::fflush(stdout);
    search_if_playable(side_to_move, THINK_PLAY);
  }
  return true;
}

void reset_shell() {
  one_shot_mode = 0;
  person_at_console = false;
  protocol_version = 1;
  force_mode = 0;
  ponder_hit = 0;
}

void run_shell() {
  while (!quit_flag) command_loop();
}
