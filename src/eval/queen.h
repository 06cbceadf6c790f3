// Queen terms: square value, low mobility, the pull toward the enemy king
// and the seventh rank beside a rook.
#pragma once
#include <cstdint>

// Middle-game value of the queen on square, for piece_score. Also adds half
// its mobility to mobility_score and its king distances to king_safety of
// both colours. Reads the colour's seventh-rank rook count, so it sees only
// the rooks evaluated before it.
int16_t queen_term(int square);
