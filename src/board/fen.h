// Reading a position from Forsyth-Edwards Notation (tools, tests, setboard).
#pragma once
#include <string>

// Sets up the position of a six-field FEN (the last two fields may be
// missing): the boards, side_to_move, the castling rights from the castling
// field (X-FEN or Shredder-FEN; without Chess960 an absent right marks the
// king or that rook as moved, with it the rights set the castling squares),
// ep_square, and the half-move clock through last_irreversible_ply. game_ply becomes 0 and
// piece_type_count is rebuilt. On failure nothing is changed, false is
// returned and, when error is not null, it points at a one-line reason.
bool set_position_from_fen(const char* fen, const char** error = nullptr);

// The position as a FEN: the castling rights in Shredder-FEN (file letters)
// with Chess960 on, as KQkq otherwise.
std::string position_fen();
