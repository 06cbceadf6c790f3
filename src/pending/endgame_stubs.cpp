// Stand-ins for modules that have not landed yet: just enough for the
// endgame evaluation to link and for its tests to set up positions.
#include "pending/endgame.h"
#include "board/position.h"
#include "board/rays.h"
#include "eval/endgame.h"
#include "search/search.h"
#include <cstring>

int16_t material_adjust[2], positional[2], pawn_score[2], passer_score[2];
int16_t positional_at_ply[PLY_SLOTS], material_at_ply[PLY_SLOTS];
int8_t full_eval_ply[PLY_SLOTS];
uint8_t game_phase;
uint16_t attack_map[2][64];
uint16_t pawn_file_info[2][8];
uint8_t passer_flags, pawn_file_min[2], pawn_file_max[2];
uint8_t runaway_moves[2], runaway_queen_square[2], runaway_pawn_square[2];

int16_t evaluate(int8_t side, int8_t, int16_t alpha, int16_t beta, uint8_t* exact_out) {
  int other = side ^ 1;
  *exact_out = 0;
  positional_at_ply[ply] = static_cast<int16_t>(-positional_at_ply[ply - 1]);
  material_at_ply[ply] = static_cast<int16_t>(total_material[side] - total_material[other]);
  update_game_phase();
  passer_flags = 0;
  for (int c = 0; c < 2; ++c) {
    pawn_file_min[c] = pawn_file_max[c] = 0xFF;
    passer_score[c] = pawn_score[c] = positional[c] = material_adjust[c] = 0;
  }
  if (game_phase == 3) return evaluate_endgame(side, alpha, beta, exact_out);
  return material_at_ply[ply];
}

void store_score_entry(int, int16_t) {}

void update_game_phase() {
  int t = piece_material[0] + piece_material[1];
  game_phase = t >= 5001 ? 0 : t >= 3900 ? 1 : t >= 1650 ? 2 : 3;
}

int front_pawn_rank(int colour, int file) {
  int sq = front_pawn_square(colour, file);
  return pawns_on_file[colour][file] ? sq >> 3 : 0;
}

int front_pawn_square(int colour, int file) {
  if (pawns_on_file[colour][file] < 2) return file + 8 * pawn_rank_sum[colour][file];
  for (int i = 1; i <= 6; ++i) {
    int sq = file + 8 * (colour == 0 ? 7 - i : i);
    if (piece_board[sq] == PAWN && color_board[sq] == colour) return sq;
  }
  return 0;
}

static const uint16_t kind_bit[7] = {0, 0, 0x1000, 0x0800, 0x0400, 0x0200, 0x0100};

// Direct attacks only: every ray up to and including its first man.
static void enter_attacks(int from, uint16_t* map) {
  int type = piece_board[from];
  int u = next_square_empty[type][from][from];
  while (u != from) {
    map[u] = static_cast<uint16_t>((map[u] + 1) | kind_bit[type]);
    u = color_board[u] == 2 ? next_square_empty[type][from][u] : next_square_blocked[type][from][u];
  }
}

void map_king_attacks(int colour, uint16_t* map) {
  std::memset(map, 0, 64 * sizeof(uint16_t));
  enter_attacks(piece_list[colour][0], map);
}

void map_piece_attacks(int colour, uint16_t* map) {
  for (int i = 1; i <= piece_count[colour]; ++i) enter_attacks(piece_list[colour][i], map);
}

void endgame_pawn_pass() {}
int16_t piece_safety(int, int) { return 0; }
int16_t endgame_knight_term(int) { return 0; }
int16_t endgame_rook_term(int) { return 0; }
void evaluate_pawn_structure() {}
void evaluate_passed_pawns(int) {}
void evaluate_pawn_ending_passers(int) {}
