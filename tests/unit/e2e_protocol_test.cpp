// The protocol-2 handshake, ping and setboard over pipes, as xboard,
// cutechess-cli and python-chess drive an engine.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

const char FEATURES[] =
    "feature myname=\"Vornak ONYX 1.0\" ping=1 setboard=1 usermove=0 san=0 time=1 draw=0 sigint=0 "
    "sigterm=1 analyze=1 colors=1 reuse=1 done=1";

TEST(Handshake, FeaturesComeAtOnceAndTheAnswersToThemAreSilent) {
  EngineProcess engine;
  engine.write_config();
  engine.start();
  const auto sent = std::chrono::steady_clock::now();
  engine.send("xboard");
  engine.send("protover 2");
  // interfaces wait 2 to 10 seconds for done=1: it must not take any of that
  EXPECT_EQ(engine.read_line(1000), FEATURES);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(1000));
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
  EngineProcess engine;
  engine.write_config("1", "OFF", "ON", "OFF", "ON");
  engine.start();
  for (const std::string& line : lines) engine.send(line);
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  log = engine.read_file("VNK_LOG.001");
  return engine.output();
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

}  // namespace
