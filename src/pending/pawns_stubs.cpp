// Minimal stand-ins for the symbols declared in pending/pawns.h.
#include "pending/pawns.h"
#include "board/position.h"

int16_t pawn_score[2];
int16_t passer_score[2];
int16_t positional[2];

uint8_t game_phase;
uint8_t shelter_weakness[2][2];

void update_game_phase() {
  const int total = piece_material[WHITE] + piece_material[BLACK];
  game_phase = total >= 5001 ? 0 : total >= 3900 ? 1 : total >= 1650 ? 2 : 3;
}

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

namespace {
const uint16_t kind_bit[7] = {0, 0x2000, 0x1000, 0x0800, 0x0400, 0x0200, 0x0100};

// Direct attacks of the man on `from`: single steps, or rays up to the first man.
void enter_attacks(int from, int type, uint16_t* map) {
  static const int king_steps[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
  static const int knight_steps[8][2] = {{-2, 1}, {2, -1}, {2, 1}, {-2, -1}, {-1, 2}, {1, -2}, {1, 2}, {-1, -2}};
  const bool slider = type == BISHOP || type == ROOK || type == QUEEN;
  const int(*steps)[2] = type == KNIGHT ? knight_steps : king_steps;
  for (int d = 0; d < 8; d++) {
    if ((type == BISHOP && d < 4) || (type == ROOK && d >= 4)) continue;
    int file = file_of(from), rank = rank_of(from);
    for (;;) {
      file += steps[d][0];
      rank += steps[d][1];
      if (file < 0 || file > 7 || rank < 0 || rank > 7) break;
      const int s = file + 8 * rank;
      map[s] = uint16_t((map[s] + 1) | kind_bit[type]);
      if (!slider || piece_board[s] != NO_PIECE) break;
    }
  }
}
}  // namespace

void map_king_attacks(int colour, uint16_t* map) {
  for (int s = 0; s < 64; s++) map[s] = 0;
  enter_attacks(piece_list[colour][0], KING, map);
}

void map_piece_attacks(int colour, uint16_t* map) {
  for (int i = 1; i <= piece_count[colour]; i++) {
    const int s = piece_list[colour][i];
    enter_attacks(s, piece_board[s], map);
  }
}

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


