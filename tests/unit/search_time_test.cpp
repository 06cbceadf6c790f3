// Time management: the target and reserve by time control, the stop rules,
// and the clocks after a move.
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/front_end.h"
#include "search/root.h"
#include "search/time_control.h"
#include "search_test_fixture.h"
#include "shell/protocol.h"

namespace search_test {
namespace {

// The tests plan and judge the whole-second clock by writing the engine's shared globals directly
// (mode, clocks, moves to go, elapsed time), calling one time-control function and reading the
// globals it leaves. Most need no search; the last two run think so that the plan, the stop rules
// and the played move meet. The globals persist from row to row and from call to call within a
// test, so each step sets what it depends on and switches such as background_search are put back
// by hand.
class TimeControl : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    // This must follow the base SetUp, which sets clock_in_use to 0; without a clock allocate_time
    // plans a target of 0 and hard_limit_ms returns -1.
    clock_in_use = 1;
    elapsed_seconds = 0;
  }
};

TEST_F(TimeControl, TheTargetFollowsTheTimeControlAndBothClocks) {
  struct Case {
    const char* what;
    uint8_t mode;
    uint8_t fritz;
    int32_t mine, theirs;
    int16_t to_go;
    uint8_t phase;
    int32_t target, reserve;
    int16_t blitz;
  };
  // The two 15 s rows differ only by one second on the opponent's clock, yet the target goes from
  // 0 to 1, so both clocks enter the plan. The reserve is often three times the target (8 and 24,
  // 75 and 225), but not everywhere: 22 goes with 60, and the last move of a period gets 50 with
  // none.
  const Case cases[] = {
      {"sudden death, 29 s", 1, 0, 29, 29, 0, 0, 1, 3, 2},
      {"sudden death, 15 s against 15 s", 1, 0, 15, 15, 0, 0, 0, 0, 2},
      {"sudden death, 15 s against 14 s", 1, 0, 15, 14, 0, 0, 1, 0, 2},
      {"sudden death, far behind on the clock", 1, 0, 240, 320, 0, 0, 5, 24, 2},
      {"sudden death, ahead with time to spare", 1, 0, 620, 300, 0, 0, 22, 60, 2},
      {"last move of the period", 5, 0, 100, 100, 1, 0, 50, 0, 0},
      {"40 moves in 5 minutes, opening", 5, 0, 300, 300, 40, 0, 8, 24, 2},
      {"40 moves in 5 minutes, phase 1", 5, 0, 300, 300, 40, 1, 7, 21, 2},
      {"40 moves in 50 minutes, ending", 5, 0, 3000, 3000, 40, 2, 75, 225, 0},
      {"one move per period, half the opponent's time", 2, 0, 100, 200, 1, 0, 50, 50, 0},
      {"one move per period, long", 2, 0, 300, 300, 1, 0, 300, 150, 0},
      {"start-up mode", 3, 0, 5, 5, 0, 0, 5, 0, 2},
      {"fritz, sudden death, 40 s", 1, 1, 40, 40, 0, 0, 2, 6, 2},
      {"fritz, sudden death, 95 s", 1, 1, 95, 95, 0, 0, 4, 12, 2},
  };
  for (const Case& c : cases) {
    EngineMode = c.mode;
    fritz_mode = c.fritz;
    clock_seconds[WHITE] = c.mine;
    clock_seconds[BLACK] = c.theirs;
    moves_to_go[WHITE] = c.to_go;
    game_phase = c.phase;
    // Cleared for each row, so that a row expecting 0, such as the last move of the period, is not
    // judged on the 2 left by the row before it.
    blitz_active = 0;
    allocate_time(WHITE);
    EXPECT_EQ(target_time, c.target) << c.what;
    EXPECT_EQ(extra_time, c.reserve) << c.what;
    EXPECT_EQ(max_time, c.target + c.reserve) << c.what;
    EXPECT_EQ(blitz_active, c.blitz) << c.what;
  }
  fritz_mode = 0;
}

