// Time management in milliseconds: the plan for increments and short clocks,
// fixed times per move, the hard limit in the early iterations, node limits,
// the clocks kept after a move and the interface's lag.
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/front_end.h"
#include "search/root.h"
#include "search/time_control.h"
#include "search_test_fixture.h"

namespace search_test {
namespace {

class MillisecondTime : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    time_control = TimeControl{};
  }
  // A clock of ms for both sides, an increment, and a level.
  void clocks(uint8_t mode, int64_t mine, int64_t theirs, int64_t increment, int16_t to_go = 0) {
    EngineMode = mode;
    moves_per_control = to_go;
    moves_to_go[WHITE] = moves_to_go[BLACK] = to_go;
    set_clock_ms(WHITE, mine);
    set_clock_ms(BLACK, theirs);
    set_increment_ms(increment);
  }
};

TEST_F(MillisecondTime, IncrementsAndShortClocksArePlannedInMilliseconds) {
  struct Case {
    const char* what;
    uint8_t mode;
    int64_t clock, increment;
    int16_t to_go;
    uint8_t ms;  // the millisecond plan decides
    int64_t target, limit, hard;
    int32_t whole_seconds;  // the whole-second plan's target, logged and kept as it was
  };
  const Case cases[] = {
      // a 25th of the clock plus 4/5 of the increment; the reserve three times that, within the hard limit
      {"5 s + 50 ms", 1, 5000, 50, 0, 1, 240, 960, 5000 - 250 - 10 * 150, 0},
      {"15 s + 3 s", 1, 15000, 3000, 0, 1, 3000, 10500, 15000 - 750, 0},
      {"1 s + 10 ms", 1, 1000, 10, 0, 1, 48, 192, 1000 - 100 - 500, 0},
      {"300 ms: still a plan", 1, 300, 0, 0, 1, 12, 48, 300 - 100 - 150, 0},
      {"100 ms: nothing beyond the first iteration", 1, 100, 0, 0, 1, 0, 0, 0, 0},
      {"29 s without increment", 1, 29000, 0, 0, 1, 1160, 4640, 29000 - 1000 - 2000, 1},
      {"60 s + 1 s", 1, 60000, 1000, 0, 1, 3200, 12800, 60000 - 1000 - 10 * 0, 2},
      {"10 moves in 20 s", 5, 20000, 0, 10, 1, 2000, 8000, 20000 - 1000 - 9 * 200, 2},
      {"last move of the period, 8 s", 5, 8000, 0, 1, 1, 4000, 4000, 8000 - 400, 4},
      // the whole-second plan where it was made for
      {"60 s without increment", 1, 60000, 0, 0, 0, 0, 0, 60000 - 1000 - 2000, 2},
      {"40 moves in 5 minutes", 5, 300000, 0, 40, 0, 0, 0, 300000 - 1000 - 39 * 200, 7},
  };
  game_phase = 2;
  for (const Case& c : cases) {
    clocks(c.mode, c.clock, c.clock, c.increment, c.to_go);
    allocate_time(WHITE);
    EXPECT_EQ(ms_plan, c.ms) << c.what;
    EXPECT_EQ(hard_limit_ms(WHITE), c.hard) << c.what;
    EXPECT_EQ(target_time, c.whole_seconds) << c.what;
    if (!c.ms) continue;
    EXPECT_EQ(target_ms, c.target) << c.what;
    EXPECT_EQ(max_ms, c.limit) << c.what;
    EXPECT_EQ(target_ms + extra_ms, max_ms) << c.what;
  }
}

TEST_F(MillisecondTime, AClockHoldingMoreThanAFewHundredMillisecondsIsNeverPlannedAtZero) {
  for (const int64_t increment : {0, 10, 50, 1000}) {
    for (int64_t clock = 250; clock < 30000; clock += clock / 8) {
      clocks(1, clock, clock, increment);
      allocate_time(WHITE);
      EXPECT_GT(target_ms, 0) << clock << " + " << increment;
      EXPECT_LE(max_ms, hard_limit_ms(WHITE)) << clock << " + " << increment;
      EXPECT_LT(hard_limit_ms(WHITE), clock) << clock << " + " << increment;
    }
  }
}

