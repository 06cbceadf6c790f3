// Move ordering state read by move generation and kept by the search.
#pragma once
#include <cstdint>
#include "board/movegen.h"

extern uint16_t hash_move;                 // move word of the TranspositionTable hit, 0 none
extern uint16_t mate_killer[PLY_SLOTS];    // [ply]: a move that produced a mate score
extern uint16_t killer1[PLY_SLOTS];        // [ply]: first quiet cutoff move
extern uint16_t killer2[PLY_SLOTS];        // [ply]: second quiet cutoff move
extern uint32_t killer1_count[PLY_SLOTS];  // [ply]: hits of killer1
extern uint32_t killer2_count[PLY_SLOTS];  // [ply]: hits of killer2
extern int16_t history[2][4096];           // [colour][move word]: quiet-move score
