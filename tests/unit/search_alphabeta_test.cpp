// The alpha-beta and quiescence searches: draws along the game, mates and
// stalemates in the tree, futility, stand pat and the quiet checks.
#include "board/movegen.h"
#include "search/game.h"
#include "search_test_fixture.h"

namespace search_test {
namespace {

class AlphaBeta : public SearchTest {
 protected:
  // search at the given ply for the side to move, as a child of the root would be
  static int search_at(int at_ply, int depth, int alpha = -WINDOW_LIMIT, int beta = WINDOW_LIMIT) {
    prepare_direct_search(3);
    ply = static_cast<int8_t>(at_ply);
    const int v = search(side_to_move, depth, alpha, beta, 0);
    ply = 1;
    return v;
  }
  static int quiesce_at(int at_ply, int qdepth, int alpha, int beta) {
    ply = static_cast<int8_t>(at_ply);
    const int v = quiesce(side_to_move, qdepth, alpha, beta);
    ply = 1;
    return v;
  }
};

// White is a queen up, so only a draw rule brings the score to 0.
constexpr const char* QUEEN_UP = "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1";
constexpr const char* TRIANGLE = "e1d1 e8d8 d1d2 d8d7 d2e1 d7e8";

TEST_F(AlphaBeta, RepetitionsAlongTheGameAndThePathScoreAsDraws) {
  struct Case {
    const char* what;
    std::string moves;
    int at_ply;
    bool drawn;
  };
  const Case cases[] = {
      {"the same position four plies ago", "e1d1 e8d8 d1e1 d8e8", 2, true},
      {"one earlier occurrence before the root", TRIANGLE, 2, false},
      {"one earlier occurrence that is the root", TRIANGLE, 7, true},
      {"two earlier occurrences before the root", std::string(TRIANGLE) + " " + TRIANGLE, 2, true},
  };
  for (const Case& c : cases) {
    new_game();
    set_up(QUEEN_UP);
    ASSERT_TRUE(play_moves(c.moves)) << c.what;
    const int v = search_at(c.at_ply, 2);
    if (c.drawn) EXPECT_EQ(v, 0) << c.what;
    else EXPECT_GT(v, 500) << c.what;
  }
}

TEST_F(AlphaBeta, AHundredPliesWithoutCaptureOrPawnMoveScoreAsADraw) {
  set_up("4k3/8/8/8/8/8/8/Q3K3 w - - 100 80");
  EXPECT_EQ(search_at(2, 3), 0);
  set_up("4k3/8/8/8/8/8/8/Q3K3 w - - 90 80");
  EXPECT_GT(search_at(2, 3), 500);
}

TEST_F(AlphaBeta, MateAndStalemateInTheTree) {
  set_up("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");  // mated
  EXPECT_EQ(search_at(2, 2), 2 - MATE_SCORE);
  EXPECT_EQ(search_at(5, 0), 5 - MATE_SCORE);  // also at the horizon
  set_up("k7/8/1Q6/8/8/8/8/7K b - - 0 1");  // stalemated: pseudo-legal moves, none legal
  EXPECT_EQ(search_at(2, 2), 0);
  set_up("k7/7Q/1K6/8/8/8/8/8 w - - 0 1");  // white mates with its move
  EXPECT_EQ(search_at(2, 2), MATE_SCORE - 3);
}

TEST_F(AlphaBeta, AllMovesPrunedByFutilityGiveMaterialPlus200AsAnUpperBound) {
  // White's knight and king have only quiet, non-checking moves; black has a queen and a rook.
  set_up("7k/8/8/6rq/8/N7/8/K7 w - - 0 1");
  const int material = 340 - (990 + 495);
  const int v = search_at(2, 1, -900, -899);
  EXPECT_EQ(v, material + 200);
  const TTEntry& e = tt_slot(WHITE);
  EXPECT_EQ(e.check, hash_hi);
  EXPECT_EQ(e.flags & 7, TT_UPPER);
  EXPECT_EQ(e.score, material + 200);
  EXPECT_EQ(e.depth, 1);
}

TEST_F(AlphaBeta, QuiescenceStandsPatAtOnceWhenTheStaticScoreHoldsBeta) {
  set_up(QUEEN_UP);
  prepare_direct_search(3);
  node_count = 0;
  EXPECT_GE(quiesce_at(3, 1, -9999, -500), -500);
  EXPECT_EQ(node_count, 0u);
}

TEST_F(AlphaBeta, QuiescenceFindsTheMateOfASideInCheck) {
  set_up("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");
  prepare_direct_search(3);
  EXPECT_EQ(quiesce_at(3, 1, -9999, 9999), 3 - MATE_SCORE);
}

TEST_F(AlphaBeta, AfterACheckWasAnsweredQuiescenceTriesSafeQuietChecks) {
  // Qe2+ or Qe5+ wins the loose knight on h5; no capture is available at once.
  set_up("4k3/8/8/7n/8/8/1Q6/K7 w - - 0 1");
  prepare_direct_search(3);
  const int captures_only = quiesce_at(2, 0, -9999, 9999);
  prepare_direct_search(3);
  node_flags[1] = NODE_IN_CHECK;  // white's last move answered a check
  const int with_checks = quiesce_at(2, 0, -9999, 9999);
  EXPECT_GT(with_checks, captures_only + 250);
  // at an odd ply (the engine's own side) the widening never applies
  prepare_direct_search(3);
  node_flags[2] = NODE_IN_CHECK;
  EXPECT_EQ(quiesce_at(3, 0, -9999, 9999), captures_only);
}

}  // namespace
}  // namespace search_test