TEST_F(MillisecondTime, AFixedTimePerMoveIsUsedToItsMarginWithoutEarlyStops) {
  EngineMode = 2;
  max_iteration_depth = MAX_PLY;
  fixed_move_ms = 1000;  // UCI movetime 1000
  fixed_move_seconds = 1;
  allocate_time(WHITE);
  EXPECT_EQ(ms_plan, 1);
  EXPECT_EQ(target_ms, 990);
  EXPECT_EQ(max_ms, 990);
  EXPECT_EQ(stoppable_from, 2);
  iteration_depth = 8;
  EXPECT_FALSE(iteration_end_stop(50, 50, 50, true)) << "a steady score does not end a fixed time";
  EXPECT_TRUE(iteration_end_stop(9995, 50, 50, true)) << "a mate does";
  fixed_move_ms = 0;
  fixed_move_seconds = 3;  // xboard st 3: at most 3 s
  allocate_time(WHITE);
  EXPECT_EQ(target_ms, 3000 - 150);
  EXPECT_EQ(target_time, 3);
}

TEST_F(MillisecondTime, TheIterationEndRuleAndTheExtensionWorkOnTheMillisecondPlan) {
  clocks(1, 5000, 5000, 50);
  allocate_time(WHITE);
  ASSERT_EQ(target_ms, 240);
  max_iteration_depth = MAX_PLY;
  iteration_depth = 6;
  time_control.search_start_ms = steady_ms() - 100;  // 100 ms of a 240 ms target used
  EXPECT_FALSE(iteration_end_stop(50, 50, 50, true));
  time_control.search_start_ms = steady_ms() - 200;  // past 70%, a steady score
  EXPECT_TRUE(iteration_end_stop(50, 50, 50, true));
  EXPECT_FALSE(iteration_end_stop(-100, -60, -20, false)) << "a falling score earns a fifth of the reserve";
  EXPECT_EQ(target_ms, 240 + 720 / 5);
  EXPECT_FALSE(time_is_up());
  time_control.search_start_ms = steady_ms() - 400;
  EXPECT_TRUE(time_is_up());
  time_extension = 1;
  EXPECT_FALSE(time_is_up()) << "an extension runs on to the limit";
  time_control.search_start_ms = steady_ms() - 960;
  EXPECT_TRUE(time_is_up());
  time_extension = 0;
}

// The whole-second plan never stops iterations 1 to 3; on a short clock a
// crowded position would overrun the clock in them.
TEST_F(MillisecondTime, TheEarlyIterationsStopOnAShortClockAndRunWholeOnALongOne) {
  struct Case {
    const char* what;
    uint8_t mode;
    int64_t clock, increment;
    uint64_t nodes;
    int8_t first;
  };
  const Case cases[] = {
      {"5 s + 50 ms", 1, 5000, 50, 0, 2},
      {"60 s, no increment", 1, 60000, 0, 0, 4},
      {"40 moves in 5 minutes", 5, 300000, 0, 0, 4},
      {"one move in 10 s: the hard limit is short", 2, 10000, 0, 0, 2},
      {"a node limit", 1, 60000, 0, 1000, 2},
  };
  for (const Case& c : cases) {
    clocks(c.mode, c.clock, c.clock, c.increment, c.mode == 5 ? 40 : 0);
    node_limit = c.nodes;
    allocate_time(WHITE);
    EXPECT_EQ(stoppable_from, c.first) << c.what;
  }
  node_limit = 0;
}

// On a clock of 100 ms (or one already overrun) the search ends at the first
// poll after iteration 1, with a legal move.
TEST_F(MillisecondTime, AnAlmostEmptyClockEndsTheSearchAfterTheFirstIteration) {
  for (const int64_t clock : {100, -50}) {
    set_up("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9");
    clocks(1, clock, 1000, 100);
    max_iteration_depth = MAX_PLY;
    think(WHITE, THINK_PLAY);
    EXPECT_EQ(hard_limit_ms(WHITE), 0) << clock;
    EXPECT_LT(node_count, 3 * POLL_INTERVAL) << clock;
    EXPECT_EQ(side_to_move, BLACK) << clock << ": a move was played";
  }
}

