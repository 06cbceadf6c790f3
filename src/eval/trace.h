// An evaluation breakdown: every accumulator of one full evaluation of the
// current position, for both colours, for tuning and for finding asymmetries.
#pragma once
#include <cstdint>
#include <cstdio>

// Evaluates the current position fully for `side` (no ScoreTable, no lazy
// exit), prints one line per term with the white and the black value, and
// returns the score evaluate gave.
int16_t trace_evaluation(int side, std::FILE* out);
