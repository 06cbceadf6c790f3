// The evaluation breakdown.
#include "eval/trace.h"

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pawn_structure.h"

EvaluationTrace trace_terms(int side) {
  const bool score_table_was = score_table_enabled;
  const bool pawn_table_was = pawn_table_enabled;
  const int8_t iteration_was = iteration_depth;
  score_table_enabled = false;
  pawn_table_enabled = false;
  iteration_depth = 0;  // the first iteration takes no lazy exit
  uint8_t exact = 0;
  EvaluationTrace trace{};
  trace.score = evaluate(static_cast<int8_t>(side), 0, -9999, 9999, &exact);
  trace.exact = exact != 0;
  score_table_enabled = score_table_was;
  pawn_table_enabled = pawn_table_was;
  iteration_depth = iteration_was;
  trace.game_phase = game_phase;

  int& n = trace.term_count;
  const auto add = [&trace, &n](const char* name, int white, int black) { trace.terms[n++] = {name, white, black}; };
  add("material", total_material[WHITE], total_material[BLACK]);
  add("material_adjust", material_adjust[WHITE], material_adjust[BLACK]);
  add("pawn_score", pawn_score[WHITE], pawn_score[BLACK]);
  add("passer_score", passer_score[WHITE], passer_score[BLACK]);
  const bool middle_game = game_phase != ENDGAME_PHASE;  // the endgame sums only the pawn terms
  if (middle_game) {
    add("mobility_score", mobility_score[WHITE], mobility_score[BLACK]);
    add("safety_score", safety_score[WHITE], safety_score[BLACK]);
    add("piece_score", piece_score[WHITE], piece_score[BLACK]);
    add("king_safety", king_safety[WHITE], king_safety[BLACK]);
  }
  int other[2];
  for (int c = WHITE; c <= BLACK; ++c) {
    other[c] = positional[c] - pawn_score[c] - passer_score[c];
    if (middle_game) other[c] -= mobility_score[c] + safety_score[c] + piece_score[c] + king_safety[c];
  }
  add("direct and rules", other[WHITE], other[BLACK]);
  add("positional", positional[WHITE], positional[BLACK]);
  return trace;
}

int16_t trace_evaluation(int side, std::FILE* out) {
  const EvaluationTrace trace = trace_terms(side);
  std::fprintf(out, "%-16s %6s %6s %6s\n", "term", "white", "black", "diff");
  for (int i = 0; i < trace.term_count; ++i) {
    const TraceTerm& term = trace.terms[i];
    std::fprintf(out, "%-16s %6d %6d %6d\n", term.name, term.white, term.black, term.white - term.black);
  }
  std::fprintf(out, "game_phase %d, %s to move, score %d%s\n", trace.game_phase, side == WHITE ? "white" : "black",
               trace.score, trace.exact ? "" : " (estimate)");
  return trace.score;
}
