// The evaluation breakdown.
#include "eval/trace.h"

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/material.h"

namespace {

void print_term(std::FILE* out, const char* name, int white, int black) {
  std::fprintf(out, "%-16s %6d %6d %6d\n", name, white, black, white - black);
}

}  // namespace

int16_t trace_evaluation(int side, std::FILE* out) {
  const bool table_was_enabled = score_table_enabled;
  const int8_t iteration_was = iteration_depth;
  score_table_enabled = false;
  iteration_depth = 0;  // the first iteration takes no lazy exit
  uint8_t exact = 0;
  const int16_t score = evaluate(static_cast<int8_t>(side), 0, -9999, 9999, &exact);
  score_table_enabled = table_was_enabled;
  iteration_depth = iteration_was;

  std::fprintf(out, "%-16s %6s %6s %6s\n", "term", "white", "black", "diff");
  print_term(out, "material", total_material[WHITE], total_material[BLACK]);
  print_term(out, "material_adjust", material_adjust[WHITE], material_adjust[BLACK]);
  print_term(out, "pawn_score", pawn_score[WHITE], pawn_score[BLACK]);
  print_term(out, "passer_score", passer_score[WHITE], passer_score[BLACK]);
  const bool middle_game = game_phase != ENDGAME_PHASE;  // the endgame sums only the pawn terms
  if (middle_game) {
    print_term(out, "mobility_score", mobility_score[WHITE], mobility_score[BLACK]);
    print_term(out, "safety_score", safety_score[WHITE], safety_score[BLACK]);
    print_term(out, "piece_score", piece_score[WHITE], piece_score[BLACK]);
    print_term(out, "king_safety", king_safety[WHITE], king_safety[BLACK]);
  }
  int other[2];
  for (int c = WHITE; c <= BLACK; ++c) {
    other[c] = positional[c] - pawn_score[c] - passer_score[c];
    if (middle_game) other[c] -= mobility_score[c] + safety_score[c] + piece_score[c] + king_safety[c];
  }
  print_term(out, "direct and rules", other[WHITE], other[BLACK]);
  print_term(out, "positional", positional[WHITE], positional[BLACK]);
  std::fprintf(out, "game_phase %d, %s to move, score %d%s\n", game_phase, side == WHITE ? "white" : "black", score,
               exact ? "" : " (estimate)");
  return score;
}
