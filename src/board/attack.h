// The attack test asked everywhere: is a square attacked by a colour?
#pragma once
#include <cstdint>
#include "board/position.h"

// 1 when the colour `by` attacks the square, else 0. Reads the two boards
// only, so it also serves callers that write men onto the boards directly.
int16_t square_attacked(int square, int by);

// The colour's king is attacked by the other colour: the same answer as
// square_attacked on the king's square, found from the other colour's piece
// list. Valid between complete makes and unmakes, when the lists are current.
bool in_check(int colour);
