// Perft: the number of leaf nodes of the legal move tree, for checking the
// move generator and make/unmake against known counts.
#pragma once
#include <cstdint>

// Counts from the current position at the current ply; legality is the
// engine's own make, attack test, unmake.
uint64_t perft(int side, int depth);
