// Looks at the position on the board for the interfaces' own commands (UCI's
// d, eval and go perft): the board as text with its FEN and key, the static
// evaluation by its terms, the perft split by the root moves. None of them
// changes the game, the settings or the tables.
#pragma once
#include <cstdint>
#include <string>

#include "board/perft.h"

namespace engine {

// The board as text (engine/board_text's diagram: the ranks, the side to
// move, the rights, "Fen: <FEN>"), then "Key: <16 hex digits>", the position
// key of the men; each line ends with a line feed.
std::string position_text();
// The evaluation of the position for the side to move, fully (no lazy exit,
// no table read or written): one line per term with its white and black
// values and their difference, the game phase, then "Total evaluation: S
// (white side)", S in centipawns from White's view. Lines end with a line feed.
std::string evaluation_text();
// The leaf count of the legal move tree below the position to depth (1 to
// MAX_PERFT_DEPTH), line called for each legal root move with its own count:
// the total, or -1 when the position is one the search refuses (then line is
// never called).
constexpr int MAX_PERFT_DEPTH = 40;
int64_t perft(int depth, PerftLine line, void* context);

}  // namespace engine
