// The end of a think seen from outside: a drawing move, the results the
// engine announces, and the log records its searches write.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

// The engine with the log on.
struct Logged {
  EngineProcess engine;
  Logged() {
    engine.write_config("1", "OFF", "ON", "OFF", "ON");
    engine.start();
  }
  void send(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) engine.send(line);
  }
  // The next move line, the thinking lines skipped.
  std::optional<std::string> move_line() {
    for (;;) {
      std::optional<std::string> line = engine.read_line(20000);
      if (!line || line->find(". ... ") != std::string::npos) return line;
    }
  }
  std::string finish() {
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    return engine.read_file("VNK_LOG.001");
  }
};

// White's king shuffles between a1 and b1 against a queen; the engine's
// b1a1 repeats the position a third time.
const std::vector<std::string> REPETITION = {"edit", "#",    "Ka1",  "c",    "qg8",  "kh1",  ".",
                                             "force", "a1b1", "g8f8", "b1a1", "f8g8", "a1b1", "g8f8",
                                             "b1a1", "f8g8", "a1b1", "g8f8", "level 0 5 0", "go"};

TEST(GameEnd, AfterADrawingMoveItIsTheOpponentsTurn) {
  // the opponent's move is accepted
  {
    Logged game;
    game.send(REPETITION);
    EXPECT_EQ(game.move_line(), "11. ... b1a1");
    game.send({"force", "f8f7"});
    const std::string log = game.finish();
    EXPECT_NE(log.find("White: b1a1\nforce\nBlack: f8f7\nquit\n"), std::string::npos) << log;
  }
  // go makes the engine play black's men, not white's again
  {
    Logged game;
    game.send(REPETITION);
    EXPECT_EQ(game.move_line(), "11. ... b1a1");
    game.send({"go"});
    const std::optional<std::string> reply = game.move_line();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->rfind("12. ... ", 0), 0u) << *reply;
    const std::string from = reply->substr(8, 2);
    EXPECT_TRUE(from == "f8" || from == "h1") << *reply;
    const std::string log = game.finish();
    EXPECT_NE(log.find("White: b1a1\ngo\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Black: " + reply->substr(8)), std::string::npos) << log;
  }
}

}  // namespace
