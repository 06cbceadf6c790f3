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
