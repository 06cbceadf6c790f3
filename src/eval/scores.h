// The scratch state of one evaluation: the per-colour accumulators every
// term adds into, the per-ply values shared with the search, and what the
// search tells the terms about itself.
#pragma once
#include <cstdint>
#include "board/movegen.h"  // PLY_SLOTS
#include "board/position.h"
#include "board/per_thread.h"

extern PER_THREAD int8_t iteration_depth;  // the search's current iteration, 0 outside a search
extern PER_THREAD uint8_t engine_side;     // the colour the search plays for

// --- accumulators: [colour], reset and filled on every evaluate call ---
extern PER_THREAD int16_t positional[2];      // centre, development and endgame rules, then the sum of the rest
extern PER_THREAD int16_t pawn_score[2];      // pawn structure and pawn-control terms
extern PER_THREAD int16_t passer_score[2];    // passed pawns with pieces on the board
extern PER_THREAD int16_t safety_score[2];    // piece safety, pins, trapped pieces, en-prise pawns
extern PER_THREAD int16_t piece_score[2];     // knight, bishop, rook and queen terms, bishop pair
extern PER_THREAD int16_t mobility_score[2];  // piece mobility and pawn space
extern PER_THREAD int16_t king_safety[2];     // king tropism and king safety; clamped to 0 or below
extern PER_THREAD int16_t material_adjust[2]; // tempo and material balance; added outside the cache
extern PER_THREAD int16_t queen_danger[2];    // king danger from the enemy queen; lazy estimate only

// --- per-ply arrays shared with the search: [ply] ---
extern PER_THREAD int16_t positional_at_ply[PLY_SLOTS];  // positional part of the latest evaluation at the ply, side to move's view
extern PER_THREAD int16_t material_at_ply[PLY_SLOTS];    // total_material difference, evaluated side minus the other
extern PER_THREAD int8_t full_eval_ply[PLY_SLOTS];       // ply of the latest full evaluation on the path

// An accumulator's value for side less the other colour's.
inline int colour_diff(const int16_t values[2], int side) { return values[side] - values[side ^ 1]; }
// diff of positional for `side`.
inline int16_t positional_diff(int side) { return static_cast<int16_t>(colour_diff(positional, side)); }
// diff of material_adjust + diff of total_material + diff of positional, for `side`.
inline int16_t full_score(int side) {
  return static_cast<int16_t>(colour_diff(material_adjust, side) + colour_diff(total_material, side) +
                              colour_diff(positional, side));
}
