// The attack test asked everywhere: is a square attacked by a colour?
#pragma once
#include <cstdint>
#include "board/position.h"

int16_t square_attacked(int square, int by);

// The colour's king is attacked by the other colour.
inline bool in_check(int colour) { return square_attacked(piece_list[colour][0], colour ^ 1) != 0; }
