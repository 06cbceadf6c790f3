// Fuzz target: bytes fed as standard input through the real command loop,
// with edit mode, pondering, analysis and input while thinking.
#include <cstddef>
#include <cstdint>

#include "engine_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_engine_for_fuzzing();
  reset_engine_game(FUZZ_SHALLOW_DEPTH);
  run_command_loop_on(data, size);
  return 0;
}