// A clock whose margins leave no time (150 ms and an increment) still lets
// iteration 1 run a quarter of the clock, at most 50 ms, so that a short one
// (Kiwipete's: 18 ms) finishes and the move comes from every root move
// scored; later iterations, and a clock already overrun, stop at once.
TEST_F(MillisecondTime, AClockWithNoTimeLeftPastItsMarginsStillGivesIterationOneAFewMilliseconds) {
  struct Case {
    int64_t clock, floor;
  };
  for (const Case c : {Case{150, 37}, Case{200, 50}, Case{-50, 0}}) {
    clocks(1, c.clock, 1000, 100);
    allocate_time(WHITE);
    EXPECT_EQ(hard_limit_ms(WHITE), 0) << c.clock;
    EXPECT_EQ(first_iteration_floor_ms, c.floor) << c.clock;
    iteration_depth = 1;
    EXPECT_EQ(early_time_is_up(false), c.floor == 0) << c.clock << " ms, iteration 1";
    iteration_depth = 2;
    EXPECT_TRUE(early_time_is_up(true)) << c.clock << " ms, iteration 2";
  }
  iteration_depth = 0;
  // a fixed time keeps its own hard limit: no floor
  fixed_move_ms = 100;
  allocate_time(WHITE);
  EXPECT_EQ(first_iteration_floor_ms, 0);
  fixed_move_ms = 0;
}

// A position whose first iteration alone takes tens of seconds (the
// capture sequences of a crowded board), found by fuzzing setboard.
constexpr const char* CROWDED = "8/kqbnrbrn/pppprPPP/PPNNPRNN/BBQKRppp/8/8/8 b - - 0 1";

// True when the move word is a legal move of the side to move.
bool legal_root_move(uint16_t word) {
  generate_legal_moves(side_to_move);
  for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i)
    if (move_word(move_stack[i].from, move_stack[i].to) == word) return true;
  return false;
}

// A node limit holds from the first node on, however long iteration 1 would
// take: the move is the best one scored so far, the first legal one when the
// limit came before any.
TEST_F(MillisecondTime, ANodeLimitHoldsFromTheFirstIterationAndTakesSixtyFourBits) {
  struct Case {
    const char* fen;
    uint64_t limit;
  };
  const Case cases[] = {{"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9", 30000},
                        {CROWDED, 1},
                        {CROWDED, 500},
                        {CROWDED, 5000},
                        {CROWDED, 60000}};
  for (const Case& c : cases) {
    set_up(c.fen);
    clock_in_use = 0;
    analyze_mode = 1;
    max_iteration_depth = MAX_PLY;
    node_limit = c.limit;
    think(side_to_move, THINK_PLAY);
    EXPECT_GE(node_count, c.limit) << c.fen << " " << c.limit;
    // the node that sees the limit ends its first child before it unwinds
    EXPECT_LE(node_count, c.limit + c.limit / 100 + 256) << c.fen << " " << c.limit << ": within 1%";
    EXPECT_EQ(move_word(root_move->from, root_move->to), pv[1]) << c.fen << " " << c.limit;
    EXPECT_GT(root_move->score, -MATE_BOUND) << c.fen << " " << c.limit;
    EXPECT_TRUE(legal_root_move(pv[1])) << c.fen << " " << c.limit;
  }
  set_up("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9");
  node_limit = (uint64_t{1} << 32) + 100;  // not 100
  depth_limit = 4;
  think(WHITE, THINK_PLAY);
  EXPECT_GT(node_count, 1000u) << "the limit was cut to 32 bits";
  depth_limit = 0;
  node_limit = 0;
  analyze_mode = 0;
}

// The front end's input look asks for the stop at its first look.
void stop_at_first_look() { engine::stop(); }

