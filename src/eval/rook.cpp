#include "eval/rook.h"

#include <cstdlib>

#include "board/position.h"
#include "board/rays.h"
#include "eval/attack_map.h"
#include "eval/material.h"
#include "eval/mobility.h"
#include "eval/pawn_structure.h"
#include "eval/piece_safety.h"
#include "eval/scores.h"

PER_THREAD uint8_t first_rook_file[2] = {NO_FILE, NO_FILE};
PER_THREAD uint8_t rooks_on_seventh[2];

namespace {

// --- Square values ---
// Drawn with rank 8 at the top; white reads it as drawn and black with the
// ranks mirrored (board_table_value).
// clang-format off
const int8_t rook_square_table[64] = {
     0,   2,   4,   6,   6,   4,   2,   0,  // 8
     0,   2,   4,   6,   6,   4,   2,   0,  // 7
     0,   2,   4,   6,   6,   4,   2,   0,  // 6
     0,   2,   4,   6,   6,   4,   2,   0,  // 5
    -9,   2,   4,   6,   6,   4,   2,  -9,  // 4
    -9,   2,   4,   6,   6,   4,   2,  -9,  // 3
    -9,   2,   4,   6,   6,   4,   2,  -9,  // 2
     1,   2,   4,   6,   6,   4,   2,   1,  // 1
};
// clang-format on

// --- Rook behind its own pawn: by the pawn's relative rank ---
const int8_t rook_behind_own_pawn[8] = {0, 4, 4, 1, 1, 0, 0, 0};

// --- Mobility ---
constexpr int SAFE_SQUARE_WEIGHT = 2;
constexpr int LOW_MOBILITY_MAX = 2;         // safe squares at or below this are few
constexpr int LOW_MOBILITY_FROM_RANK = 4;   // relative rank from which few squares always count
constexpr int LOW_MOBILITY_PER_SQUARE = 4;  // V += 4 x safe - 14
constexpr int LOW_MOBILITY_BASE = 14;

// --- Defended by another rook ---
constexpr int ROOK_DEFENDED_BONUS = 3;

// --- Files without own pawns ---
constexpr int OPEN_FILE_BONUS = 10;
constexpr int OPEN_KING_FILE_BONUS = 15;
constexpr int BLOCKS_ENEMY_PASSER_BONUS = 8;  // rook in front of the enemy passed pawn
constexpr int BEHIND_ENEMY_PASSER_BONUS = 10;
constexpr int INSECURE_PAWN_BONUS = 5;
constexpr int ROOK_ON_INSECURE_PAWN_BONUS = 4;  // an own rook attacks that pawn
constexpr int WEAK_PAWN_BONUS = 4;              // isolated, backward, loose, half-backward or stop controlled
constexpr int STOP_HIT_TWICE_BONUS = 4;
constexpr int HALF_OPEN_FILE_BONUS = 2;
constexpr uint16_t WEAK_PAWN_FLAGS =
    PF_ISOLATED | PF_BACKWARD | PF_LOOSE | PF_HALF_BACKWARD | PF_STOP_CONTROLLED;  // 0x1506
constexpr int DOUBLED_ROOKS_BONUS = 8;
constexpr int DOUBLED_ROOKS_KING_FILES = 2;  // files between rook and enemy king that still count

// --- Files with own pawns ---
constexpr int BEHIND_OWN_PASSER_BONUS = 14;
constexpr int BESIDE_OWN_PASSER_BONUS = 8;
constexpr int NO_CONTEST_PENALTY = 5;

// --- Seventh rank ---
constexpr int SEVENTH_RANK = 6;
constexpr int SEVENTH_RANK_BONUS = 20;
constexpr int SECOND_ROOK_ON_SEVENTH_BONUS = 70;

// --- King-file attack ---
constexpr int KINGS_FAR_APART_FILES = 3;
constexpr int KINGS_FAR_APART_WEIGHT = 2;
constexpr int NO_ENEMY_PAWN_WEIGHT = 2;
constexpr int ON_KING_FILE_WEIGHT = 4;
constexpr int BESIDE_KING_FILE_WEIGHT = 2;

// --- King tropism ---
constexpr int OWN_KING_FILE_OFFSET = 5;  // own king_safety += 5 - file distance

// --- Endgame ---
constexpr int ENDGAME_PIN_WEIGHT = 2;
constexpr int ENDGAME_LOW_MOBILITY_PER_SQUARE = 5;  // V += 5 x (safe - 4)
constexpr int ENDGAME_LOW_MOBILITY_BASE = 4;
constexpr int ENDGAME_OPEN_FILE_BONUS = 3;
constexpr int ENDGAME_ROOK_ON_INSECURE_PAWN_BONUS = 4;
constexpr int ENDGAME_WEAK_PAWN_BONUS = 4;
constexpr int ENDGAME_STOP_HIT_TWICE_BONUS = 7;
constexpr int ENDGAME_MANY_PAWNS = 5;  // above this many pawns, V += 4 x (5 - pawns)
constexpr int ENDGAME_MANY_PAWNS_WEIGHT = 4;

// What colour sees a file's pawn rank as: 0 its own first rank.
int relative(int colour, int rank) { return colour == WHITE ? rank : 7 - rank; }

bool rook_attacks(int colour, int square) { return (attack_map[colour][square] & ATK_ROOK) != 0; }

// Pressure of a rook of colour on file against the enemy king standing on
// or beside that file, taken from the enemy's king_safety.
void king_file_attack(int colour, int file) {
  const int enemy = colour ^ 1;
  const int enemy_king_file = file_of(king_square(enemy));
  if (std::abs(file - enemy_king_file) > 1 || piece_type_count[colour][QUEEN] == 0 || piece_count[colour] <= 1) return;
  int weight =
      std::abs(file_of(king_square(colour)) - enemy_king_file) >= KINGS_FAR_APART_FILES ? KINGS_FAR_APART_WEIGHT : 0;
  if (pawns_on_file[enemy][file] == 0) weight += NO_ENEMY_PAWN_WEIGHT;
  weight += enemy_king_file == file ? ON_KING_FILE_WEIGHT : BESIDE_KING_FILE_WEIGHT;
  king_safety[enemy] -= piece_count[colour] * weight;
}

}  // namespace

