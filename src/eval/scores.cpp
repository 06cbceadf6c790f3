/*
 * Gives each thread its own zero-initialised accumulators and per-ply arrays, so searches running
 * side by side do not add into each other's scores.
 */
#include "eval/scores.h"

PER_THREAD int8_t iteration_depth;
PER_THREAD uint8_t engine_side;

PER_THREAD int16_t positional[2];
PER_THREAD int16_t pawn_score[2];
PER_THREAD int16_t passer_score[2];
PER_THREAD int16_t safety_score[2];
PER_THREAD int16_t piece_score[2];
PER_THREAD int16_t mobility_score[2];
PER_THREAD int16_t king_safety[2];
PER_THREAD int16_t material_adjust[2];
PER_THREAD int16_t queen_danger[2];

PER_THREAD int16_t positional_at_ply[PLY_SLOTS];
PER_THREAD int16_t material_at_ply[PLY_SLOTS];
PER_THREAD int8_t full_eval_ply[PLY_SLOTS];
