// The protocol-2 handshake, ping and setboard over pipes, as xboard,
// cutechess-cli and python-chess drive an engine.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine_process.h"
#include "search/strength.h"
#include "test_support.h"

namespace {

// The answer to protover 2 with the settings of write_config's defaults.
const char FEATURES[] =
    "feature myname=\"Vornak ONYX 1.0\" ping=1 setboard=1 usermove=0 san=0 time=1 draw=0 sigint=0 "
    "sigterm=1 analyze=1 colors=1 reuse=1 memory=1 exclude=1 smp=1 variants=\"normal,fischerandom\"\n"
    "feature option=\"Hash -spin 1 0 128\"\n"
    "feature option=\"OwnBook -check 0\"\n"
    "feature option=\"Power Blitz -combo OFF /// *ON /// CSS1 /// CSS2 /// CSS3\"\n"
    "feature option=\"High Selectivity -combo *OFF /// ON /// MAX\"\n"
    "feature option=\"Log File -check %d\"\n"
    "feature option=\"Ponder -check 1\"\n"
    "feature option=\"Clear Hash -button\"\n"
    "feature option=\"MultiPV -spin 1 1 64\"\n"
    "feature option=\"Move Overhead -spin 0 0 5000\"\n"
    "feature option=\"UCI_LimitStrength -check 0\"\n"
    "feature option=\"UCI_Elo -spin %d %d %d\"\n"
    "feature done=1";

// The feature lines up to done=1, joined by line feeds.
std::string feature_lines(EngineProcess& engine, int timeout_ms = 5000) {
  std::string lines;
  for (;;) {
    const std::optional<std::string> line = engine.read_line(timeout_ms);
    if (!line) return lines + "(no more lines)";
    lines += *line;
    if (*line == "feature done=1") return lines;
    lines += "\n";
  }
}

// FEATURES with the log's setting.
std::string features(int log) {
  char text[sizeof FEATURES + 32];
  std::snprintf(text, sizeof text, FEATURES, log, STRENGTH_DEFAULT_ELO, STRENGTH_MIN_ELO, STRENGTH_MAX_ELO);
  return text;
}

TEST(Handshake, FeaturesComeAtOnceAndTheAnswersToThemAreSilent) {
  EngineProcess engine;
  engine.write_config();
  engine.start();
  const auto sent = std::chrono::steady_clock::now();
  engine.send("xboard");
  engine.send("protover 2");
  // interfaces wait 2 to 10 seconds for done=1: it must come within the
  // shortest of those waits, on busy cores under the sanitizers too
  EXPECT_EQ(feature_lines(engine, 2000), features(0));
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(2000));
  for (const char* answer : {"accepted myname", "accepted ping", "accepted setboard", "rejected colors",
                             "accepted done"})
    engine.send(answer);
  engine.send("ping 1");
  EXPECT_EQ(engine.read_line(), "pong 1");
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_EQ(engine.unread(), "");
}

// Runs the lines with the log on; returns the output and sets the log.
std::string run(const std::vector<std::string>& lines, std::string& log) {
  std::string output;
  log = log_of(lines, &output);
  return output;
}
TEST(Handshake, AnOlderProtocolVersionIsARefusedMoveAsBefore) {
  std::string log;
  EXPECT_EQ(run({"protover 1", "force", "e2e4"}, log), "");
  EXPECT_EQ(log, "protover 1\nforce\nWhite: e2e4\nquit\n");
}

TEST(Ping, AnsweredInTurnAfterEveryEarlierCommand) {
  std::string log;
  EXPECT_EQ(run({"ping 1", "new", "force", "e2e4", "ping 2", "setboard k7/8/8/8/8/8/8/K6R w - - 0 1", "ping 3"}, log),
            "pong 1\npong 2\npong 3\n");
}

TEST(Setboard, TheFensRightsEnPassantSquareAndSideHold) {
  std::string log;
  // white may castle only king side, black only queen side; black may take
  // en passant on e3
  const std::string output =
      run({"force", "setboard r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", "O-O-O", "O-O", "O-O", "O-O-O", "new", "force",
           "setboard rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3", "d4e3"},
          log);
  EXPECT_EQ(output, "");
  EXPECT_EQ(log,
            "force\nsetboard r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1\nO-O-O\nWhite: e1g1\nO-O\nBlack: e8c8\nnew\nforce\n"
            "setboard rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3\nBlack: d4e3\nquit\n");
}

TEST(Setboard, AnInvalidFenIsReportedAndThePositionStays) {
  std::string log;
  const std::string output =
      run({"force", "e2e4", "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",
           "setboard k6R/8/8/8/8/8/8/K7 w - - 0 1", "e7e5"},
          log);
  EXPECT_EQ(output,
            "Error (invalid FEN): rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1\n"
            "Error (invalid FEN): k6R/8/8/8/8/8/8/K7 w - - 0 1\n");
  EXPECT_EQ(log,
            "force\nWhite: e2e4\nsetboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1\n"
            "setboard k6R/8/8/8/8/8/8/K7 w - - 0 1\nBlack: e7e5\nquit\n");
}