int16_t rook_term(int square) {
  const int colour = color_board[square], enemy = colour ^ 1;
  const int file = file_of(square), rank = rank_from_side(colour, square);
  const int enemy_king = king_square(enemy);
  // pins
  int value = pinned_piece_penalty(square);
  // mobility
  mobility_walk(square, ROOK);
  const int safe = safe_mobility[square];
  const bool rook_file = file == 0 || file == 7;
  if (safe <= LOW_MOBILITY_MAX && ((rook_file && game_phase >= 1) || rank >= LOW_MOBILITY_FROM_RANK))
    value += LOW_MOBILITY_PER_SQUARE * safe - LOW_MOBILITY_BASE;
  value += board_table_value(rook_square_table, colour, square);
  mobility_score[colour] += free_mobility[square] + SAFE_SQUARE_WEIGHT * safe;
  if (rook_attacks(colour, square)) value += ROOK_DEFENDED_BONUS;

  if (pawns_on_file[colour][file] == 0) {
    // file without own pawns
    king_file_attack(colour, file);
    const uint16_t enemy_flags = pawn_file_info[enemy][file];
    if (pawns_on_file[enemy][file] == 0) {
      value += file_of(enemy_king) == file ? OPEN_KING_FILE_BONUS : OPEN_FILE_BONUS;
    } else if (enemy_flags & PF_PASSED) {
      value +=
          rank < relative(colour, front_pawn_rank(enemy, file)) ? BLOCKS_ENEMY_PASSER_BONUS : BEHIND_ENEMY_PASSER_BONUS;
    } else if (enemy_flags & PF_INSECURE) {
      value += INSECURE_PAWN_BONUS;
      if (rook_attacks(colour, front_pawn_square(enemy, file))) value += ROOK_ON_INSECURE_PAWN_BONUS;
      if (enemy_flags & WEAK_PAWN_FLAGS) {
        value += WEAK_PAWN_BONUS;
        if (enemy_flags & PF_STOP_HIT_TWICE) value += STOP_HIT_TWICE_BONUS;
      }
    } else {
      value += HALF_OPEN_FILE_BONUS;
    }
    // doubled rooks
    if (first_rook_file[colour] == NO_FILE) {
      first_rook_file[colour] = static_cast<uint8_t>(file);
    } else if (first_rook_file[colour] == file &&
               ((enemy_flags & PF_INSECURE) || std::abs(file - file_of(enemy_king)) <= DOUBLED_ROOKS_KING_FILES)) {
      value += DOUBLED_ROOKS_BONUS;
    }
  } else {
    // file with own pawns
    const uint16_t own_flags = pawn_file_info[colour][file];
    const int front = relative(colour, front_pawn_rank(colour, file));
    if (own_flags & PF_PASSED) {
      value += rank < front ? BEHIND_OWN_PASSER_BONUS : BESIDE_OWN_PASSER_BONUS;
    } else if (rank < front) {
      if (!(own_flags & PF_DUO) && pawn_attacks[enemy][front_pawn_square(colour, file)] == 0) {
        value -= rook_behind_own_pawn[front];
        if (own_flags & PF_NO_CONTEST) value -= NO_CONTEST_PENALTY;
      }
    } else {
      king_file_attack(colour, file);
    }
  }

  // seventh rank
  if (rank == SEVENTH_RANK && rank_from_side(colour, enemy_king) >= SEVENTH_RANK) {
    value += rooks_on_seventh[colour] > 0 ? SECOND_ROOK_ON_SEVENTH_BONUS : SEVENTH_RANK_BONUS;
    ++rooks_on_seventh[colour];
  }
  // king tropism
  king_safety[colour] += OWN_KING_FILE_OFFSET - std::abs(file - file_of(king_square(colour)));
  return value;
}

