// The alpha-beta search and its per-ply state.
#pragma once
#include <cstdint>
#include "board/movegen.h"

extern int8_t ply;            // current search ply, the root is 1
extern uint32_t node_count;   // nodes searched (and legality tests made)
