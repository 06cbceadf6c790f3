// Minimal stand-ins for the symbols declared in pending/midB.h.
#include "pending/midB.h"

#include "board/position.h"

int16_t piece_score[2];
int16_t mobility_score[2];
int16_t safety_score[2];
int16_t king_safety[2];

uint8_t game_phase;

int front_pawn_rank(int colour, int file) {
  if (pawns_on_file[colour][file] < 2) return pawn_rank_sum[colour][file];
  if (colour == WHITE) {
    for (int rank = 6; rank >= 1; --rank)
      if (piece_board[rank * 8 + file] == PAWN && color_board[rank * 8 + file] == WHITE) return rank;
  } else {
    for (int rank = 1; rank <= 6; ++rank)
      if (piece_board[rank * 8 + file] == PAWN && color_board[rank * 8 + file] == BLACK) return rank;
  }
  return 0;
}

int front_pawn_square(int colour, int file) {
  if (pawns_on_file[colour][file] < 2) return file + 8 * pawn_rank_sum[colour][file];
  const int rank = front_pawn_rank(colour, file);
  return rank == 0 ? 0 : rank * 8 + file;
}

uint16_t attack_map[2][64];

const uint8_t square_color[64] = {
    1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1,
    1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1,
};
uint8_t dark_pawn_count[2];

int16_t pinned_piece_penalty(int) { return 0; }

uint16_t pawn_file_info[2][8];
