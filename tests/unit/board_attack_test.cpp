#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/game.h"
#include "search/search.h"

namespace {

int disagreements;

// At every node of the tree, for both colours, the list-based check test
// must give what the board walk gives on the king's square; above the leaves
// the list-based attack test must agree with it on every square.
void compare_checks(int side, int depth) {
  for (int colour = WHITE; colour <= BLACK; colour++)
    if (in_check(colour) != (square_attacked(piece_list[colour][0], colour ^ 1) != 0)) disagreements++;
  if (depth == 0) return;
  for (int colour = WHITE; colour <= BLACK; colour++)
    for (int square = 0; square < 64; square++)
      if (attacked_by_men(square, colour) != (square_attacked(square, colour) != 0)) disagreements++;
  const int first = ply_first_move[ply];
  generate_moves(side);
  const int last = ply_first_move[ply + 1];
  for (int i = first; i < last; i++) {
    const MoveEntry entry = move_stack[i];
    make_move(side, entry);
    if (square_attacked(piece_list[side][0], side ^ 1) == 0) {
      ply++;
      compare_checks(side ^ 1, depth - 1);
      ply--;
    } else if (!in_check(side)) {
      disagreements++;  // the illegal leaf is a check too
    }
    unmake_move(side, entry);
  }
}

}  // namespace

TEST(AttackedByMen, AgreesWithTheBoardWalkOverTheSuiteTrees) {
  new_game();
  std::ifstream in(std::string(VORNAK_DATA_DIR) + "/perft.epd");
  ASSERT_TRUE(in);
  std::string line;
  int positions = 0;
  disagreements = 0;
  while (std::getline(in, line)) {
    const size_t semicolon = line.find(';');
    if (semicolon == std::string::npos || line[0] == '#') continue;
    ASSERT_TRUE(set_position_from_fen(line.substr(0, semicolon).c_str())) << line;
    ply = 1;
    ply_first_move[1] = 0;
    compare_checks(side_to_move, 3);
    positions++;
  }
  EXPECT_GT(positions, 100);
  EXPECT_EQ(disagreements, 0);
}

// A search from a position whose side not to move stands in check captures
// the king; the lists then no longer keep the king in entry 0, and the check
// test must still answer as the board walk does.
TEST(AttackedByMen, AgreesWithTheBoardWalkAfterAKingCapture) {
  const char* positions[] = {
      "8/8/8/3k4/8/8/2r5/4K2Q w - - 0 1",
      "r3k3/8/8/8/8/8/1n6/R3K1N1 b Qq - 0 1",
  };
  disagreements = 0;
  for (const char* fen : positions) {
    new_game();
    ASSERT_TRUE(set_position_from_fen(fen)) << fen;
    ply = 1;
    ply_first_move[1] = 0;
    compare_checks(side_to_move, 4);
  }
  EXPECT_EQ(disagreements, 0);
}

TEST(InCheck, SeesEachKindOfAttackerAndEachBlock) {
  struct Case {
    const char* fen;
    int colour;
    bool check;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, false},
      {"4k3/8/8/8/8/5n2/8/4K3 w - - 0 1", WHITE, true},     // knight
      {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", WHITE, true},     // pawn
      {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", WHITE, true},      // rook along the rank
      {"4k3/8/8/8/8/8/8/rN2K3 w - - 0 1", WHITE, false},    // ... blocked by an own man
      {"4k3/8/8/8/1b6/8/8/4K3 w - - 0 1", WHITE, true},     // bishop on the diagonal
      {"4k3/8/8/8/1b6/2p5/8/4K3 w - - 0 1", WHITE, false},  // ... blocked by its own pawn
      {"4q3/8/8/8/8/8/8/4K2k w - - 0 1", WHITE, true},      // queen down the file
      {"4k3/8/8/8/8/8/8/1b2K3 w - - 0 1", WHITE, false},    // bishop on the rank: no line
      {"8/8/8/8/8/8/8/3kK3 w - - 0 1", WHITE, true},        // kings side by side
      {"4k3/8/4R3/8/8/8/8/4K3 w - - 0 1", BLACK, true},     // black king, white rook
      {"4k3/3P4/8/8/8/8/8/4K3 w - - 0 1", BLACK, true},     // white pawn
  };
  for (const Case& c : cases) {
    new_game();
    ASSERT_TRUE(set_position_from_fen(c.fen)) << c.fen;
    EXPECT_EQ(in_check(c.colour), c.check) << c.fen;
  }
}
