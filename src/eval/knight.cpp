#include "eval/knight.h"

#include "board/position.h"
#include "board/rays.h"
#include "eval/attack_map.h"
#include "eval/mobility.h"
#include "eval/piece_safety.h"
#include "eval/scores.h"

namespace {

// Board tables below are drawn with rank 8 at the top; white reads them as
// drawn and black with the ranks mirrored (board_table_value).

// --- Square values ---
// clang-format off
const int8_t knight_square_table[64] = {
    -35, -25,  -5,  -5,  -5,  -5, -25, -35,  // 8
    -35, -25,   7,   7,   7,   7, -25, -35,  // 7
    -15,   6,  15,  15,  15,  15,   6, -15,  // 6
    -15,   6,  15,  15,  15,  15,   6, -15,  // 5
    -15,   6,  11,  11,  11,  11,   6, -15,  // 4
    -15,   6,   6,   6,   6,   6,   6, -15,  // 3
    -25, -15,   0,   2,   2,   0, -15, -25,  // 2
    -25, -15,  -5,  -5,  -5,  -5, -15, -25,  // 1
};
// clang-format on

// --- Outposts ---
// clang-format off
const int8_t knight_outpost_table[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,  // 8
    0, 1, 1, 1, 1, 1, 1, 0,  // 7
    0, 2, 3, 4, 4, 3, 2, 0,  // 6
    0, 0, 3, 4, 4, 3, 0, 0,  // 5
    0, 0, 0, 3, 3, 0, 0, 0,  // 4
    0, 0, 0, 0, 0, 0, 0, 0,  // 3
    0, 0, 0, 0, 0, 0, 0, 0,  // 2
    0, 0, 0, 0, 0, 0, 0, 0,  // 1
};
// clang-format on
constexpr int OUTPOST_CONTESTED_WEIGHT = 2;       // x value: enemy pawn hits the square in front
constexpr int OUTPOST_ROOK_BONUS = 2;             // per own rook: no own pawn on the knight's file
constexpr int OUTPOST_PAWN_WEIGHT = 8;            // x value x defending pawns
constexpr int OUTPOST_PIECE_WEIGHT = 3;           // x value: a bishop or knight defends instead
constexpr uint16_t MINOR_DEFENDER_WORD = 0x0800;  // map words above it include a bishop or knight
// From these squares on (toward the enemy) the square two in front is not
// examined: f4 and beyond for white, c5 and below for black.
constexpr int WHITE_OUTPOST_NEAR_SQUARE = sq::F4;
constexpr int BLACK_OUTPOST_NEAR_SQUARE = sq::C5;

// --- Trapped knight (relative rank 3 and beyond) ---
constexpr int TRAPPED_FROM_RANK = 3;
constexpr int TRAPPED_INSIDE_PER_RANK = 10;
constexpr int TRAPPED_EDGE_PER_RANK = 15;
constexpr int TRAPPED_CORNER = 130;

// --- Mobility ---
constexpr int MOBILITY_BASE = 1;
constexpr int SAFE_SQUARE_WEIGHT = 2;

// --- King tropism ---
constexpr int ENEMY_KING_OFFSET = 10;  // enemy king_safety += distance - 10
constexpr int OWN_KING_OFFSET = 7;     // own king_safety += 7 - distance

// --- Defence of the knight's square ---
constexpr int PAWN_DEFENDED_BONUS = 2;
constexpr int PIECE_DEFENDED_BONUS = 1;

// --- Endgame ---
constexpr int ENDGAME_PIN_WEIGHT = 2;
constexpr int ENDGAME_NO_SAFE_SQUARE = 15;
constexpr int ENDGAME_CORNER = 130;
constexpr int ENDGAME_SAFE_SQUARE_WEIGHT = 4;

// True when the square two in front of a knight of colour on square is not
// examined for enemy pawn attacks.
bool skips_second_square(int colour, int square) {
  return colour == WHITE ? square >= WHITE_OUTPOST_NEAR_SQUARE : square <= BLACK_OUTPOST_NEAR_SQUARE;
}

// Outpost bonus of the knight; sets outpost_knight when a pawn supports it
// on a square enemy pawns cannot reach.
int outpost_value(int colour, int square, bool& outpost_knight) {
  const int enemy = colour ^ 1;
  const int forward = colour == WHITE ? 8 : -8;
  const int value = board_table_value(knight_outpost_table, colour, square);
  if (value == 0 || pawn_attacks[enemy][square] > 0) return 0;
  const int pawn_defenders = pawn_attacks[colour][square];
  if (pawn_attacks[enemy][square + forward] > 0) return pawn_defenders > 0 ? OUTPOST_CONTESTED_WEIGHT * value : 0;
  if (!skips_second_square(colour, square) && pawn_attacks[enemy][square + 2 * forward] > 0) return 0;
  if (pawn_defenders > 0) {
    int bonus = 0;
    if (pawns_on_file[colour][file_of(square)] == 0) bonus += OUTPOST_ROOK_BONUS * piece_type_count[colour][ROOK];
    outpost_knight = true;
    return bonus + OUTPOST_PAWN_WEIGHT * value * pawn_defenders;
  }
  return attack_map[colour][square] > MINOR_DEFENDER_WORD ? OUTPOST_PIECE_WEIGHT * value : 0;
}

// What a knight with no safe square costs its colour on this square.
int trapped_knight_cost(int colour, int square) {
  const int rank = rank_from_side(colour, square);
  if (!is_edge_square(square)) return TRAPPED_INSIDE_PER_RANK * rank;
  if (is_corner_square(square)) return TRAPPED_CORNER;
  return TRAPPED_EDGE_PER_RANK * rank;
}

}  // namespace

int16_t knight_term(int square) {
  const int colour = color_board[square], enemy = colour ^ 1;
  // pins
  int value = pinned_piece_penalty(square);
  // outpost
  bool outpost_knight = false;
  value += outpost_value(colour, square, outpost_knight);
  // mobility and trapped knight
  mobility_walk(square, KNIGHT);
  const int safe = safe_mobility[square];
  if (safe == 0 && !outpost_knight && rank_from_side(colour, square) >= TRAPPED_FROM_RANK)
    safety_score[colour] -= trapped_knight_cost(colour, square);
  value += board_table_value(knight_square_table, colour, square);
  mobility_score[colour] += MOBILITY_BASE + SAFE_SQUARE_WEIGHT * safe + free_mobility[square];
  // king tropism
  king_safety[enemy] += distance[king_square(enemy)][square] - ENEMY_KING_OFFSET;
  king_safety[colour] += OWN_KING_OFFSET - distance[king_square(colour)][square];
  // defence
  if (pawn_attacks[colour][square] > 0) return value + PAWN_DEFENDED_BONUS;
  if (attack_map[colour][square] != 0) return value + PIECE_DEFENDED_BONUS;
  return value;
}

int16_t endgame_knight_term(int square) {
  const int colour = color_board[square];
  int value = ENDGAME_PIN_WEIGHT * pinned_piece_penalty(square);
  mobility_walk(square, KNIGHT);
  const int safe = safe_mobility[square];
  if (safe == 0) {
    value -= ENDGAME_NO_SAFE_SQUARE;
    if (is_corner_square(square)) value -= ENDGAME_CORNER;
  } else {
    value += free_mobility[square] + ENDGAME_SAFE_SQUARE_WEIGHT * safe;
  }
  return value + board_table_value(knight_square_table, colour, square);
}
