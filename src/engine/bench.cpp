#include "engine/bench.h"

#include <chrono>
#include <ctime>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/rays.h"
#include "book/book.h"
#include "engine/config.h"
#include "eval/evaluate.h"
#include "eval/pawn_structure.h"
#include "platform/platform.h"
#include "search/game.h"
#include "search/root.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/time_control.h"
#include "search/tt.h"

namespace engine {

namespace {

constexpr int BENCH_HASH_MEGABYTES = 8;            // the default HASHSIZE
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
  ::think(side_to_move, THINK_PLAY);
  *seconds += seconds_since(start);
  *wall_seconds += wall_seconds_since(wall_start);
  restore_standard_output(saved_stdout);
  return searched_nodes();
}

char failure[80];

const char* fail(const char* format, int limit) {
  std::snprintf(failure, sizeof failure, format, limit);
  return failure;
}

}  // namespace

int bench_position_count() { return static_cast<int>(sizeof POSITIONS / sizeof POSITIONS[0]); }

unsigned long long bench_per_second(uint64_t nodes, double seconds) {
  return seconds > 0 ? static_cast<unsigned long long>(nodes / seconds) : static_cast<unsigned long long>(nodes);
}

const char* run_bench(const BenchRequest& request, std::FILE* out, BenchResult* result) {
  if (request.depth < 1 || request.depth > MAX_PLY) return fail("depth must be 1..%d", MAX_PLY);
  if (request.lines < 1 || request.lines > MAX_LINES) return fail("lines must be 1..%d", MAX_LINES);
  if (request.threads < 1 || request.threads > MAX_SEARCH_THREADS)
    return fail("threads must be 1..%d", MAX_SEARCH_THREADS);
  root_request.lines = request.lines;
  set_search_threads(request.threads);
  init_position_tables();
  size_hash_tables(BENCH_HASH_MEGABYTES);
  pawn_table_mask = BENCH_PAWN_TABLE_MASK;
  if (!init_ray_tables() || !allocate_pawn_table() || allocate_tt_tables(tt_mask + 1) != 0 ||
      !allocate_score_table())
    return "out of memory";
  // standard input becomes a pipe that stays silent: the searches' input
  // polls find nothing and never meet an end of input
  if (!make_standard_input_silent()) return "no pipe";
  selectivity = 0;
  power_blitz_mode = 0;
  power_blitz_variant = 0;
  book_enabled = 0;

  *result = BenchResult{};
  int number = 0;
  for (const BenchPosition& position : POSITIONS) {
    ::new_game();
    if (!set_position_from_fen(position.fen)) return "a bench position is refused";
    double seconds = 0;
    const uint64_t nodes = search_position(request.depth, &seconds, &result->wall_seconds);
    result->nodes += nodes;
    result->seconds += seconds;
    std::fprintf(out, "%2d %-22s %12llu nodes %10llu nps\n", ++number, position.name,
                 static_cast<unsigned long long>(nodes), bench_per_second(nodes, seconds));
  }
  std::fprintf(out, "total %12llu nodes %10llu nps %.2f s\n", static_cast<unsigned long long>(result->nodes),
               bench_per_second(result->nodes, result->seconds), result->seconds);
  return nullptr;
}

}  // namespace engine
