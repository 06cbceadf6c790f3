#include "engine_harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "board/position.h"
#include "eval/pawn_structure.h"
#include "eval/score_table.h"
#include "search/game.h"
#include "search/log.h"
#include "search/root.h"
#include "search/search.h"
#include "search/time_control.h"
#include "search/tt.h"
#include "shell/commands.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "shell/edit.h"
#include "shell/input.h"
#include "shell/protocol.h"
#include "shell/startup.h"
#include "uci/uci.h"

static std::string scratch;

const std::string& scratch_directory() { return scratch; }

const std::string& fast_scratch_folder() {
  static std::string folder;
  if (!folder.empty()) return folder;
  char shared[] = "/dev/shm/vornak_fuzz_XXXXXX", temporary[] = "/tmp/vornak_fuzz_XXXXXX";
  const char* made = mkdtemp(shared);
  if (made == nullptr) made = mkdtemp(temporary);
  if (made == nullptr) std::abort();
  folder = made;
  std::atexit([] { std::filesystem::remove_all(folder); });
  return folder;
}

static void use_small_tables() {
  if (allocate_tt_tables(FUZZ_TABLE_ENTRIES) != 0) std::abort();
  tt_mask = FUZZ_TABLE_ENTRIES - 1;
  score_table_size = FUZZ_TABLE_ENTRIES;
  if (!allocate_score_table()) std::abort();
  pawn_table_mask = FUZZ_TABLE_ENTRIES - 1;
  if (!allocate_pawn_table()) std::abort();
  hash_megabytes = 1;
}

void start_engine_for_fuzzing() {
  if (!scratch.empty()) return;
  char pattern[] = "/tmp/vornak_fuzz_XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  scratch = pattern;
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(scratch);
  std::ofstream(scratch + "/vornak.ini") << "HASHSIZE [0 - 128 MB]=1\nBOOK [ON or OFF]=OFF\n"
                                            "POWER-BLITZ MODE [ON or OFF]=ON\n"
                                            "HIGH SELECTIVITY [ON, OFF or MAX]=OFF\n"
                                            "LOG-FILE [ON or OFF]=OFF\n\n";
  if (init_engine() != 0) std::abort();
  use_small_tables();
  use_xboard_front_end();
  std::filesystem::current_path(home);
  std::atexit([] { std::filesystem::remove_all(scratch); });

  if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
  if (log_file != nullptr) std::fclose(log_file);
  log_file = std::fopen("/dev/null", "w");
  log_enabled = 1;
}

void reset_engine_game(int deepest_iteration) {
  // an input may have resized the tables (Hash, memory): back to the small ones
  if (tt_mask != FUZZ_TABLE_ENTRIES - 1 || score_table_size != FUZZ_TABLE_ENTRIES) use_small_tables();
  // the modes, the clocks, st and sd, the memory limit of an earlier input, a new game
  engine::reset();
  max_iteration_depth = static_cast<int8_t>(deepest_iteration);
  reset_shell();
}

void check_position() {
  // edit mode may leave a board without its kings, which the check does not
  // describe: the engine never searches such a position
  if (position_is_playable(side_to_move) && !position_is_consistent()) std::abort();
}

void run_command_loop_on(const uint8_t* data, size_t size) {
  int ends[2];
  if (pipe(ends) != 0) std::abort();
  // the whole input goes into the pipe before the engine reads: make room
  const int capacity = fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
  if (capacity > 0 && size > static_cast<size_t>(capacity)) size = static_cast<size_t>(capacity);
  for (size_t written = 0; written < size;) {
    const ssize_t count = write(ends[1], data + written, size - written);
    if (count <= 0) break;
    written += static_cast<size_t>(count);
  }
  close(ends[1]);
  set_input_descriptor(ends[0]);
  quit_flag = 0;
  if (first_line_is_uci()) {
    uci_loop();
    check_position();
    use_xboard_front_end();
    user_message_word = "telluser";
  } else {
    // the end of input may come in edit mode, whose half-set board only the
    // closing "." turns into a position: no check once the engine quits
    while (!quit_flag) {
      command_loop();
      if (!quit_flag) check_position();
    }
  }
  set_input_descriptor(STDIN_FILENO);
  close(ends[0]);
}
