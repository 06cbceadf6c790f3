// Fuzz target: the book builder's PGN reader. Every game of the text is
// replayed as the builder replays it: from its FEN tag (or the start
// position), each SAN move found among the legal moves and made.
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "engine_harness.h"
#include "pgn_reader.h"
#include "search/search.h"

static const char START_FEN[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
static const size_t PLY_LIMIT = 400;  // the builder's largest ply limit

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_engine_for_fuzzing();
  reset_engine_game(FUZZ_SEARCH_DEPTH);
  ply = 1;
  ply_first_move[1] = 0;
  PgnReader reader(std::string(reinterpret_cast<const char*>(data), size));
  PgnGame game;
  while (reader.next(&game)) {
    const std::string* fen = game.tag("FEN");
    if (!set_position_from_fen(fen != nullptr ? fen->c_str() : START_FEN)) continue;
    if (in_check(side_to_move ^ 1)) continue;  // the builder skips such a game
    if (!game.error.empty()) continue;
    int side = side_to_move;
    for (size_t i = 0; i < game.moves.size() && i < PLY_LIMIT; ++i) {
      MoveEntry move;
      if (find_san_move(game.moves[i], side, &move) != SanStatus::OK) break;
      make_move(side, move);
      side ^= 1;
    }
  }
  return 0;
}
