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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/rays.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "eval/pawn_structure.h"
#include "platform/platform.h"
#include "platform/version.h"
#include "search/game.h"
#include "search/root.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/time_control.h"
#include "search/tt.h"
#include "shell/commands.h"
#include "engine/config.h"
#include "shell/input.h"
#include "shell/startup.h"

namespace {

constexpr int DEFAULT_DEPTH = 6;
constexpr int BENCH_HASH_MEGABYTES = 8;  // the default HASHSIZE
constexpr uint32_t BENCH_PAWN_TABLE_MASK = 32767;  // the PawnTable the engine allocates at start-up

struct BenchPosition {
  const char* name;
  const char* fen;
};

// Openings, middle games and endings.
constexpr BenchPosition POSITIONS[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"open game", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"},
    {"sicilian", "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5"},
    {"queen's gambit", "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4"},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"italian middle game", "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7"},
    {"opposite castling", "r3kb1r/pp1nqppp/2p1pn2/8/2BP4/2N2Q2/PPP2PPP/2KR3R w kq - 0 11"},
    {"isolated pawn", "r1bq1rk1/pp2bppp/2n1pn2/3p4/3P4/2NB1N2/PP3PPP/R1BQ1RK1 w - - 0 9"},
    {"attack on the king", "r1b2rk1/2q1bppp/p2ppn2/1p6/3NPP2/2N1B3/PPPQ2PP/2KR1B1R w - - 0 12"},
    {"tactics", "2rr3k/pp3pp1/1nnqbN1p/3pN3/2pP4/2P3Q1/PPB4P/R4RK1 w - - 0 1"},
    {"queens off", "r4rk1/pp3ppp/2n1b3/2pp4/8/2P1BN2/PP3PPP/R4RK1 w - - 0 15"},
    {"rook ending", "8/5pk1/6p1/R7/5P2/6PK/r6P/8 w - - 0 40"},
    {"minor piece ending", "8/2k5/2p1b3/1pP5/1P1N4/4K3/8/8 w - - 0 45"},
    {"pawn race", "8/8/1p6/8/6P1/8/1k3K2/8 w - - 0 50"},
    {"king and pawn", "8/8/8/4k3/8/4K3/4P3/8 w - - 0 60"},
    // Not a position of a game: the queen on h1 gives check to d5 with White
    // to move, so the root list holds the capture of the king, whose unmake
    // leaves the rook at the head of Black's piece list; the engine refuses
    // such a position from every interface (setboard, edit, position fen).
    // It stays because the signature counts its nodes; with several lines the
    // debug build's check in king_attacked_after trips on it.
    {"queen against rook", "8/8/8/3k4/8/8/2r5/4K2Q w - - 0 70"},
    {"black to move", "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R b KQkq - 1 10"},
    {"promotion", "8/1P6/8/8/8/6k1/5p2/2K5 w - - 0 55"},
};

// Processor time of this process since start.
double seconds_since(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

unsigned long long per_second(uint64_t nodes, double seconds) {
  return seconds > 0 ? static_cast<unsigned long long>(nodes / seconds) : static_cast<unsigned long long>(nodes);
}

double wall_seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Searches the position set up on the board; the thinking output is silenced.
// Adds the processor time of the search to *seconds, its wall-clock time to
// *wall_seconds.
uint64_t search_position(int depth, double* seconds, double* wall_seconds) {
  clear_tt_tables();
  clear_score_table();
  clear_pawn_table();
  tt_age = 0;
  analyze_mode = 1;  // searches without a clock and plays nothing
  clock_in_use = 0;
  max_iteration_depth = static_cast<int8_t>(depth);
  iteration_depth = 0;
  const int saved_stdout = silence_standard_output();
  const std::clock_t start = std::clock();
  const auto wall_start = std::chrono::steady_clock::now();
  think(side_to_move, THINK_PLAY);
  *seconds += seconds_since(start);
  *wall_seconds += wall_seconds_since(wall_start);
  restore_standard_output(saved_stdout);
  return searched_nodes();
}

}  // namespace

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
      std::printf("%sSearches %zu fixed positions to iteration DEPTH (default %d, at most %d) and prints\n"
                  "the nodes and nodes per processor second; the total is the search's signature.\n",
                  USAGE, sizeof POSITIONS / sizeof POSITIONS[0], DEFAULT_DEPTH, MAX_PLY);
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
  int depth = DEFAULT_DEPTH;
  int threads = 0;  // 0: not asked for, one thread and no wall-clock line
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--multipv") && i + 1 < argc) {
      root_request.lines = std::atoi(argv[++i]);
      if (root_request.lines < 1 || root_request.lines > MAX_LINES) {
        std::fprintf(stderr, "vornak-bench: lines must be 1..%d\n", MAX_LINES);
        return 1;
      }
    } else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
      threads = std::atoi(argv[++i]);
      if (threads < 1 || threads > MAX_SEARCH_THREADS) {
        std::fprintf(stderr, "vornak-bench: threads must be 1..%d\n", MAX_SEARCH_THREADS);
        return 1;
      }
    } else {
      depth = std::atoi(argv[i]);
    }
  }
  if (depth < 1 || depth > MAX_PLY) {
    std::fprintf(stderr, "vornak-bench: depth must be 1..%d\n", MAX_PLY);
    return 1;
  }
  set_search_threads(threads == 0 ? 1 : threads);
  init_position_tables();
  size_hash_tables(BENCH_HASH_MEGABYTES);
  pawn_table_mask = BENCH_PAWN_TABLE_MASK;
  if (!init_ray_tables() || !allocate_pawn_table() || allocate_tt_tables(tt_mask + 1) != 0 ||
      !allocate_score_table()) {
    std::fprintf(stderr, "vornak-bench: out of memory\n");
    return 1;
  }
  // standard input becomes a pipe that stays silent: the searches' input
  // polls find nothing and never meet an end of input
  if (!make_standard_input_silent()) {
    std::fprintf(stderr, "vornak-bench: no pipe\n");
    return 1;
  }
  selectivity = 0;
  power_blitz_mode = 0;
  power_blitz_variant = 0;
  book_enabled = 0;

  uint64_t total_nodes = 0;
  double total_seconds = 0;
  double total_wall_seconds = 0;
  int number = 0;
  for (const BenchPosition& position : POSITIONS) {
    new_game();
    if (!set_position_from_fen(position.fen)) {
      std::fprintf(stderr, "vornak-bench: bad position %s\n", position.name);
      return 1;
    }
    double seconds = 0;
    const uint64_t nodes = search_position(depth, &seconds, &total_wall_seconds);
    total_nodes += nodes;
    total_seconds += seconds;
    std::printf("%2d %-22s %12llu nodes %10llu nps\n", ++number, position.name,
                static_cast<unsigned long long>(nodes), per_second(nodes, seconds));
  }
  std::printf("total %12llu nodes %10llu nps %.2f s\n", static_cast<unsigned long long>(total_nodes),
              per_second(total_nodes, total_seconds), total_seconds);
  std::printf("bench: %llu nodes %llu nps\n", static_cast<unsigned long long>(total_nodes),
              per_second(total_nodes, total_seconds));
  if (threads != 0)
    std::printf("threads %d: %.3f s wall clock, %llu nodes per wall-clock second\n", threads, total_wall_seconds,
                per_second(total_nodes, total_wall_seconds));
  free_tables();
  return 0;
}