int16_t endgame_rook_term(int square) {
  const int colour = color_board[square], enemy = colour ^ 1;
  const int file = file_of(square), rank = rank_from_side(colour, square);
  int value = ENDGAME_PIN_WEIGHT * pinned_piece_penalty(square);
  // mobility
  mobility_walk(square, ROOK);
  const int safe = safe_mobility[square];
  if (safe <= LOW_MOBILITY_MAX)
    value += ENDGAME_LOW_MOBILITY_PER_SQUARE * (safe - ENDGAME_LOW_MOBILITY_BASE);
  else
    value += free_mobility[square] + SAFE_SQUARE_WEIGHT * safe;

  if (pawns_on_file[colour][file] == 0) {
    // file without own pawns
    const uint16_t enemy_flags = pawn_file_info[enemy][file];
    if (pawns_on_file[enemy][file] == 0) {
      value += ENDGAME_OPEN_FILE_BONUS;
    } else if (enemy_flags & PF_PASSED) {
      value +=
          rank < relative(colour, front_pawn_rank(enemy, file)) ? BLOCKS_ENEMY_PASSER_BONUS : BEHIND_ENEMY_PASSER_BONUS;
    } else if (enemy_flags & PF_INSECURE) {
      if (rook_attacks(colour, front_pawn_square(enemy, file))) value += ENDGAME_ROOK_ON_INSECURE_PAWN_BONUS;
      if (enemy_flags & WEAK_PAWN_FLAGS) {
        value += ENDGAME_WEAK_PAWN_BONUS;
        if (enemy_flags & PF_STOP_HIT_TWICE) value += ENDGAME_STOP_HIT_TWICE_BONUS;
      }
    }
  } else {
    // file with own pawns
    const uint16_t own_flags = pawn_file_info[colour][file];
    const int front = relative(colour, front_pawn_rank(colour, file));
    if (own_flags & PF_PASSED) {
      value += rank < front ? BEHIND_OWN_PASSER_BONUS : BESIDE_OWN_PASSER_BONUS;
    } else if (rank < front) {
      if (own_flags & PF_NO_CONTEST) value -= NO_CONTEST_PENALTY;
      value -= rook_behind_own_pawn[front];
      if (pawn_count[colour] > ENDGAME_MANY_PAWNS)
        value += ENDGAME_MANY_PAWNS_WEIGHT * (ENDGAME_MANY_PAWNS - pawn_count[colour]);
    }
  }
  // seventh rank
  if (rank == SEVENTH_RANK && rank_from_side(colour, king_square(enemy)) >= SEVENTH_RANK) value += SEVENTH_RANK_BONUS;
  return value;
}
