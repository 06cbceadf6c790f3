// Fuzz target: the command-line setboard text. The bytes follow "setboard"
// (their first byte is the separator); an accepted position is searched once,
// as the one-shot start does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/position.h"
#include "shell/commands.h"
#include "shell/edit.h"
#include "shell/startup.h"
#include "engine_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_engine_for_fuzzing();
  reset_engine_game(FUZZ_SEARCH_DEPTH);
  // a command-line argument ends at its first NUL byte
  const std::string argument =
      std::string("setboard") + std::string(reinterpret_cast<const char*>(data), size).c_str();
  if (argument.size() <= 8) return 0;  // not a setboard argument: a normal start
  if (load_setboard_position(argument.c_str())) {
    one_shot_mode = 1;
    search_if_playable(side_to_move, 1);
    check_position();
  }
  return 0;
}
