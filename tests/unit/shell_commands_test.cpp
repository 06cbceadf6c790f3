// The command loop's parsing: tokens, numbers, level, time and otim.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "board/position.h"
#include "eval/evaluate.h"
#include "search/search.h"
#include "search/time_control.h"
#include "shell/commands.h"

namespace {

// Checks the text side of the command loop: splitting a line into words, reading a number, and
// turning level and clock commands into engine state. The split helper runs tokenise on the shared
// tokens array and copies out the words found, so tests compare vectors while the unused buffers
// stay open to inspection. The clock tests call a setter and then read globals, which keep their
// values from one call to the next.
std::vector<std::string> split(const std::string& line, const char* delimiters, int* count = nullptr) {
  const int n = tokenise(line.c_str(), tokens, delimiters);
  if (count != nullptr) *count = n;
  return std::vector<std::string>(tokens, tokens + n);
}

TEST(Tokenise, SplitsAtRunsOfDelimitersWithoutEmptyTokens) {
  using Words = std::vector<std::string>;
  EXPECT_EQ(split("level 40 5 0", " ;"), (Words{"level", "40", "5", "0"}));
  EXPECT_EQ(split(";; time ;;  300;", " ;"), (Words{"time", "300"}));
  EXPECT_EQ(split("0:30", " :"), (Words{"0", "30"}));
  EXPECT_EQ(split(":30", " :"), (Words{"30"}));
  EXPECT_EQ(split("", " ;"), Words{});
  EXPECT_EQ(split(" ;; ", " ;"), Words{});
}

TEST(Tokenise, CutsLongTokensStopsAtThirtyTwoAndEmptiesUnusedBuffers) {
  int count = 0;
  const std::string words = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "w" + std::to_string(i) + " ";
    return s;
  }();
  // Forty words go in, w0 to w39, but filling stops at 32 tokens, so the last one kept is w31.
  EXPECT_EQ(split(words, " ", &count).back(), "w31");
  EXPECT_EQ(count, TOKEN_COUNT);

  // The 300 letters become one token cut to TOKEN_SIZE - 1, leaving room for the terminator. The
  // excess is dropped, not carried into a further token, so the count stays 3.
  EXPECT_EQ(split("x " + std::string(300, 'a') + " y", " ", &count)[1], std::string(TOKEN_SIZE - 1, 'a'));
  EXPECT_EQ(count, 3);
  split("one", " ");
  // The 40-word call filled these buffers, so finding them empty shows that tokenise clears what
  // it does not use.
  for (int i = 1; i < 16; ++i) EXPECT_STREQ(tokens[i], "") << i;

  // a line longer than the line buffer is cut to it
  EXPECT_EQ(split(std::string(3000, 'b'), " ", &count)[0], std::string(TOKEN_SIZE - 1, 'b'));
}

TEST(ReadNumber, ReadsLikeTheStandardConversionWithin32Bits) {
  EXPECT_EQ(read_number("  -12abc"), -12);
  EXPECT_EQ(read_number("+7"), 7);
  EXPECT_EQ(read_number("abc"), 0);
  EXPECT_EQ(read_number(""), 0);
  EXPECT_EQ(read_number("0.1"), 0);
  EXPECT_EQ(read_number("99999999999"), INT32_MAX);
  EXPECT_EQ(read_number("-99999999999"), INT32_MIN);
}

struct LevelCase {
  const char* line;
  int mode, moves_per_period, clock, increment;
};

TEST(Level, SetsModePeriodClocksAndIncrement) {
  const LevelCase cases[] = {
      {"level 40 5 0", 5, 40, 300, 0},     {"level 0 2 12", 1, 50, 120, 12},  {"level 40 0:30 0", 5, 40, 30, 0},
      {"level", 1, 50, 0, 0},              {"level 1 10 0", 2, 1, 600, 0},    {"level 0 0:10 0.1", 1, 50, 10, 0},
      {"level;2;1:05;3", 5, 2, 65, 3},     {"level 40 :30 0", 5, 40, 1800, 0},  // no empty token: 30 minutes
  };
  // A minute figure is turned into seconds, so 5 gives 300, while 1:05 gives 65. A move count of 0
  // is stored as a period of 50, and an increment of 0.1 reads as 0.
  for (const LevelCase& c : cases) {
    set_level(c.line);
    EXPECT_EQ(EngineMode, c.mode) << c.line;
    EXPECT_EQ(moves_per_control, c.moves_per_period) << c.line;
    EXPECT_EQ(clock_seconds[WHITE], c.clock) << c.line;
    EXPECT_EQ(clock_seconds[BLACK], c.clock) << c.line;
    EXPECT_EQ(moves_to_go[WHITE], c.moves_per_period) << c.line;
    EXPECT_EQ(moves_to_go[BLACK], c.moves_per_period) << c.line;
    EXPECT_EQ(increment_seconds, c.increment) << c.line;
    EXPECT_EQ(clock_in_use, 1) << c.line;
  }
  // a negative count keeps mode and period but sets the clocks
  set_level("level 40 1 0");
  set_level("level -3 5 0");
  EXPECT_EQ(EngineMode, 5);
  EXPECT_EQ(moves_per_control, 40);
  EXPECT_EQ(clock_seconds[WHITE], 300);
  // huge figures stay within the clock's range
  set_level("level 40 99999999999 0");
  // The figure is held at INT32_MAX even though turning minutes into seconds would multiply it by
  // 60.
  EXPECT_EQ(clock_seconds[WHITE], INT32_MAX);
}

TEST(ClockCommands, SetTheEnginesOrTheOpponentsClockInWholeSeconds) {
  for (int side : {WHITE, BLACK}) {
    engine_side = static_cast<uint8_t>(side);
    // The argument is in hundredths of a second, and the flag 1 picks the engine's own clock.
    // Division truncates toward zero: 29999 gives 299, 99 gives 0 and -250 gives -2.
    set_clock_from_command(1, "30000");
    set_clock_from_command(0, "29999");
    EXPECT_EQ(clock_seconds[side], 300);
    EXPECT_EQ(clock_seconds[side ^ 1], 299);
    set_clock_from_command(1, "99");
    set_clock_from_command(0, "-250");
    EXPECT_EQ(clock_seconds[side], 0);
    EXPECT_EQ(clock_seconds[side ^ 1], -2);
  }
  engine_side = WHITE;
}

}  // namespace
