// Thinking lines: when they are printed, their fields, and when they are logged.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/movegen.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "search/game.h"
#include "search/log.h"
#include "search/root.h"
#include "search/search.h"
#include "search/time_control.h"
#include "shell/commands.h"
#include "engine/config.h"
#include "shell/output.h"
#include "shell/startup.h"
#include "shell_fixture.h"

namespace {

class PrintThinking : public LoggedShellTest {
 protected:
  // The base set-up runs first, then the globals the line is built from get fixed values: depth 4
  // is printed as 6, and 10000 nodes as 20000.
  void SetUp() override {
    LoggedShellTest::SetUp();
    elapsed_seconds = 5;
    node_count = 10000;
    iteration_depth = 4;
  }
  // Prints e2e4 e7e5 g1f3 with the score and kind; returns standard output.
  std::string print(int score, int kind) {
    // Moves start at index 1 and a 0 ends them; flags runs parallel. The words are from * 64 + to,
    // so 6 * 64 + 21 is g1f3.
    const uint16_t pv[] = {0, 796, 52 * 64 + 36, 6 * 64 + 21, 0};
    const uint16_t flags[] = {0, FLAG_QUIET, FLAG_QUIET, FLAG_QUIET, 0};
    ::testing::internal::CaptureStdout();
    // The report takes kind before score, the reverse of print's parameters.
    print_thinking(ThinkingReport{kind, score, pv, flags});
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(PrintThinking, LineHoldsDepthScoreSecondsDoubledNodesAndMoves) {
  EXPECT_EQ(print(35, 5), "6 35 5 20000 e2e4 e7e5 g1f3 \n");
  EXPECT_EQ(logged(), "6 35 5 20000 e2e4 e7e5 g1f3 \n");
}

// The ordinary score at depth 2 leaves no trace in the log either, which holds just the later mate
// line.
TEST_F(PrintThinking, ShallowIterationsPrintOnlyMateScores) {
  iteration_depth = 2;
  EXPECT_EQ(print(35, 5), "");
  iteration_depth = 1;
  EXPECT_EQ(print(9995, 5), "3 9995 5 20000 e2e4 e7e5 g1f3 \n");
  EXPECT_EQ(logged(), "3 9995 5 20000 e2e4 e7e5 g1f3 \n");
}

TEST_F(PrintThinking, SpecialScores) {
  EXPECT_EQ(print(-12000, 5), "");
  EXPECT_EQ(print(-14000, 1), "6 ?? 5 20000 \n");
}

// Mate scores move away from zero by 22767: 9995 becomes 32762 and -9996 becomes -32763. 9000 is
// below that range and stays.
TEST_F(PrintThinking, FritzModeShiftsMateScores) {
  fritz_mode = 1;
  iteration_depth = 1;
  EXPECT_EQ(print(9995, 5), "3 32762 5 20000 e2e4 e7e5 g1f3 \n");
  EXPECT_EQ(print(-9996, 5), "3 -32763 5 20000 e2e4 e7e5 g1f3 \n");
  iteration_depth = 4;
  EXPECT_EQ(print(9000, 5), "6 9000 5 20000 e2e4 e7e5 g1f3 \n");
}

// The log is read before one-shot mode is set, so it covers kinds 0 and 9 alone. Kind 7 still
// prints in that mode.
TEST_F(PrintThinking, KindZeroIsPrintedButNeverLoggedAndNotPrintedInOneShotMode) {
  EXPECT_EQ(print(35, 0), "6 35 5 20000 e2e4 e7e5 g1f3 \n");
  EXPECT_EQ(print(35, 9), "6 35 5 20000 e2e4 e7e5 g1f3 \n");
  EXPECT_EQ(logged(), "");
  one_shot_mode = 1;
  EXPECT_EQ(print(35, 0), "");
  EXPECT_EQ(print(35, 8), "");
  EXPECT_EQ(print(35, 7), "6 35 5 20000 e2e4 e7e5 g1f3 \n");
}

TEST_F(PrintThinking, NothingIsLoggedWhenTheLogIsOff) {
  log_enabled = 0;
  EXPECT_EQ(print(35, 5), "6 35 5 20000 e2e4 e7e5 g1f3 \n");
  EXPECT_EQ(logged(), "");
}

TEST_F(PrintThinking, LongVariationIsCutAfterTheLastWholeMove) {
  uint16_t pv[MAX_PLY + 1] = {}, flags[MAX_PLY + 1] = {};
  // Fills every entry up to MAX_PLY, alternating g1f3 and g8f6, so no 0 ends the variation.
  for (int i = 1; i <= MAX_PLY; ++i) pv[i] = static_cast<uint16_t>(i % 2 ? 6 * 64 + 21 : 62 * 64 + 45);
  // Fits 32 bits, but its double, 8000000000, does not, so the doubling has to be done in a wider
  // type.
  node_count = 4000000000u;
  ::testing::internal::CaptureStdout();
  print_thinking(ThinkingReport{REPORT_NEW_BEST, -9999, pv, flags});
  const std::string line = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(line.rfind("6 -9999 5 8000000000 g1f3 g8f6 ", 0), 0u) << line;
  EXPECT_LE(line.size(), 256u);
  // Each move takes four characters and a space, so a remainder would mean a move cut in half.
  EXPECT_EQ((line.size() - std::string("6 -9999 5 8000000000 \n").size()) % 5, 0u) << line;
}

}  // namespace
