// Perft: the number of leaf nodes of the legal move tree, for checking the
// move generator and make/unmake against known counts.
#pragma once
#include <cstdint>

// Counts from the current position at the current ply; legality is the
// engine's own make, attack test, unmake.
uint64_t perft(int side, int depth);

// A legal root move's coordinate text (e2e4, e7e8q) and its count.
using PerftLine = void (*)(const char* move, uint64_t count, void* context);

// Perft split by the root moves (depth 1 or more): calls line for each legal
// move of side at the current ply in the generator's order, with the leaves
// below it; returns their sum.
uint64_t perft_divide(int side, int depth, PerftLine line, void* context);
