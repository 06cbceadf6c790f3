// Minimal stand-ins for the symbols declared in pending/midB.h.
#include "pending/midB.h"

#include "board/position.h"
#include "board/rays.h"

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

void update_game_phase() {
  const int total = piece_material[WHITE] + piece_material[BLACK];
  game_phase = total >= 5001 ? 0 : total >= 3900 ? 1 : total >= 1650 ? 2 : 3;
}

// Attack counts and kind bits only; no pin, x-ray or battery marks.
static void enter_attacks(int from, int kind, uint16_t* map) {
  const uint8_t* empty_next = next_square_empty[kind][from];
  const uint8_t* blocked_next = next_square_blocked[kind][from];
  const uint16_t bit = static_cast<uint16_t>(0x4000 >> kind);
  for (int to = empty_next[from]; to != from;) {
    map[to] = static_cast<uint16_t>((map[to] + 1) | bit);
    to = color_board[to] == NO_COLOR ? empty_next[to] : blocked_next[to];
  }
}

void map_king_attacks(int colour, uint16_t* map) {
  for (int square = 0; square < 64; ++square) map[square] = 0;
  enter_attacks(piece_list[colour][0], KING, map);
}

void map_piece_attacks(int colour, uint16_t* map) {
  for (int index = 1; index <= piece_count[colour]; ++index) {
    const int square = piece_list[colour][index];
    enter_attacks(square, piece_board[square], map);
  }
}

void reset_pawn_control_scratch() { dark_pawn_count[WHITE] = dark_pawn_count[BLACK] = 0; }
void middle_game_pawn_pass() {
  for (int colour = 0; colour < 2; ++colour)
    for (int index = 1; index <= pawn_count[colour]; ++index)
      dark_pawn_count[colour] += square_color[pawn_list[colour][index]];
}

// Only the passed, insecure, isolated and no-contest flags.
void evaluate_pawn_structure() {
  for (int colour = 0; colour < 2; ++colour) {
    const int enemy = colour ^ 1, forward = colour == WHITE ? 8 : -8;
    for (int file = 0; file < 8; ++file) {
      uint16_t flags = 0;
      if (pawns_on_file[colour][file] > 0) {
        const int front = front_pawn_square(colour, file);
        const int relative = colour == WHITE ? front >> 3 : 7 - (front >> 3);
        if (pawn_attacks[colour][front] <= pawn_attacks[enemy][front]) flags |= PF_INSECURE;
        if ((file == 0 || pawns_on_file[colour][file - 1] == 0) &&
            (file == 7 || pawns_on_file[colour][file + 1] == 0))
          flags |= PF_ISOLATED;
        bool passed = true;
        for (int square = front, rank = relative; rank <= 6; square += forward, ++rank) {
          if (square != front && piece_board[square] == PAWN && color_board[square] == enemy) passed = false;
          if (rank <= 5 && pawn_attacks[enemy][square] > 0) passed = false;
        }
        if (passed) flags |= PF_PASSED;
        if (!passed && pawn_attacks[enemy][front] == 0) {
          bool contestable = false;
          for (int square = front + forward, rank = relative + 1; rank <= 6; square += forward, ++rank) {
            if (piece_board[square] == PAWN && color_board[square] == enemy) break;
            if (pawn_attacks[enemy][square] > 0 && pawn_attacks[colour][square] + 1 >= pawn_attacks[enemy][square]) {
              contestable = true;
              break;
            }
          }
          if (!contestable) flags |= PF_NO_CONTEST;
        }
      }
      pawn_file_info[colour][file] = flags;
    }
  }
}
