// The bench: a fixed list of positions searched to a fixed iteration depth
// without a clock, for the nodes and the speed. The total node count is the
// search's signature: a change that does not mean to change the search
// keeps it. Shared by vornak-bench and the engine's own "vornak bench".
#pragma once
#include <cstdint>
#include <cstdio>

namespace engine {

constexpr int BENCH_DEFAULT_DEPTH = 6;

struct BenchRequest {
  int depth = BENCH_DEFAULT_DEPTH;  // the iteration depth, 1 to MAX_PLY
  int lines = 1;                    // the best lines each search finds (MultiPV)
  int threads = 1;                  // the search threads
};

struct BenchResult {
  uint64_t nodes = 0;          // all positions', all threads'
  double seconds = 0;          // processor seconds of the searches alone
  double wall_seconds = 0;     // their wall-clock seconds
};

// The number of positions.
int bench_position_count();
// The nodes per second of a count in that time (the count itself when no time passed).
unsigned long long bench_per_second(uint64_t nodes, double seconds);
// Runs the bench in a process of its own, which it leaves with freshly
// allocated tables of the bench's fixed sizes (no configuration read, no
// file touched, the book off, standard input a silent pipe): prints one line
// per position and a total line to out, fills *result; null, else the reason
// it could not run. Call free_tables after it.
const char* run_bench(const BenchRequest& request, std::FILE* out, BenchResult* result);

}  // namespace engine