TEST_F(TimeControl, ALongTargetMeansLongThinkAndASlowThinkEndsThePowerBlitzVariant) {
  EngineMode = 2;
  clock_seconds[WHITE] = clock_seconds[BLACK] = 250;
  power_blitz_variant = 3;
  blitz_active = 0;  // as every think starts
  allocate_time(WHITE);
  EXPECT_EQ(long_think, 1);
  EXPECT_EQ(power_blitz_variant, 0);
  // Going from 250 to 300 seconds raises long_think from 1 to 2, so the boundary between the two
  // levels lies in that range.
  clock_seconds[WHITE] = clock_seconds[BLACK] = 300;
  allocate_time(WHITE);
  EXPECT_EQ(long_think, 2);

  clock_seconds[WHITE] = clock_seconds[BLACK] = 10;
  // Set again because the 250 s plan cleared it. A short target must leave the variant alone, and
  // must also bring long_think back from 2 to 0.
  power_blitz_variant = 3;
  blitz_active = 0;
  allocate_time(WHITE);
  EXPECT_EQ(blitz_active, 2);
  EXPECT_EQ(power_blitz_variant, 3);
  EXPECT_EQ(long_think, 0);
}

TEST_F(TimeControl, AnalysisHasNoEndAndNoClockPlansNothing) {
  analyze_mode = 1;
  background_search = 1;
  allocate_time(WHITE);
  EXPECT_EQ(target_time, 9999999);
  analyze_mode = 0;
  background_search = 0;
  // The plan of 0 has to replace the 9999999 left by the analysis. Even when nothing is planned,
  // side_to_move ends up as the side passed in.
  clock_in_use = 0;
  allocate_time(BLACK);
  EXPECT_EQ(target_time, 0);
  EXPECT_EQ(side_to_move, BLACK);
}

TEST_F(TimeControl, IterationEndRules) {
  struct Case {
    const char* what;
    int32_t target, elapsed;
    int8_t iteration;
    int s, p1, p2;
    bool same_best;
    bool stop;
    int32_t target_after;
  };
  // The three scores run from newest to oldest, so -100, -60, -20 is a fall. With the reserve at
  // 50, a fifth is 10 and the target of 100 becomes 110. A target of 6 has its mark at 4 seconds:
  // 3 elapsed goes on, 4 stops.
  const Case cases[] = {
      {"mate found", 100, 0, 5, 9995, 0, 0, false, true, 100},
      {"too early in a long target", 100, 69, 6, 50, 50, 50, true, false, 100},
      {"steady score after 70%", 100, 70, 6, 50, 50, 50, false, true, 100},
      {"falling score earns a fifth of the reserve", 100, 80, 6, -100, -60, -20, false, false, 110},
      {"falling score, same best and ahead", 100, 80, 6, 10, -20, 60, true, true, 100},
      {"short target below its mark", 6, 3, 6, 0, 0, 0, false, false, 6},
      {"short target at its mark", 6, 4, 6, 0, 0, 0, false, true, 6},
      {"short target, falling, after iteration 4", 6, 4, 6, -100, -50, 0, false, false, 18},
      {"iteration 2 is never stopped by the clock", 6, 100, 2, 0, 0, 0, false, false, 6},
  };
  EngineMode = 2;
  max_iteration_depth = MAX_PLY;
  for (const Case& c : cases) {
    // Target and reserve are rewritten for each row because the call itself may lengthen the
    // target.
    target_time = c.target;
    extra_time = 50;
    elapsed_seconds = c.elapsed;
    iteration_depth = c.iteration;
    stop_requested = 0;
    EXPECT_EQ(iteration_end_stop(c.s, c.p1, c.p2, c.same_best), c.stop) << c.what;
    EXPECT_EQ(target_time, c.target_after) << c.what;
  }
  // The last row showed that the clock cannot end iteration 2; a stop asked for by input still
  // does.
  iteration_depth = 2;
  stop_requested = 1;
  EXPECT_TRUE(iteration_end_stop(0, 0, 0, false)) << "input asked to stop";
  stop_requested = 0;
  background_search = 1;
  iteration_depth = 10;
  target_time = 6;
  elapsed_seconds = 100;
  EXPECT_FALSE(iteration_end_stop(0, 0, 0, false)) << "pondering is not stopped by the clock";
  background_search = 0;
}

