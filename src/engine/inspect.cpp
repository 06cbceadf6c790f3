#include "engine/inspect.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "engine/board_text.h"
#include "engine/position_setup.h"
#include "eval/material.h"
#include "eval/trace.h"

namespace engine {

namespace {

void append(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(std::string& text, const char* format, ...) {
  char line[160];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  text += line;
}

}  // namespace

std::string position_text() {
  char diagram[1024];
  board_diagram(diagram, sizeof diagram);
  std::string text = diagram;
  append(text, "Key: %08X%08X\n", static_cast<unsigned>(hash_hi), static_cast<unsigned>(hash_lo));
  return text;
}

std::string evaluation_text() {
  const int side = side_to_move;
  const int8_t saved_ply = ply;
  ply = 1;
  prepare_root_counts();  // the counts and the phase as a search's root has them
  const EvaluationTrace trace = trace_terms(side);
  ply = saved_ply;
  std::string text;
  append(text, "%-16s %6s %6s %6s\n", "term", "white", "black", "diff");
  for (int i = 0; i < trace.term_count; ++i) {
    const TraceTerm& term = trace.terms[i];
    append(text, "%-16s %6d %6d %6d\n", term.name, term.white, term.black, term.white - term.black);
  }
  const int white_view = side == WHITE ? trace.score : -trace.score;
  append(text, "game phase %d, %s to move\n", trace.game_phase, side == WHITE ? "white" : "black");
  append(text, "Total evaluation: %d (white side)%s\n", white_view, trace.exact ? "" : " (an estimate)");
  return text;
}

int64_t perft(int depth, PerftLine line, void* context) {
  const int side = side_to_move;
  if (!position_is_playable(side)) return -1;
  if (depth < 1) depth = 1;
  if (depth > MAX_PERFT_DEPTH) depth = MAX_PERFT_DEPTH;
  compact_game_record();  // the moves of the tree need room in the game record
  // an unmade capture puts the man back at the end of its side's list: the
  // position is put back whole, so that the next search generates its moves
  // in the same order as without the perft
  const std::vector<char> saved = save_position();
  const int8_t saved_ply = ply;
  ply = 1;
  ply_first_move[1] = 0;
  const uint64_t total = perft_divide(side, depth, line, context);
  ply = saved_ply;
  restore_position(saved);
  return static_cast<int64_t>(total);
}

}  // namespace engine
