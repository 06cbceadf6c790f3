// Move ordering state read by move generation and kept by the search.
#pragma once
#include <cstdint>
#include "board/movegen.h"
#include "board/per_thread.h"

extern PER_THREAD uint32_t killer1_count[PLY_SLOTS];  // [ply]: hits of killer1
extern PER_THREAD uint32_t killer2_count[PLY_SLOTS];  // [ply]: hits of killer2

// Swaps the highest-scored entry of move_stack[first..last] (earliest on ties) into first.
void pick_best(int first, int last);
// Counts a cutoff by the quiet move m at ply p in the two killer slots.
void update_killers(int p, uint16_t m);
// Rewards the quiet cutoff move m of side with depth squared while its score is low.
void update_history(int side, uint16_t m, int depth);
// At a cutoff or a best move that raised alpha with score: a mate score by a
// move that is no recapture on the last to-square makes it the mate killer,
// otherwise a quiet move is counted in the killers.
void reward_best_move(const MoveEntry& m, int score);
// Empties killers, counters and mate killers of every ply and sets all history to -32000.
void reset_ordering();
