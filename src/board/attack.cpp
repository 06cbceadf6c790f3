#include "board/attack.h"

#include "board/rays.h"

namespace {

// Walks the slider rows of one ray type outward from the square and reports
// whether the first man met on some ray is one of the two given types of by.
inline bool slider_attacks(int square, int by, int rays, int type_a, int type_b) {
  const uint8_t* empty_row = next_square_empty[rays][square];
  const uint8_t* blocked_row = next_square_blocked[rays][square];
  int u = empty_row[square];
  while (u != square) {
    if (color_board[u] == NO_COLOR) {
      u = empty_row[u];
    } else {
      if (color_board[u] == by && (piece_board[u] == type_a || piece_board[u] == type_b)) return true;
      u = blocked_row[u];
    }
  }
  return false;
}

}  // namespace

int16_t square_attacked(int square, int by) {
  if (slider_attacks(square, by, BISHOP, BISHOP, QUEEN)) return 1;
  if (slider_attacks(square, by, ROOK, ROOK, QUEEN)) return 1;
  const uint8_t* knight_row = next_square_blocked[KNIGHT][square];
  for (int u = knight_row[square]; u != square; u = knight_row[u])
    if (piece_board[u] == KNIGHT && color_board[u] == by) return 1;
  if (pawn_attacks[by][square] != 0) return 1;
  if (distance[square][piece_list[by][0]] == 1) return 1;
  return 0;
}
