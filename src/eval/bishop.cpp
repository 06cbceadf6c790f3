#include "eval/bishop.h"

#include "board/position.h"
#include "board/rays.h"
#include "eval/attack_map.h"
#include "eval/mobility.h"
#include "eval/pawn_control.h"
#include "eval/piece_safety.h"
#include "eval/scores.h"

PER_THREAD uint8_t light_bishop[2];
PER_THREAD uint8_t dark_bishop[2];

namespace {

// Board tables below are drawn with rank 8 at the top; white reads them as
// drawn and black with the ranks mirrored (board_table_value).

// --- Square values ---
// clang-format off
const int8_t bishop_square_table[64] = {
    -15, -15,  -5,  -5,  -5,  -5, -15, -15,  // 8
    -15,   5,  10,  10,  10,  10,   5, -15,  // 7
      0,   5,  15,  15,  15,  15,   5,   0,  // 6
      1,   5,  15,  15,  15,  15,   5,   1,  // 5
      1,   5,  10,  10,  10,  10,   5,   1,  // 4
      0,   5,   5,   5,   5,   5,   5,   0,  // 3
    -10,   7,   5,   5,   5,   5,   7, -10,  // 2
    -15, -15, -10, -10, -10, -10, -15, -15,  // 1
};
// clang-format on

// --- Reach: by the number of squares the bishop attacks ---
const int8_t bishop_reach_table[16] = {-5, -8, -6, -3, -1, 1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13};
constexpr int REACH_BASE = 10;

// --- Mobility ---
constexpr int MOBILITY_BASE = 1;
constexpr int SAFE_SQUARE_WEIGHT = 2;

// --- Trapped bishop (relative rank 3 and beyond) ---
constexpr int TRAPPED_FROM_RANK = 3;
constexpr int TRAPPED_INSIDE_PER_RANK = 4;
constexpr int TRAPPED_EDGE_PER_RANK = 6;
constexpr int TRAPPED_BY_PAWN = 130;
// A bishop on the first square, shut in by an enemy pawn on the second.
struct BishopTrap {
  uint8_t bishop, pawn;
};
const BishopTrap bishop_traps[2][2] = {
    {{sq::A7, sq::B6}, {sq::H7, sq::G6}},  // white bishop, black pawn
    {{sq::A2, sq::B3}, {sq::H2, sq::G3}},  // black bishop, white pawn
};

// --- Bad bishop ---
// clang-format off
const int8_t bad_bishop_weight[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,  // 8
    0, 0, 0, 0, 0, 0, 0, 0,  // 7
    0, 0, 0, 0, 0, 0, 0, 0,  // 6
    0, 0, 0, 0, 0, 0, 0, 0,  // 5
    0, 0, 2, 2, 2, 2, 0, 0,  // 4
    0, 2, 1, 2, 2, 1, 2, 0,  // 3
    2, 1, 2, 2, 2, 2, 1, 2,  // 2
    1, 2, 1, 2, 2, 1, 2, 1,  // 1
};
// clang-format on
constexpr int BAD_BISHOP_WEIGHT = 2;  // x pawns on the bishop's colour x square weight
// The own centre pawns that make a bishop bad: one on `centre` with another
// on `far`, or on `centre` and `near` unless the bishop stands on one of
// the `outside` squares. Black's squares are white's turned by 180 degrees.
struct BadBishopRule {
  uint8_t centre, far, near, outside[3];
};
const BadBishopRule bad_bishop_rules[2][2] = {
    // [colour][0 light-squared, 1 dark-squared]
    {{sq::E4, sq::D5, sq::D3, {sq::A2, sq::B3, sq::C4}}, {sq::D4, sq::E5, sq::E3, {sq::H2, sq::G3, sq::F4}}},
    {{sq::D5, sq::E4, sq::E6, {sq::H7, sq::G6, sq::F5}}, {sq::E5, sq::D4, sq::D6, {sq::A7, sq::B6, sq::C5}}},
};

// --- Defence of the bishop's square ---
constexpr int PAWN_DEFENDED_BONUS = 2;
constexpr int PIECE_DEFENDED_BONUS = 1;

// --- King tropism ---
constexpr int ENEMY_KING_OFFSET = 8;  // enemy king_safety += distance - 8
constexpr int OWN_KING_OFFSET = 7;    // own king_safety += 7 - distance

// What a bishop with no safe square costs its colour on this square.
int trapped_bishop_cost(int colour, int square) {
  const int rank = rank_from_side(colour, square);
  if (!is_edge_square(square)) return TRAPPED_INSIDE_PER_RANK * rank;
  for (const BishopTrap& trap : bishop_traps[colour])
    if (square == trap.bishop && has_pawn(colour ^ 1, trap.pawn)) return TRAPPED_BY_PAWN;
  return TRAPPED_EDGE_PER_RANK * rank;
}

// True when the colour's centre pawns block the diagonals of its bishop on
// square, which stands on squares of shade (0 light, 1 dark).
bool centre_pawns_block(int colour, int shade, int square) {
  const BadBishopRule& rule = bad_bishop_rules[colour][shade];
  if (!has_pawn(colour, rule.centre)) return false;
  if (has_pawn(colour, rule.far)) return true;
  if (!has_pawn(colour, rule.near)) return false;
  for (int outside : rule.outside)
    if (square == outside) return false;
  return true;
}

}  // namespace

int16_t bishop_term(int square) {
  const int colour = color_board[square], enemy = colour ^ 1;
  // pins
  int value = pinned_piece_penalty(square);
  // mobility, trapped bishop, reach
  const int reach = mobility_walk(square, KNIGHT);
  const int safe = safe_mobility[square];
  if (safe == 0 && rank_from_side(colour, square) >= TRAPPED_FROM_RANK)
    safety_score[colour] -= trapped_bishop_cost(colour, square);
  value += REACH_BASE + bishop_reach_table[reach];
  mobility_score[colour] += MOBILITY_BASE + SAFE_SQUARE_WEIGHT * safe + free_mobility[square];
  // bad bishop and the square-colour flags
  const int weight = board_table_value(bad_bishop_weight, colour, square);
  if (weight != 0) {
    const int shade = square_color[square];
    const int pawns_on_shade = shade == 1 ? dark_pawn_count[colour] : pawn_count[colour] - dark_pawn_count[colour];
    (shade == 1 ? dark_bishop : light_bishop)[colour] = 1;
    if (centre_pawns_block(colour, shade, square)) value -= BAD_BISHOP_WEIGHT * pawns_on_shade * weight;
  }
  // defence
  if (pawn_attacks[colour][square] > 0)
    value += PAWN_DEFENDED_BONUS;
  else if (attack_map[colour][square] != 0)
    value += PIECE_DEFENDED_BONUS;
  value += board_table_value(bishop_square_table, colour, square);
  // king tropism
  king_safety[enemy] += distance[king_square(enemy)][square] - ENEMY_KING_OFFSET;
  king_safety[colour] += OWN_KING_OFFSET - distance[king_square(colour)][square];
  return value;
}