TEST_F(TimeControl, FirstMoveRulesClearOrLendTheExtensionAndStopEarly) {
  const MoveEntry quiet{12, 28, 0, FLAG_QUIET};
  EngineMode = 2;
  iteration_depth = 6;

  // The score fell by 40, within 75, so a third of the reserve moves over: 30 / 3 = 10, the target
  // goes from 20 to 30 and the reserve from 30 to 20. Their sum stays 50.
  target_time = 20;
  extra_time = 30;
  time_extension = 1;
  first_move_time_rules(quiet, -40, 0, false, false);  // recovered to within 75: clear and lend a third
  EXPECT_EQ(time_extension, 0);
  EXPECT_EQ(borrowed_time, 10);
  EXPECT_EQ(target_time, 30);
  EXPECT_EQ(extra_time, 20);

  time_extension = 1;
  first_move_time_rules(quiet, -100, 0, false, false);  // still far below: keep looking
  EXPECT_EQ(time_extension, 1);

  time_extension = 0;
  abort_search = 0;
  target_time = 10;
  elapsed_seconds = 8;
  first_move_time_rules(quiet, 30, 0, false, false);  // a new best holding its score at 80%
  EXPECT_EQ(abort_search, 1);

  // The call before set abort_search, so it is cleared to show that this one leaves it alone.
  abort_search = 0;
  elapsed_seconds = 2;
  target_time = 10;
  first_move_time_rules(quiet, 200, 0, false, false);  // clearly better: one second less
  EXPECT_EQ(abort_search, 0);
  EXPECT_EQ(target_time, 9);

  // The target is still 9 from the call before, so all of it is used; the score of 30 that aborted
  // at 80% above does not abort here.
  background_search = 1;
  elapsed_seconds = 9;
  first_move_time_rules(quiet, 30, 0, false, false);  // pondering never stops here
  EXPECT_EQ(abort_search, 0);
  background_search = 0;
}

TEST_F(TimeControl, TheClockIsChargedAndANewPeriodBegins) {
  EngineMode = 5;
  moves_per_control = 40;
  base_minutes = 5;
  base_seconds = 0;
  increment_seconds = 2;
  clock_seconds[WHITE] = 100;
  clock_seconds[BLACK] = 90;
  moves_to_go[WHITE] = 2;
  elapsed_seconds = 30;
  keep_clocks(WHITE);
  // 100 - 30 spent + 2 increment = 72; the elapsed time is then zeroed so that it cannot be
  // charged twice.
  EXPECT_EQ(clock_seconds[WHITE], 72);
  EXPECT_EQ(moves_to_go[WHITE], 1);
  EXPECT_EQ(elapsed_seconds, 0);
  elapsed_seconds = 10;
  keep_clocks(WHITE);
  // White's last move of the period gives both sides a full 5 * 60 = 300 seconds and 40 moves.
  // What was left, 72 - 10 + 2 = 64, is not carried over.
  EXPECT_EQ(clock_seconds[WHITE], 300);
  EXPECT_EQ(clock_seconds[BLACK], 300);
  EXPECT_EQ(moves_to_go[WHITE], 40);
  EXPECT_EQ(moves_to_go[BLACK], 40);

  // In mode 1 a count that runs out brings no new period: White's clock goes from 300 to 0 and
  // Black's count from 40 to 0, although base_minutes is still 5.
  EngineMode = 1;
  moves_to_go[WHITE] = 1;
  keep_clocks(WHITE);
  EXPECT_EQ(clock_seconds[WHITE], 0);
  EXPECT_EQ(moves_to_go[BLACK], 0);
  increment_seconds = 0;
}