// stop acts at the next poll in whatever iteration, in an analysis and on a
// clock, with the best move scored so far; a long search that is not stopped
// finds what it always found.
TEST_F(MillisecondTime, AStopActsInTheFirstIterationAndTheClockTooOnceThePlanIsUsed) {
  const FrontEnd saved = front_end;
  for (const bool on_clock : {false, true}) {
    set_up(CROWDED);
    front_end.look_at_input = stop_at_first_look;
    clock_in_use = 1;
    if (on_clock) {
      clocks(1, 600000, 600000, 0);
    } else {
      clock_in_use = 0;
      analyze_mode = 1;
    }
    max_iteration_depth = MAX_PLY;
    const int side = side_to_move;
    think(side, THINK_PLAY);
    // iteration 1 alone searches tens of millions of nodes here
    EXPECT_LT(node_count, 2 * POLL_INTERVAL) << on_clock;
    if (on_clock) {
      EXPECT_EQ(side_to_move, side ^ 1) << "a move was played";
    } else {
      EXPECT_TRUE(legal_root_move(pv[1]));
    }
    analyze_mode = 0;
  }
  front_end = saved;
  // an early iteration ends at the target once a root move is scored, else
  // once it has used the reserve too, in both plans
  clock_in_use = 1;
  clocks(1, 600000, 600000, 0);
  allocate_time(WHITE);
  ASSERT_EQ(ms_plan, 0);
  ASSERT_GT(max_time, target_time);
  time_control.search_start_ms = steady_ms() - int64_t{target_time} * 1000 + 50;
  EXPECT_FALSE(early_time_is_up(true));
  time_control.search_start_ms = steady_ms() - int64_t{target_time} * 1000;
  EXPECT_TRUE(early_time_is_up(true));
  EXPECT_FALSE(early_time_is_up(false)) << "no move scored yet: the reserve too";
  time_control.search_start_ms = steady_ms() - int64_t{max_time} * 1000;
  EXPECT_TRUE(early_time_is_up(false));
  clocks(1, 5000, 5000, 50);
  allocate_time(WHITE);
  ASSERT_EQ(ms_plan, 1);
  ASSERT_GT(max_ms, target_ms);
  time_control.search_start_ms = steady_ms() - target_ms;
  EXPECT_TRUE(early_time_is_up(true));
  EXPECT_FALSE(early_time_is_up(false));
  time_control.search_start_ms = steady_ms() - max_ms;
  EXPECT_TRUE(early_time_is_up(false));
}

TEST_F(MillisecondTime, TheClockIsKeptInMillisecondsAndTheLagMeasured) {
  clocks(1, 5000, 5000, 50);
  moves_to_go[WHITE] = 2;
  time_control.elapsed_ms = 1234;
  elapsed_seconds = 1;
  keep_clocks(WHITE);
  EXPECT_EQ(clock_ms_of(WHITE), 5000 - 1234 + 50);
  EXPECT_EQ(clock_seconds[WHITE], 3);
  const int64_t before = hard_limit_ms(WHITE);
  set_clock_ms(WHITE, 5000 - 1234 + 50 - 30);  // the interface charged 30 ms more
  EXPECT_EQ(time_control.lag_ms, 30);
  EXPECT_EQ(before, 3816 - 190 - 1500);
  EXPECT_EQ(hard_limit_ms(WHITE), 3786 - 189 - 2 * 30 - 1500) << "the margin grows by twice the lag";
  set_clock_ms(WHITE, 2000);  // a second report after one move is no sample
  EXPECT_EQ(time_control.lag_ms, 30);
  allocate_time(WHITE);
  EXPECT_EQ(target_ms, 2000 / 25 + 40 - 30) << "the plan is what the interface charges, its lag included";

  // whole seconds written on their own count as such
  clock_seconds[BLACK] = 7;
  EXPECT_EQ(clock_ms_of(BLACK), 7000);
  set_clock_ms(BLACK, 7400);
  EXPECT_EQ(clock_ms_of(BLACK), 7400);
  EXPECT_EQ(clock_seconds[BLACK], 7);
  set_clock_ms(BLACK, -2500);  // xboard's otim -250: kept, planned as 0
  EXPECT_EQ(clock_seconds[BLACK], -2);
}

