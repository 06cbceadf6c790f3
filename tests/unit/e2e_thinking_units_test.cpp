// The thinking lines after "protover 2" in the units xboard reads (the real
// depth, centiseconds, the real node count, mates as 100000 + N), the lines
// of protocol 1 as they always were, and protocol 2's status line for ".".
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

struct ThinkingLine {
  long depth = 0, score = 0, time = 0;
  unsigned long long nodes = 0;
  std::string moves;
};

std::optional<ThinkingLine> parse_thinking(const std::string& text) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
  std::istringstream in(text);
  ThinkingLine line;
  if (!(in >> line.depth >> line.score >> line.time >> line.nodes)) return std::nullopt;
  std::getline(in, line.moves);
  return line;
}

bool is_move_line(const std::string& line) {
  return line.rfind("move ", 0) == 0 || line.find(". ... ") != std::string::npos;
}

// An engine with the log on, after the handshake when asked for.
struct Session {
  EngineProcess engine;
  explicit Session(bool protocol_two) {
    engine.write_config("1", "OFF", "ON", "OFF", "ON");
    engine.start();
    engine.send("xboard");
    if (protocol_two) {
      engine.send("protover 2");
      std::optional<std::string> line;
      while ((line = engine.read_line()) && line->find("done=1") == std::string::npos) {
      }
    }
  }
  // The thinking lines up to the engine's move (which is dropped).
  std::vector<ThinkingLine> think(const std::string& commands, int timeout_ms = 30000) {
    engine.send_raw(commands);
    std::vector<ThinkingLine> lines;
    while (std::optional<std::string> line = engine.read_line(timeout_ms)) {
      if (is_move_line(*line)) break;
      if (std::optional<ThinkingLine> thinking = parse_thinking(*line)) lines.push_back(*thinking);
    }
    return lines;
  }
  std::string log() {
    engine.send("quit");
    engine.wait_exit();
    return engine.read_file("VNK_LOG.001");
  }
};

TEST(ThinkingUnits, ProtocolTwoGivesTheRealDepthAndNodesOfProtocolOnesLines) {
  // the same fixed-depth search (no clock decides it) under both protocols
  Session one(false), two(true);
  const std::string search = "new\nsd 6\ngo\n";
  const std::vector<ThinkingLine> original = one.think(search), units = two.think(search);
  ASSERT_FALSE(original.empty()) << one.engine.output();
  ASSERT_EQ(original.size(), units.size()) << one.engine.output() << two.engine.output();
  for (size_t i = 0; i < units.size(); ++i) {
    EXPECT_EQ(units[i].depth, original[i].depth - 2) << i;
    EXPECT_EQ(2 * units[i].nodes, original[i].nodes) << i;
    EXPECT_EQ(units[i].score, original[i].score) << i;
    EXPECT_EQ(units[i].moves, original[i].moves) << i;
  }
}

TEST(ThinkingUnits, ATimedSearchShowsCentisecondsAndTheLoggedNodeCount) {
  Session two(true);
  const std::vector<ThinkingLine> lines = two.think("new\nst 3\ngo\n");
  ASSERT_FALSE(lines.empty()) << two.engine.output();
  const ThinkingLine& last = lines.back();
  // a 3-second search: about 300 hundredths (whole seconds would give 2 or 3)
  EXPECT_GE(last.time, 250) << two.engine.output();
  EXPECT_LE(last.time, 400) << two.engine.output();
  const std::string log = two.log();
  const size_t at = log.rfind("nodes: ");
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(std::stoull(log.substr(at + 7)), last.nodes) << log;
}

struct MateCase {
  const char* name;
  const char* fen;
  bool protocol_two;
  long score;  // shown in some line
};

void PrintTo(const MateCase& tested, std::ostream* out) { *out << tested.name; }

class MateScores : public ::testing::TestWithParam<MateCase> {};

TEST_P(MateScores, AreShownInTheProtocolsConvention) {
  const MateCase& c = GetParam();
  Session session(c.protocol_two);
  const std::vector<ThinkingLine> lines = session.think(std::string("setboard ") + c.fen + "\nsd 4\ngo\n");
  bool shown = false;
  for (const ThinkingLine& line : lines) {
    shown = shown || line.score == c.score;
    // after the handshake every line shows the mate's true distance, the
    // first line of an iteration too (it once showed a mate 100 moves longer)
    if (c.protocol_two && std::labs(line.score) >= 100000) {
      EXPECT_EQ(line.score, c.score) << session.engine.output();
    }
  }
  EXPECT_TRUE(shown) << session.engine.output();
}

// white mates at once with Ra8; black, to move, is mated by Qg7 whatever it plays
const char WHITE_MATES_IN_ONE[] = "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1";
const char BLACK_MATED_IN_ONE[] = "7k/p7/6QK/8/8/8/8/8 b - - 0 1";

INSTANTIATE_TEST_SUITE_P(
    E2E, MateScores,
    ::testing::Values(MateCase{"MateInOneProtocolTwo", WHITE_MATES_IN_ONE, true, 100001},
                      MateCase{"MatedInOneProtocolTwo", BLACK_MATED_IN_ONE, true, -100001},
                      // protocol 1's own mate scores, unchanged
                      MateCase{"MateInOneProtocolOne", WHITE_MATES_IN_ONE, false, 9998},
                      MateCase{"MatedInOneProtocolOne", BLACK_MATED_IN_ONE, false, -9997}),
    [](const ::testing::TestParamInfo<MateCase>& tested) { return std::string(tested.param.name); });

// The lines that follow a "." sent to an analysis, up to a quiet second.
std::vector<std::string> answer_to_dot(Session& session) {
  (void)session.engine.read_line(0);
  while (session.engine.read_line(0)) {
  }
  session.engine.send(".");
  std::vector<std::string> lines;
  while (std::optional<std::string> line = session.engine.read_line(1000)) lines.push_back(*line);
  return lines;
}

TEST(AnalysisStatus, ADotDuringAnalysisGivesOneStatusLine) {
  Session two(true);
  two.engine.send_raw("new\npost\nanalyze\n");
  (void)two.engine.read_line(10000);  // the analysis has begun
  const std::vector<std::string> lines = answer_to_dot(two);
  int status = 0;
  for (const std::string& line : lines) {
    if (line.rfind("stat01: ", 0) != 0) continue;
    ++status;
    std::istringstream in(line.substr(8));
    long time = -1, depth = -1, left = -1, total = -1;
    unsigned long long nodes = 0;
    std::string move;
    ASSERT_TRUE(in >> time >> nodes >> depth >> left >> total) << line;
    EXPECT_GE(time, 0) << line;
    EXPECT_GT(nodes, 0u) << line;
    EXPECT_EQ(total, 20) << line;  // the moves of the initial position
    EXPECT_LE(left, total) << line;
  }
  EXPECT_EQ(status, 1) << two.engine.output();
  two.engine.send("exit");
}

TEST(AnalysisStatus, ADotAfterAFinishedAnalysisPrintsNoLinesAgain) {
  // an analysis that ends by itself (sd 5), then "."
  Session two(true);
  two.engine.send_raw("new\npost\nsd 5\nanalyze\n");
  std::vector<std::string> before;
  while (std::optional<std::string> line = two.engine.read_line(1500)) before.push_back(*line);
  ASSERT_FALSE(before.empty()) << two.engine.output();
  const std::vector<std::string> lines = answer_to_dot(two);
  ASSERT_EQ(lines.size(), 1u) << two.engine.output();
  EXPECT_EQ(lines[0].rfind("stat01: ", 0), 0u) << lines[0];
  two.engine.send("exit");
}

}  // namespace
