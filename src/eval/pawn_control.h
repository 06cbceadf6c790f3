// Pawn control, space, centre and development: the terms the evaluation
// works out pawn by pawn and square by square once the attack maps exist.
#pragma once
#include <cstdint>
#include "board/per_thread.h"

// --- tables ---
extern const uint8_t square_color[64];  // [square]: 1 on dark squares (a1, c1, ..., h8), 0 on light
extern const int16_t phase_weight[4];   // [game_phase]: cost of an even fight over a weak man
extern PER_THREAD uint8_t dark_pawn_count[2];      // [colour]: pawns on dark squares, counted by the pawn passes

// --- terms ---
// Zeroes the dark-square pawn counts; the driver calls it with its scratch reset.
void reset_pawn_control_scratch();
// Middle-game pawn pass over every white pawn, then every black pawn:
// dark-square counts, space (mobility_score) and the attack and defence of
// weak pawns (pawn_score, safety_score).
void middle_game_pawn_pass();
// Endgame pawn pass (phase 3 with pieces): dark-square counts, advancement,
// weak pawns and the enemy king's reach, all into positional.
void endgame_pawn_pass();
// Middle game: control of d4, e4, d5, e5 and, in phase 0, development;
// reads castling_pending, so it runs after both king-safety terms.
void centre_and_development();
