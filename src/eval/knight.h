// Knight terms: square value, outposts, mobility, trapped knights and the
// distance to both kings.
#pragma once
#include <cstdint>

// Middle-game value of the knight on square, for piece_score. Also adds its
// mobility to mobility_score, its king distances to king_safety of both
// colours, and charges safety_score of its colour for a trapped knight.
int16_t knight_term(int square);

// Endgame value of the knight on square, for positional; fills only the
// square's mobility marks.
int16_t endgame_knight_term(int square);
