// Runs every position of a perft file ("FEN ;D1 n ;D2 n ...") through the
// engine's generator and make/unmake, up to the depths whose expected count
// is at most a limit, and reports each mismatch; "chess960" reads and plays
// the positions with Chess960 castling.
//   perft_suite <file.epd> <max nodes per depth, 0 for no limit> [chess960]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position.h"
#include "board/rays.h"
#include "search/game.h"
#include "search/search.h"


int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "chess960") == 0)) {
    std::fprintf(stderr, "usage: perft_suite <file.epd> <max nodes> [chess960]\n");
    return 2;
  }
  chess960 = argc == 4;
  const unsigned long long limit = std::strtoull(argv[2], nullptr, 10);
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "perft_suite: cannot read %s\n", argv[1]);
    return 2;
  }
  init_position_tables();
  if (!init_ray_tables()) return 1;
  new_game();
  std::string line;
  int positions = 0, checks = 0, failures = 0;
  while (std::getline(in, line)) {
    const size_t semicolon = line.find(';');
    if (line.empty() || line[0] == '#' || semicolon == std::string::npos) continue;
    const std::string fen = line.substr(0, semicolon);
    positions++;
    std::istringstream fields(line.substr(semicolon));
    std::string item;
    while (std::getline(fields, item, ';')) {
      int depth;
      unsigned long long expected;
      if (std::sscanf(item.c_str(), " D%d %llu", &depth, &expected) != 2) continue;
      if (limit != 0 && expected > limit) continue;
      if (!set_position_from_fen(fen.c_str())) {
        std::printf("unreadable FEN: %s\n", fen.c_str());
        failures++;
        break;
      }
      ply = 1;
      ply_first_move[1] = 0;
      const uint64_t count = perft(side_to_move, depth);
      checks++;
      if (count != expected) {
        std::printf("MISMATCH %s depth %d: %llu, expected %llu\n", fen.c_str(), depth,
                    static_cast<unsigned long long>(count), expected);
        failures++;
      }
    }
  }
  std::printf("%d positions, %d counts checked, %d failures\n", positions, checks, failures);
  free_ray_tables();
  return failures == 0 && checks > 0 ? 0 : 1;
}
