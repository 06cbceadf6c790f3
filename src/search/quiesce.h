// The quiescence search: stand pat, captures and promotions, evasions in check.
#pragma once
#include <cstdint>

// Resolves the leaf for side with the window (alpha, beta); qdepth counts the
// quiescence plies (0 at the first, which its calling search node has entered).
int16_t quiesce(int side, int qdepth, int alpha, int beta);
