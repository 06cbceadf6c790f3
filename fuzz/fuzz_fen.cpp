// Fuzz target: the FEN reader of the perft tool and the tests. An accepted
// position is counted to depth 2 as the perft tool does, checked against a
// full recompute, and searched when it is playable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/attack.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position.h"
#include "engine_harness.h"
#include "search/search.h"
#include "shell/commands.h"
#include "shell/edit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_engine_for_fuzzing();
  reset_engine_game(FUZZ_SEARCH_DEPTH);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* error = nullptr;
  if (!set_position_from_fen(text.c_str(), &error)) {
    if (error == nullptr || *error == '\0') std::abort();  // a refusal always says why
    return 0;
  }
  if (!position_is_consistent()) std::abort();
  if (in_check(side_to_move ^ 1)) return 0;  // the perft tool refuses such a position
  ply = 1;
  ply_first_move[1] = 0;
  perft(side_to_move, 2);
  if (!position_is_consistent()) std::abort();
  if (position_is_playable(side_to_move)) search_if_playable(side_to_move, 1);
  check_position();
  return 0;
}
