// Move ordering: best-first selection, killers, history and the mate killer.
#include "board/movegen.h"
#include "search_test_fixture.h"

namespace search_test {
namespace {

using Ordering = SearchTest;

TEST_F(Ordering, PickBestTakesTheHighestSignedScoreAndTheEarliestOnTies) {
  const int16_t scores[] = {-32000, 50, -5, 100, 100, 7};
  for (int i = 0; i < 6; ++i) move_stack[i] = MoveEntry{static_cast<uint8_t>(i), 0, scores[i], 0};
  pick_best(0, 5);
  EXPECT_EQ(move_stack[0].from, 3);  // the first of the two 100s
  EXPECT_EQ(move_stack[3].from, 0);  // swapped, not shifted
  pick_best(1, 5);
  EXPECT_EQ(move_stack[1].from, 4);
  pick_best(2, 2);
  EXPECT_EQ(move_stack[2].from, 2);
}

TEST_F(Ordering, KillersCountHitsAndTheSecondOvertakesTheFirst) {
  reset_search_state();
  const int p = 5;
  struct Step {
    uint16_t move;
    uint16_t k1, k2;
    uint32_t c1, c2;
  };
  const Step steps[] = {
      {100, 100, 0, 1, 0},    // empty slots: the first killer
      {200, 100, 200, 1, 1},  // a new move goes to the second slot
      {200, 200, 100, 2, 1},  // 2 hits beat 1: the two swap
      {300, 200, 300, 2, 1},  // a new move replaces the second killer
      {200, 200, 300, 3, 1},
  };
  for (const Step& s : steps) {
    update_killers(p, s.move);
    EXPECT_EQ(killer1[p], s.k1) << "after " << s.move;
    EXPECT_EQ(killer2[p], s.k2) << "after " << s.move;
    EXPECT_EQ(killer1_count[p], s.c1) << "after " << s.move;
    EXPECT_EQ(killer2_count[p], s.c2) << "after " << s.move;
  }
}

TEST_F(Ordering, HistoryGrowsByDepthSquaredUntilItReachesTheCap) {
  reset_search_state();
  EXPECT_EQ(history[WHITE][796], -32000);
  update_history(WHITE, 796, 3);
  EXPECT_EQ(history[WHITE][796], -31991);
  EXPECT_EQ(history[BLACK][796], -32000);
  history[WHITE][796] = -2049;
  update_history(WHITE, 796, 2);
  EXPECT_EQ(history[WHITE][796], -2045);  // still below -2048 before the step
  update_history(WHITE, 796, 40);
  EXPECT_EQ(history[WHITE][796], -2045);  // -2045 is no longer below the cap
}

TEST_F(Ordering, AMateByANonRecaptureBecomesTheMateKillerAndLeavesTheKillers) {
  set_up("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  reset_search_state();
  ASSERT_TRUE(play_moves("e1d1"));  // the move that led here ends on d1
  ply = 3;
  const MoveEntry mate{56, 60, 0, FLAG_QUIET};  // a8e8, ends elsewhere
  reward_best_move(mate, MATE_SCORE - 4);
  EXPECT_EQ(mate_killer[3], move_word(56, 60));
  EXPECT_EQ(killer1[3], 0);
  const MoveEntry on_last_square{2, 3, 0, FLAG_QUIET};  // ends on d1, the last to-square
  reward_best_move(on_last_square, MATE_SCORE - 4);
  EXPECT_EQ(mate_killer[3], move_word(56, 60));
  EXPECT_EQ(killer1[3], move_word(2, 3));
  const MoveEntry capture{0, 8, 0, FLAG_CAPTURE};
  reward_best_move(capture, 50);
  EXPECT_EQ(killer2[3], 0);  // captures never become killers
  ply = 1;
}

}  // namespace
}  // namespace search_test
