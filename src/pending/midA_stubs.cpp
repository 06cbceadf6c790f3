// Minimal stand-ins for the symbols declared in pending/midA.h; each goes
// when its owner's module lands.
#include "pending/midA.h"
#include "board/position.h"

int16_t positional[2];
int16_t pawn_score[2];
int16_t safety_score[2];
int16_t mobility_score[2];
int16_t king_safety[2];

uint8_t game_phase;
uint8_t can_castle[2];
const uint8_t king_zone_table[2][64] = {};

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

uint16_t attack_map[2][64];
int16_t pin_info[64];
int16_t xray_info[64];
uint16_t battery_info[64];
void map_king_attacks(int, uint16_t*) {}
void map_piece_attacks(int, uint16_t*) {}

uint8_t light_bishop[2];
uint8_t dark_bishop[2];
uint8_t rooks_on_seventh[2];

const int8_t endgame_king_table[2][64] = {};

uint16_t pawn_file_info[2][8];
uint8_t shelter_weakness[2][2];
void evaluate_pawn_structure() {}

uint8_t engine_side;
