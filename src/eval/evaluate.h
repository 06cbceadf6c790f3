// The static evaluation: the quick estimate, the lazy exits and the order
// of the terms.
#pragma once
#include <cstdint>
#include "eval/score_table.h"
#include "eval/scores.h"

// --- settings ---
extern int16_t power_blitz_variant;  // 0 (POWER-BLITZ ON) or the CSS level 1..3

// --- evaluation ---
// The static score of the current position for `side` (positive: side stands
// better). depth > 0 asks for the quick estimate only; alpha and beta bound the
// lazy exits. *exact_out is 1 for a full evaluation, 0 for an estimate.
int16_t evaluate(int8_t side, int8_t depth, int16_t alpha, int16_t beta, uint8_t* exact_out);
// The game_phase-2 rules of the full evaluation, applied to positional: heavy
// pieces only (halved, then the leader's pawn count), and queen against queen
// and a minor piece without pawns.
void apply_phase_two_rules();
