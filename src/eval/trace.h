// An evaluation breakdown: every accumulator of one full evaluation of the
// current position, for both colours, for tuning and for finding asymmetries.
#pragma once
#include <cstdint>
#include <cstdio>

struct TraceTerm {
  const char* name;
  int white, black;
};

struct EvaluationTrace {
  int16_t score;          // what evaluate gave, for the side evaluated
  bool exact;             // false: an estimate
  int game_phase;
  int term_count;
  TraceTerm terms[12];    // material, material_adjust, pawn_score, passer_score, [the middle game's four], the rest, positional
};

// Evaluates the current position fully for `side` (no ScoreTable, no
// PawnTable, no lazy exit, so that no table changes) and returns its terms.
EvaluationTrace trace_terms(int side);
// The same, printed one line per term with the white and the black value,
// then the phase and the score; returns the score evaluate gave.
int16_t trace_evaluation(int side, std::FILE* out);
