// Temporary declarations of what the pawn-control, piece-safety and
// king-safety terms read from modules that have not landed yet, with the
// names and widths their owners give them. Each block goes as soon as its
// owner's header is on main.
#pragma once
#include <cstdint>

// --- bishop and rook terms: per-evaluation scratch ---
extern uint8_t light_bishop[2];      // [colour]: a bishop of the colour stands on a light square
extern uint8_t dark_bishop[2];       // [colour]: a bishop of the colour stands on a dark square
extern uint8_t rooks_on_seventh[2];  // [colour]: rooks counted on the seventh rank

// --- endgame evaluation with pieces ---
extern const int16_t endgame_king_table[64];  // white's view, rank 8 at the top
inline int endgame_king_value(int colour, int square) {
  return endgame_king_table[colour == 0 ? square ^ 56 : square];
}