// An engine after the handshake, the log on, in a new game with white's
// e2e4 played in force mode.
struct Playing {
  EngineProcess engine;
  explicit Playing(bool handshake = true) {
    engine.write_config("1", "OFF", "ON", "OFF", "ON");
    engine.start();
    engine.send("xboard");
    if (handshake) {
      engine.send("protover 2");
      EXPECT_EQ(feature_lines(engine), features(1));
    }
    for (const char* line : {"new", "post", "easy", "force", "e2e4"}) engine.send(line);
  }
  // Reads up to the engine's move line and returns it; the thinking lines
  // before it go to thinking.
  std::optional<std::string> move_line(std::vector<std::string>* thinking = nullptr, int timeout_ms = 15000) {
    for (;;) {
      std::optional<std::string> line = engine.read_line(timeout_ms);
      if (!line || line->rfind("move ", 0) == 0 || line->find(". ... ") != std::string::npos) return line;
      if (thinking != nullptr) thinking->push_back(*line);
    }
  }
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(MoveLine, TakesTheMoveFormAfterTheHandshakeAndKeepsTheNumberedOneWithout) {
  for (bool handshake : {true, false}) {
    Playing game(handshake);
    game.engine.send("go");
    const std::optional<std::string> line = game.move_line();
    ASSERT_TRUE(line.has_value());
    // a reply of black's, in coordinates
    const std::string move = handshake ? line->substr(5) : line->substr(7);
    EXPECT_EQ(line->rfind(handshake ? "move " : "2. ... ", 0), 0u) << *line;
    EXPECT_TRUE(move.size() == 4 && move[1] >= '5' && move[1] <= '8') << *line;
    game.engine.send("quit");
    EXPECT_EQ(game.engine.wait_exit(), 0);
  }
}

TEST(Ping, WhileThinkingOnItsOwnMoveThePongFollowsTheMove) {
  Playing game;
  game.engine.send("go");
  game.engine.send("ping 5");
  ASSERT_TRUE(game.move_line().has_value());
  EXPECT_EQ(game.engine.read_line(), "pong 5");
  game.engine.send("quit");
  EXPECT_EQ(game.engine.wait_exit(), 0);
}

TEST(Ping, WhileAnalysingIsAnsweredInPlaceAndTheAnalysisGoesOn) {
  Playing game;
  game.engine.send("analyze");
  EXPECT_TRUE(game.engine.read_line(10000).has_value());  // the analysis is under way
  game.engine.send("ping 3");
  std::optional<std::string> line;
  do line = game.engine.read_line(10000);
  while (line && *line != "pong 3");
  EXPECT_TRUE(line.has_value());
  game.engine.send("exit");
  game.engine.send("quit");
  EXPECT_EQ(game.engine.wait_exit(), 0);
  // handled by the running analysis, which exit then stopped
  const std::string log = game.engine.read_file("VNK_LOG.001");
  EXPECT_NE(log.find("\nI: ping 3\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\nexit\n"), std::string::npos) << log;
}

// A position whose first iteration alone takes tens of seconds: the clock
// ends it, so the move and the pong come soon; quit and ? end a search at
// once in either protocol, an analysis's exit too. The bounds only tell "at
// once" from those tens of seconds, with room for sanitizers on busy cores.
TEST(Stopping, ACrowdedFirstIterationEndsOnTheClockQuitMoveNowAndExit) {
  const std::string crowded = "8/kqbnrbrn/pppprPPP/PPNNPRNN/BBQKRppp/8/8/8 b - - 0 1";
  {
    Playing game;
    game.engine.send("setboard " + crowded);
    game.engine.send("st 1");
    game.engine.send("go");
    game.engine.send("ping 5");
    EXPECT_TRUE(game.move_line(nullptr, 10000).has_value());
    EXPECT_EQ(game.engine.read_line(), "pong 5");
    game.engine.send("setboard " + crowded);
    game.engine.send("level 40 5 0");
    game.engine.send("go");
    game.engine.send("?");
    EXPECT_TRUE(game.move_line(nullptr, 10000).has_value()) << "? moves now";
    game.engine.send("setboard " + crowded);
    game.engine.send("analyze");
    (void)game.engine.read_line(300);  // no line before iteration 4
    game.engine.send("exit");
    game.engine.send("ping 6");
    std::optional<std::string> line;
    do line = game.engine.read_line(10000);
    while (line && *line != "pong 6");
    EXPECT_TRUE(line.has_value()) << "exit ends the analysis";
  }
  for (const bool handshake : {true, false}) {
    Playing game(handshake);
    game.engine.send("setboard " + crowded);
    game.engine.send("level 40 5 0");
    game.engine.send("go");
    (void)game.engine.read_line(500);
    game.engine.send("quit");
    EXPECT_EQ(game.engine.wait_exit(10000, false), 0) << handshake;
  }
}

// The threads of the engine's process.
int threads_of(pid_t pid, int expected) { return test_support::threads_of(std::to_string(pid), expected); }

// cores N after the handshake sets the search threads (a count above the
// most the engine uses gives that most); cores 0 or a word is a bad value,
// and Threads is no xboard option. Before the handshake cores is a refused
// line, silent as in the original protocol.
TEST(Cores, AfterTheHandshakeSetsTheThreadsAndBeforeItIsRefusedInSilence) {
  std::string log;
  EXPECT_EQ(run({"cores 2", "force", "e2e4"}, log), "");
  EXPECT_EQ(log, "cores 2\nforce\nWhite: e2e4\nquit\n");

  const std::string output = run({"protover 2", "cores 0", "cores x", "cores 100", "option Threads=2", "ping 1"}, log);
  EXPECT_EQ(output.substr(output.find("done=1\n") + 7),
            "Error (bad value): cores 0\nError (bad value): cores x\n"
            "Error (unknown option): option Threads=2\npong 1\n");

  Playing game;
  game.engine.send("cores 2");
  game.engine.send("sd 6");
  game.engine.send("go");
  const std::optional<std::string> line = game.move_line();
  ASSERT_TRUE(line.has_value());
  // black's reply, which the engine then takes as black's move in force mode
  const std::string move = line->substr(5);
  EXPECT_TRUE(move.size() == 4 && move[1] >= '5' && move[1] <= '8') << *line;
  for (const char* command : {"force", "undo", "ping 2"}) game.engine.send(command);
  game.engine.send(move);
  game.engine.send("ping 3");
  EXPECT_EQ(game.engine.read_line(), "pong 2");
  EXPECT_EQ(game.engine.read_line(), "pong 3") << "the engine refused its own move " << move;
  EXPECT_EQ(threads_of(game.engine.pid(), 2), 2) << "a helper waits for the next search";
  game.engine.send("quit");
  EXPECT_EQ(game.engine.wait_exit(), 0);

  // before the handshake the search keeps its one thread
  Playing original(false);
  original.engine.send("cores 2");
  original.engine.send("sd 4");
  original.engine.send("go");
  ASSERT_TRUE(original.move_line().has_value());
  EXPECT_EQ(threads_of(original.engine.pid(), 1), 1);
  original.engine.send("quit");
  EXPECT_EQ(original.engine.wait_exit(), 0);
}

// The depth field of a thinking line (iteration + 2).
int depth_of(const std::string& thinking) { return std::atoi(thinking.c_str()); }

TEST(SearchLimits, SdEndsTheSearchAfterThatIteration) {
  Playing game;
  game.engine.send("sd 5");
  game.engine.send("go");
  std::vector<std::string> thinking;
  ASSERT_TRUE(game.move_line(&thinking).has_value());
  ASSERT_FALSE(thinking.empty());
  int deepest = 0;
  for (const std::string& line : thinking) deepest = std::max(deepest, depth_of(line));
  EXPECT_EQ(deepest, 5);  // iteration 5: after the handshake the lines give the real depth

  // new drops the limit: the default five seconds go deeper
  for (const char* line : {"new", "force", "e2e4", "go"}) game.engine.send(line);
  thinking.clear();
  ASSERT_TRUE(game.move_line(&thinking).has_value());
  deepest = 0;
  for (const std::string& line : thinking) deepest = std::max(deepest, depth_of(line));
  EXPECT_GT(deepest, 5);
  game.engine.send("quit");
  EXPECT_EQ(game.engine.wait_exit(), 0);
}

TEST(SearchLimits, StGivesEveryMoveItsSecondsWholeAndNoMore) {
  // the clock counts whole seconds: st 3 ends between 2 and 3 seconds in
  Playing game;
  game.engine.send("level 40 60 0");  // an hour on the clock is not used
  game.engine.send("st 3");
  auto start = std::chrono::steady_clock::now();
  game.engine.send("go");
  ASSERT_TRUE(game.move_line().has_value());
  double used = seconds_since(start);
  EXPECT_GE(used, 1.9);
  EXPECT_LT(used, 4.5);

  // level drops it: 40 seconds for 40 moves give about a second a move
  for (const char* line : {"new", "force", "level 40 0:40 0", "st 9", "level 40 0:40 0", "e2e4"})
    game.engine.send(line);
  start = std::chrono::steady_clock::now();
  game.engine.send("go");
  ASSERT_TRUE(game.move_line().has_value());
  used = seconds_since(start);
  EXPECT_LT(used, 4.5);
  game.engine.send("quit");
  EXPECT_EQ(game.engine.wait_exit(), 0);
}

}  // namespace

namespace {

// Stalemated engine: protocol 1 prints the empty move line after the result;
// protocol 2 has no form for it and prints only the result.
TEST(Protocol, NoMoveLineForAStalematedEngineUnderProtocolTwo) {
  std::string log;
  const std::vector<std::string> stalemate = {"force", "setboard 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go"};
  EXPECT_EQ(run(stalemate, log), "1/2-1/2 {Stalemate}\n0. ... \n");
  std::vector<std::string> with_handshake = {"protover 2"};
  with_handshake.insert(with_handshake.end(), stalemate.begin(), stalemate.end());
  const std::string output = run(with_handshake, log);
  EXPECT_EQ(output.substr(output.find("done=1\n") + 7), "1/2-1/2 {Stalemate}\n");
}

}  // namespace
