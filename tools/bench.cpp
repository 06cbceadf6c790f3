// vornak-bench: searches a fixed list of positions to a fixed iteration depth
// without a clock and prints the nodes searched and the nodes per second.
//   vornak-bench [depth] [--multipv N] [--threads N]   (default 6, one line, 1 thread)
// With --multipv N every search finds the N best lines, as an analysis with
// several lines does: the time against one line is its cost.
// Speed is nodes per processor second of the searches alone (table clearing
// and output excluded): on a shared machine it measures the engine, not its
// neighbours. With --threads N the searches use N threads; the nodes are all
// threads' and a last line adds the wall-clock seconds of the searches and
// the nodes per wall-clock second (processor seconds add up over the threads,
// so only the wall clock shows what the threads gain).
// The total node count is the search's signature: a change that does not mean
// to change the search keeps it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/movegen.h"
#include "engine/bench.h"
#include "engine/config.h"
#include "platform/version.h"

// --help and --version print and end the program (0); any other option ends
// it with the usage line (2); -1 lets it go on.
static int standard_options(int argc, char** argv) {
  static const char USAGE[] = "usage: vornak-bench [--multipv N] [--threads N] [DEPTH]\n";
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (a[0] != '-') continue;
    if (std::strcmp(a, "--multipv") == 0 || std::strcmp(a, "--threads") == 0) {
      ++i;  // its value follows
      continue;
    }
    if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
      std::printf("%sSearches %d fixed positions to iteration DEPTH (default %d, at most %d) and prints\n"
                  "the nodes and nodes per processor second; the total is the search's signature.\n",
                  USAGE, engine::bench_position_count(), engine::BENCH_DEFAULT_DEPTH, MAX_PLY);
      return 0;
    }
    if (std::strcmp(a, "--version") == 0) {
      std::printf("vornak-bench %s\n", VORNAK_VERSION);
      return 0;
    }
    std::fprintf(stderr, "vornak-bench: unknown option %s\n%s", a, USAGE);
    return 2;
  }
  return -1;
}

int main(int argc, char** argv) {
  if (const int status = standard_options(argc, argv); status >= 0) return status;
  engine::BenchRequest request;
  int threads = 0;  // 0: not asked for, one thread and no wall-clock line
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--multipv") && i + 1 < argc) request.lines = std::atoi(argv[++i]);
    else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) threads = std::atoi(argv[++i]);
    else request.depth = std::atoi(argv[i]);
  }
  request.threads = threads == 0 ? 1 : threads;
  engine::BenchResult result;
  if (const char* failure = engine::run_bench(request, stdout, &result)) {
    std::fprintf(stderr, "vornak-bench: %s\n", failure);
    return 1;
  }
  std::printf("bench: %llu nodes %llu nps\n", static_cast<unsigned long long>(result.nodes),
              engine::bench_per_second(result.nodes, result.seconds));
  if (threads != 0)
    std::printf("threads %d: %.3f s wall clock, %llu nodes per wall-clock second\n", threads, result.wall_seconds,
                engine::bench_per_second(result.nodes, result.wall_seconds));
  free_tables();
  return 0;
}
