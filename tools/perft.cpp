// vornak-perft: counts the leaf nodes of the legal move tree of a position.
//   vornak-perft "<FEN>" <depth> [--divide]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/rays.h"
#include "search/search.h"

namespace {

// Legality is the engine's own: make the move, ask whether the mover's king
// is attacked, unmake.
uint64_t perft(int side, int depth) {
  const int first = ply_first_move[ply];
  generate_moves(side);
  const int last = ply_first_move[ply + 1];
  uint64_t leaves = 0;
  for (int i = first; i < last; i++) {
    const MoveEntry entry = move_stack[i];
    make_move(side, entry);
    if (!in_check(side)) {
      if (depth == 1) {
        leaves++;
      } else {
        ply++;
        leaves += perft(side ^ 1, depth - 1);
        ply--;
      }
    }
    unmake_move(side, entry);
  }
  return leaves;
}

void print_square(int square) { std::printf("%c%c", 'a' + (square & 7), '1' + (square >> 3)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--divide") != 0)) {
    std::fprintf(stderr, "usage: vornak-perft \"<FEN>\" <depth> [--divide]\n");
    return 2;
  }
  char* end;
  const long depth = std::strtol(argv[2], &end, 10);
  if (*end != '\0' || depth < 1 || depth >= MAX_PLY - 1) {
    std::fprintf(stderr, "vornak-perft: depth must be a number from 1 to %d\n", MAX_PLY - 2);
    return 2;
  }
  init_position_tables();
  if (!init_ray_tables()) {
    std::fprintf(stderr, "vornak-perft: out of memory\n");
    return 1;
  }
  new_game();
  const char* error = nullptr;
  if (!set_position_from_fen(argv[1], &error)) {
    std::fprintf(stderr, "vornak-perft: invalid FEN: %s\n", error);
    return 2;
  }
  const int side = side_to_move;
  ply = 1;
  ply_first_move[1] = 0;
  const auto start = std::chrono::steady_clock::now();
  uint64_t total = 0;
  if (argc == 4) {
    generate_moves(side);
    const int last = ply_first_move[2];
    for (int i = ply_first_move[1]; i < last; i++) {
      const MoveEntry entry = move_stack[i];
      make_move(side, entry);
      if (!in_check(side)) {
        uint64_t count = 1;
        if (depth > 1) {
          ply = 2;
          count = perft(side ^ 1, depth - 1);
          ply = 1;
        }
        print_square(entry.from);
        print_square(entry.to);
        if (is_promotion(entry.flags)) std::printf("%c", " pnbrqk"[entry.flags & 7]);
        std::printf(" %llu\n", static_cast<unsigned long long>(count));
        total += count;
      }
      unmake_move(side, entry);
    }
  } else {
    total = perft(side, depth);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("nodes %llu\n", static_cast<unsigned long long>(total));
  std::fprintf(stderr, "time %.3f s, %.0f leaf nodes per second\n", seconds, seconds > 0 ? total / seconds : 0.0);
  free_ray_tables();
  return 0;
}