// The lag is sampled only from the clock of the game the engine moved in:
// a clock of another game, another position or another control says nothing
// of the interface, and a fixed time loses at most a twentieth to the lag.
TEST_F(MillisecondTime, TheLagComesOnlyFromTheGameTheEngineMovedIn) {
  const auto moved_with = [this](int64_t clock) {
    clocks(1, clock, clock, 0);
    time_control.elapsed_ms = 1000;
    elapsed_seconds = 1;
    keep_clocks(WHITE);
  };
  moved_with(60000);
  set_clock_ms(WHITE, 100);  // another control: 58.9 s are no lag
  EXPECT_EQ(time_control.lag_ms, 0);
  for (void (*leave)() : {engine::new_game, engine::set_start_position}) {
    moved_with(5000);
    leave();
    set_clock_ms(WHITE, 5000 - 1000 - 300);
    EXPECT_EQ(time_control.lag_ms, 0) << "a new game or position";
  }
  moved_with(5000);
  set_clock_ms(WHITE, 5000 - 1000 - 300);
  EXPECT_EQ(time_control.lag_ms, 300);
  fixed_move_ms = 1000;
  EXPECT_EQ(hard_limit_ms(WHITE), 1000 - 10 - 50) << "a twentieth of the time, not twice the 300 ms";
  fixed_move_ms = 0;
}

TEST_F(MillisecondTime, APonderHitStartsTheMillisecondPlanAfresh) {
  clocks(1, 5000, 5000, 50);
  background_search = 1;
  allocate_time(WHITE);
  time_control.search_start_ms = steady_ms() - 3000;  // pondered 3 s
  engine_side = WHITE;
  ponder_hit_on_clock();
  EXPECT_EQ(background_search, 0);
  EXPECT_GE(target_ms, 240 + 3000);
  EXPECT_LT(target_ms, 240 + 3000 + 1000);
  EXPECT_FALSE(time_is_up());
}

TEST_F(MillisecondTime, TheMoveOverheadIsKeptBackFromEveryPlan) {
  struct Case {
    const char* what;
    uint8_t mode;
    int64_t clock, increment;
    int16_t to_go;
    int32_t fixed_ms, fixed_seconds;
    int64_t hard_without, hard_with;  // the hard limit with Move Overhead 0 and 300
  };
  const Case cases[] = {
      {"movetime 1000", 2, 0, 0, 0, 1000, 1, 990, 690},
      {"movetime 200", 2, 0, 0, 0, 200, 1, 195, 0},
      {"xboard st 3", 2, 0, 0, 0, 0, 3, 3000 - 150, 3000 - 150 - 300},
      {"5 s + 50 ms", 1, 5000, 50, 0, 0, 0, 5000 - 250 - 1500, 5000 - 250 - 1500 - 300},
      {"40 moves in 5 minutes", 5, 300000, 0, 40, 0, 0, 300000 - 1000 - 39 * 200, 300000 - 1000 - 39 * 200 - 300},
  };
  game_phase = 2;
  for (const Case& c : cases) {
    for (const int32_t overhead : {0, 300}) {
      time_control = TimeControl{};
      clocks(c.mode, c.clock, c.clock, c.increment, c.to_go);
      fixed_move_ms = c.fixed_ms;
      fixed_move_seconds = c.fixed_seconds;
      move_overhead_ms = overhead;
      allocate_time(WHITE);
      EXPECT_EQ(hard_limit_ms(WHITE), overhead == 0 ? c.hard_without : c.hard_with) << c.what;
      if (ms_plan) {
        EXPECT_LE(max_ms, hard_limit_ms(WHITE)) << c.what;
      }
    }
  }
  // the plans themselves: the millisecond plan's share less the overhead (a
  // quarter of it at least), the whole-second plan's clock less the overhead
  time_control = TimeControl{};
  clocks(1, 15000, 15000, 3000);
  move_overhead_ms = 1000;
  allocate_time(WHITE);
  EXPECT_EQ(target_ms, 3000 - 1000);
  clocks(1, 3000, 3000, 0);
  move_overhead_ms = 2000;  // go wtime 3000 btime 3000 with Move Overhead 2000: no time beyond the first iteration
  allocate_time(WHITE);
  EXPECT_EQ(hard_limit_ms(WHITE), 0);
  EXPECT_EQ(target_ms, 0);
  clocks(5, 62000, 62000, 0, 2);
  move_overhead_ms = 0;
  allocate_time(WHITE);
  const int32_t whole_seconds = target_time;
  move_overhead_ms = 4000;  // 58 s shared by the two moves to go
  allocate_time(WHITE);
  EXPECT_EQ(whole_seconds, 31);
  EXPECT_EQ(target_time, 29);
  move_overhead_ms = 0;
}

}  // namespace
}  // namespace search_test