TEST_F(TimeControl, TheHardLimitKeepsAMarginAndTimeForTheRestOfThePeriod) {
  struct Case {
    const char* what;
    uint8_t mode;
    int32_t clock;
    int16_t to_go;
    int32_t fixed;
    int64_t limit_ms;
  };
  // In these rows the margin is a twentieth of the time, at most 1000 ms, and each further move
  // keeps 200 ms. Two moves with 10 s give 10000 - 500 - 200 = 9300. With 1 s and nine further
  // moves, 1800 ms would have to be kept, so the limit is 0 and not negative. A fixed 3 s takes
  // the place of the 60 s clock.
  const Case cases[] = {
      {"40 moves in a minute, at the start", 5, 60, 40, 0, 60000 - 1000 - 39 * 200},
      {"two moves to go with 10 s: the plan alone would take it all", 5, 10, 2, 0, 10000 - 500 - 200},
      {"last move of the period", 5, 4, 1, 0, 4000 - 200},
      {"one move per period: the plan's reserve runs past the clock", 2, 5, 1, 0, 5000 - 250},
      {"sudden death keeps time for ten more moves", 1, 29, 0, 0, 29000 - 1000 - 10 * 200},
      {"a clock nearly gone: no time beyond the early iterations", 5, 1, 10, 0, 0},
      {"st 3", 5, 60, 40, 3, 3000 - 150},
  };
  for (const Case& c : cases) {
    EngineMode = c.mode;
    clock_seconds[WHITE] = c.clock;
    clock_seconds[BLACK] = 60;
    moves_to_go[WHITE] = c.to_go;
    fixed_move_seconds = c.fixed;
    EXPECT_EQ(hard_limit_ms(WHITE), c.limit_ms) << c.what;
  }
  fixed_move_seconds = 0;
  // -1 means no limit at all, unlike 0, which means no time is left. Analysis is tested while the
  // clock is still in use and switched off before the second check, so each -1 has a single cause.
  analyze_mode = 1;
  EXPECT_EQ(hard_limit_ms(WHITE), -1) << "analysis";
  analyze_mode = 0;
  clock_in_use = 0;
  EXPECT_EQ(hard_limit_ms(WHITE), -1) << "no clock";
}

// A whole second is planned even when the clock cannot pay for it: the hard
// limit stops the search at the first poll it may stop at, after the third
// iteration, however fast the machine.
TEST_F(TimeControl, AnEmptyClockStopsTheSearchAtTheFirstPollAfterTheEarlyIterations) {
  set_up("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9");
  EngineMode = 5;
  moves_to_go[WHITE] = 30;
  clock_seconds[WHITE] = 1;
  clock_seconds[BLACK] = 60;
  // Lifts the depth of 6 set by the fixture, so that the clock and not the depth ends the search.
  max_iteration_depth = MAX_PLY;
  think(WHITE, THINK_PLAY);
  EXPECT_EQ(target_time, 1) << "the plan";
  EXPECT_LT(node_count, 4u * POLL_INTERVAL) << "stopped at the first poll of iteration 4";
  EXPECT_EQ(side_to_move, BLACK) << "a move was played";
}

// The best move changes in iteration 4 (d8a8 gives way to e8e4, searched
// later). In iteration 5 the new best, searched first, fails low from 1 to
// -36: with the best move unstable that sets the time extension, and the
// score, within 75 of the last, turns it into a loan of a third of the
// reserve, which no later move gives back.
TEST_F(TimeControl, ABestMoveThatChangedLateGetsTheExtensionAndTheLoan) {
  set_up("3rr3/2pq2pk/p2p1pnp/8/2QBPP2/1P6/P5PP/4RRK1 b - - 0 1");
  EngineMode = 5;
  moves_to_go[WHITE] = moves_to_go[BLACK] = 40;
  // The 82 seconds planned from this clock are far more than five iterations should need, so the
  // depth ends the search and the result does not hang on the machine's speed.
  clock_seconds[WHITE] = clock_seconds[BLACK] = 3000;
  max_iteration_depth = 5;
  // The played move is read from what think prints, so the capture has to start before the search.
  testing::internal::CaptureStdout();
  think(BLACK, THINK_PLAY);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_NE(output.find("1. ... e8e4"), std::string::npos) << output;
  // the plan was 82 seconds with 246 in reserve
  EXPECT_EQ(target_time, 82 + 246 / 3);
  // The loan is 246 / 3 = 82, which leaves target and reserve at 164 each; their sum is still the
  // planned 328.
  EXPECT_EQ(extra_time, 246 - 246 / 3);
}

}  // namespace
}  // namespace search_test
