#include "eval/queen.h"

#include "board/position.h"
#include "board/rays.h"
#include "eval/attack_map.h"
#include "eval/mobility.h"
#include "eval/piece_safety.h"
#include "eval/rook.h"
#include "eval/scores.h"

namespace {

// --- Square values ---
// Drawn with rank 8 at the top; white reads it as drawn and black with the
// ranks mirrored (board_table_value).
// clang-format off
const int8_t queen_square_table[64] = {
     0,   0,   0,   0,   0,   0,   0,   0,  // 8
     0,   2,   4,   5,   5,   4,   2,   0,  // 7
     0,   2,   3,   8,   8,   3,   2,   0,  // 6
     0,   2,   8,  10,  10,   8,   2,   0,  // 5
    -9,   2,   8,  10,  10,   8,   2,  -9,  // 4
    -9,   2,   3,   8,   8,   3,   2,  -9,  // 3
    -9,   2,   6,   6,   6,   6,   2,  -9,  // 2
    -9,  -8,   0,   0,   0,   0,  -8,  -9,  // 1
};
// clang-format on

// --- Low mobility ---
constexpr int LOW_MOBILITY_MAX = 3;         // safe squares at or below this are few
constexpr int VERY_LOW_MOBILITY_MAX = 1;    // at or below this the penalty counts twice
constexpr int LOW_MOBILITY_FROM_RANK = 2;   // relative rank from which few squares count
constexpr int LOW_MOBILITY_PER_SQUARE = 3;  // V += 3 x (safe - 4)
constexpr int LOW_MOBILITY_BASE = 4;

// --- Mobility, half weighted ---
constexpr int SAFE_SQUARE_WEIGHT = 2;

// --- King tropism ---
constexpr int ENEMY_KING_PER_STEP = 3;  // enemy king_safety += 3 x distance - 22
constexpr int ENEMY_KING_OFFSET = 22;
constexpr int CLOSE_TO_KING = 2;  // within this distance, 5 more
constexpr int CLOSE_TO_KING_PENALTY = 5;
constexpr int OWN_KING_OFFSET = 9;  // own king_safety += 9 - distance

// --- Seventh rank beside a rook ---
constexpr int SEVENTH_RANK = 6;
constexpr int SEVENTH_RANK_BONUS = 20;

}  // namespace

int16_t queen_term(int square) {
  const int colour = color_board[square], enemy = colour ^ 1;
  const int rank = rank_from_side(colour, square);
  // pins
  int value = pinned_piece_penalty(square);
  // mobility
  mobility_walk(square, QUEEN);
  const int safe = safe_mobility[square];
  if (safe <= LOW_MOBILITY_MAX && rank >= LOW_MOBILITY_FROM_RANK) {
    const int penalty = LOW_MOBILITY_PER_SQUARE * (safe - LOW_MOBILITY_BASE);
    value += penalty;
    if (safe <= VERY_LOW_MOBILITY_MAX) value += penalty;
  }
  value += board_table_value(queen_square_table, colour, square);
  mobility_score[colour] += (free_mobility[square] + SAFE_SQUARE_WEIGHT * safe) / 2;
  // king tropism
  const int enemy_distance = distance[king_square(enemy)][square];
  king_safety[enemy] += ENEMY_KING_PER_STEP * enemy_distance - ENEMY_KING_OFFSET;
  if (enemy_distance <= CLOSE_TO_KING) king_safety[enemy] -= CLOSE_TO_KING_PENALTY;
  king_safety[colour] += OWN_KING_OFFSET - distance[king_square(colour)][square];
  // seventh rank
  if (rank == SEVENTH_RANK && rank_from_side(colour, king_square(enemy)) >= SEVENTH_RANK &&
      rooks_on_seventh[colour] != 0)
    value += SEVENTH_RANK_BONUS;
  return value;
}
