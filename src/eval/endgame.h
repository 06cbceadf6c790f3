// Endgame evaluation (game phase 3): the entry the driver hands over to, the
// flow for endings with pieces and pawns, and its rule chain for typical
// endings. Pawnless and pawn-only endings are in eval/pawn_endings.h.
#pragma once
#include <cstdint>

// Endgame king table, rank 8 at the top: white reads [square ^ 56], black
// reads [square] (ranks mirrored). Also used by the pawn-only endings.
extern const int16_t endgame_king_table[64];
// Edge table against the weaker king in rook-against-minor endings, rank 8 at
// the top; symmetric, so both colours read [square].
extern const int16_t rook_minor_edge_table[64];

// The king-table value of a colour's king on a square.
inline int endgame_king_value(int colour, int square) {
  return endgame_king_table[colour == 0 ? square ^ 56 : square];
}

// Score of the position for side in game phase 3, after the driver's material
// adjustment and ScoreTable probe. Sets *exact_out (0 only on a lazy exit).
int16_t evaluate_endgame(int side, int16_t alpha, int16_t beta, uint8_t* exact_out);

// The evaluation of endings where pawns and at least one piece are left.
int16_t evaluate_endgame_with_pieces(int side, int16_t alpha, int16_t beta, uint8_t* exact_out);

// Rook against rook: adds to positional of both colours.
void rook_ending_term(int strong, int weak, int strong_king, int weak_king);
// Rook against a minor piece and one pawn: sets positional of both colours.
void rook_vs_minor_pawn_term(int strong, int weak, int strong_king, int weak_king);
