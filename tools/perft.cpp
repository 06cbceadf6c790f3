// vornak-perft: counts the leaf nodes of the legal move tree of a position.
//   vornak-perft "<FEN>" <depth> [--divide] [--chess960]
//   vornak-perft --bench      leaf nodes per processor second, start position and Kiwipete at depth 5
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position.h"
#include "board/rays.h"
#include "platform/version.h"
#include "search/game.h"
#include "search/search.h"

namespace {

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* KIWIPETE_FEN = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Processor time of this process: on a shared machine it measures the
// engine, not its neighbours.
double seconds_since(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

// Prints one line per legal root move with its count; returns the total.
uint64_t divide(int side, int depth) {
  const PerftLine print = [](const char* move, uint64_t count, void*) {
    std::printf("%s %llu\n", move, static_cast<unsigned long long>(count));
  };
  return perft_divide(side, depth, print, nullptr);
}

int bench() {
  uint64_t all_nodes = 0;
  double all_seconds = 0;
  for (const char* fen : {START_FEN, KIWIPETE_FEN}) {
    set_position_from_fen(fen);
    ply = 1;
    const std::clock_t start = std::clock();
    const uint64_t nodes = perft(side_to_move, 5);
    const double seconds = seconds_since(start);
    // The pointers are compared, not the texts, which is enough because the loop takes them from
    // the same constants.
    std::printf("%-10s depth 5: %llu nodes in %.3f s, %.1f million leaf nodes per second\n",
                fen == START_FEN ? "start" : "kiwipete", static_cast<unsigned long long>(nodes), seconds,
                nodes / seconds / 1e6);
    all_nodes += nodes;
    all_seconds += seconds;
  }
  // The rate divides all nodes by all seconds, so the position that takes longer weighs more than
  // in an average of the two rates.
  std::printf("perft: %llu nodes %.0f nps\n", static_cast<unsigned long long>(all_nodes), all_nodes / all_seconds);
  return 0;
}

}  // namespace

const char USAGE[] = "usage: vornak-perft \"<FEN>\" <depth> [--divide] [--chess960] | vornak-perft --bench\n";

int main(int argc, char** argv) {
  // --chess960 anywhere: read the FEN and play castling by Chess960 rules
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--chess960") != 0) continue;
    chess960 = true;
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    break;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("%s"
                "Counts the leaf nodes of the legal move tree of a position to a depth.\n"
                "  --divide   one line per legal move with its count, then the total\n"
                "  --chess960 Chess960 castling (X-FEN or Shredder-FEN rights; castling\n"
                "             written as the king taking its rook, e1h1)\n"
                "  --bench    leaf nodes per second, start position and Kiwipete at depth 5\n"
                "  --version  the version\n",
                USAGE);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vornak-perft %s\n", VORNAK_VERSION);
    return 0;
  }
  // a FEN never starts with a dash: such an argument is an option
  for (int i = 1; i < argc; ++i) {
    const bool known = std::strcmp(argv[i], "--bench") == 0 || std::strcmp(argv[i], "--divide") == 0;
    if (argv[i][0] == '-' && !known && !(i == 2 && argv[i][1] >= '0' && argv[i][1] <= '9')) {
      std::fprintf(stderr, "vornak-perft: unknown option %s\n%s", argv[i], USAGE);
      return 2;
    }
  }
  const bool bench_mode = argc == 2 && std::strcmp(argv[1], "--bench") == 0;
  const bool divide_mode = argc == 4 && std::strcmp(argv[3], "--divide") == 0;
  if (!bench_mode && argc != 3 && !divide_mode) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  long depth = 0;
  if (!bench_mode) {
    char* end;
    depth = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || depth < 1 || depth > MAX_PLY - 2) {
      std::fprintf(stderr, "vornak-perft: the depth must be a number from 1 to %d\n", MAX_PLY - 2);
      return 2;
    }
  }
  init_position_tables();
  if (!init_ray_tables()) {
    std::fprintf(stderr, "vornak-perft: out of memory\n");
    return 1;
  }
  new_game();
  ply = 1;
  ply_first_move[1] = 0;
  int status = 0;
  if (bench_mode) {
    status = bench();
  } else {
    const char* error = nullptr;
    // a position whose side not to move is in check would let a king be captured
    if (set_position_from_fen(argv[1], &error) && in_check(side_to_move ^ 1))
      error = "the side not to move is in check";
    if (error != nullptr) {
      std::fprintf(stderr, "vornak-perft: invalid FEN: %s\n", error);
      free_ray_tables();
      return 2;
    }
    const std::clock_t start = std::clock();
    const uint64_t total = divide_mode ? divide(side_to_move, depth) : perft(side_to_move, depth);
    const double seconds = seconds_since(start);
    std::printf("nodes %llu\n", static_cast<unsigned long long>(total));
    std::fflush(stdout);
    std::fprintf(stderr, "time %.3f s, %.0f leaf nodes per second\n", seconds, seconds > 0 ? total / seconds : 0.0);
  }
  free_ray_tables();
  return status;
}
