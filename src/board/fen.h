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

// The castling rights still open as a FEN writes them: Shredder-FEN's file
// letters with Chess960 on ("HAha", "Gb"), KQkq otherwise; "-" for none.
// A right is open while its king and rook stand unmoved where they began.
std::string castling_field();
// The position as a FEN: the castling rights in Shredder-FEN (file letters)
// with Chess960 on, as KQkq otherwise. The full-move number counts from the
// position the game was set up from as move 1 (a FEN's own is not kept).
std::string position_fen();
