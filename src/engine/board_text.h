// The position on the board as text for a person and for tools: a FEN, the
// castling rights, and a diagram of the board with the side to move. Shared
// by both front ends (the console's "d" and "board", UCI's "d"); it only
// reads the position.
#pragma once
#include <cstddef>

namespace engine {

// The castling rights still open, as a FEN writes them ("KQkq", "Kq", "-";
// Shredder-FEN's "HAha" in Chess960).
void castling_rights_text(char* out, size_t size);
// The position as a six-field FEN. The full-move number counts from the
// position the game was set up from as move 1 (a FEN's own number is not kept).
void position_fen(char* out, size_t size);
// The board as text, one line each, every line ending in a line feed: eight
// ranks from the eighth down (white men in capitals, "." for an empty
// square) between two lines of file letters, then the side to move (and a
// check), the castling rights and the en-passant square, then "Fen: " and
// the FEN. Cut at size when it does not fit (1024 bytes always do).
void board_diagram(char* out, size_t size);

}  // namespace engine
