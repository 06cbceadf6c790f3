// Stand-ins for modules that have not landed yet: just enough for the
// endgame evaluation to link and for its tests to set up positions.
#include "pending/endgame.h"
#include "board/position.h"
#include "eval/endgame.h"
#include "eval/pawn_structure.h"
#include "search/search.h"

int16_t material_adjust[2];
int16_t positional_at_ply[PLY_SLOTS], material_at_ply[PLY_SLOTS];
int8_t full_eval_ply[PLY_SLOTS];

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

void endgame_pawn_pass() {}
int16_t piece_safety(int, int) { return 0; }
int16_t endgame_knight_term(int) { return 0; }
int16_t endgame_rook_term(int) { return 0; }
