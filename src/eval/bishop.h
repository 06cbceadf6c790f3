// Bishop terms: square value, reach and mobility, trapped and bad bishops,
// and the distance to both kings.
#pragma once
#include <cstdint>
#include "board/per_thread.h"

// --- per-evaluation scratch, cleared by reset_piece_term_scratch ---
extern PER_THREAD uint8_t light_bishop[2];  // [colour]: 1 when a bishop of the colour was found on a light square
extern PER_THREAD uint8_t dark_bishop[2];   // [colour]: 1 when a bishop of the colour was found on a dark square

// Middle-game value of the bishop on square, for piece_score. Also adds its
// mobility to mobility_score, its king distances to king_safety of both
// colours, charges safety_score of its colour for a trapped bishop, and sets
// the colour's square-colour flag.
int16_t bishop_term(int square);
