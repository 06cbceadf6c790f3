// The attack test asked everywhere: is a square attacked by a colour?
#pragma once
#include <cstdint>
#include "board/position.h"

// 1 when the colour `by` attacks the square, else 0. Reads the two boards
// only, so it also serves callers that write men onto the boards directly.
int16_t square_attacked(int square, int by);

// The same answer as square_attacked, found from the piece list of `by`: only
// a man on a line or a knight's jump from the square is looked at. Valid
// between complete makes and unmakes, when the lists are current.
bool attacked_by_men(int square, int by);

// Whether a bishop, rook or queen of `by` is the first man on the ray from
// the square through the square `through` (false when the two share no line).
bool attacked_through(int square, int through, int by);

// The colour's king is attacked by the other colour (attacked_by_men on the
// king's square).
bool in_check(int colour);
