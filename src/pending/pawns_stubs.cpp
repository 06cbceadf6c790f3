// Minimal stand-ins for the symbols declared in pending/pawns.h.
#include "pending/pawns.h"
#include "board/position.h"

int16_t pawn_score[2];
int16_t passer_score[2];
int16_t positional[2];

uint8_t game_phase;
uint8_t shelter_weakness[2][2];

int front_pawn_rank(int colour, int file) {
  if (pawns_on_file[colour][file] < 2) return pawn_rank_sum[colour][file];
  if (colour == WHITE) {
    for (int rank = 6; rank >= 1; rank--)
      if (piece_board[file + 8 * rank] == PAWN && color_board[file + 8 * rank] == WHITE) return rank;
  } else {
    for (int rank = 1; rank <= 6; rank++)
      if (piece_board[file + 8 * rank] == PAWN && color_board[file + 8 * rank] == BLACK) return rank;
  }
  return 0;
}

int rear_pawn_rank(int colour, int file) {
  if (pawns_on_file[colour][file] < 2) return pawn_rank_sum[colour][file];
  if (colour == WHITE) {
    for (int rank = 1; rank <= 5; rank++)
      if (piece_board[file + 8 * rank] == PAWN && color_board[file + 8 * rank] == WHITE) return rank;
  } else {
    for (int rank = 6; rank >= 2; rank--)
      if (piece_board[file + 8 * rank] == PAWN && color_board[file + 8 * rank] == BLACK) return rank;
  }
  return 0;
}

int front_pawn_square(int colour, int file) {
  if (pawns_on_file[colour][file] < 2) return file + 8 * pawn_rank_sum[colour][file];
  int rank = front_pawn_rank(colour, file);
  return rank == 0 ? 0 : file + 8 * rank;
}

uint16_t attack_map[2][64];

// a1 is dark; a square is dark when its file and rank have the same parity.
const uint8_t square_color[64] = {
    1, 0, 1, 0, 1, 0, 1, 0,  //
    0, 1, 0, 1, 0, 1, 0, 1,  //
    1, 0, 1, 0, 1, 0, 1, 0,  //
    0, 1, 0, 1, 0, 1, 0, 1,  //
    1, 0, 1, 0, 1, 0, 1, 0,  //
    0, 1, 0, 1, 0, 1, 0, 1,  //
    1, 0, 1, 0, 1, 0, 1, 0,  //
    0, 1, 0, 1, 0, 1, 0, 1,  //
};

uint8_t engine_side;

uint32_t pawn_table_mask = 32767;
