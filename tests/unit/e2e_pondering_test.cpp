// Pondering seen from outside: the expected reply arriving (a hit), another
// move or command arriving (a miss), and the order in which the lines that
// stopped the pondering run afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine_process.h"
#include "search_test_fixture.h"

namespace {

// The engine with the log on, playing black at about a second a move.
struct Game {
  EngineProcess engine;
  bool protocol_two;
  explicit Game(bool handshake) : protocol_two(handshake) {
    engine.write_config("1", "OFF", "ON", "OFF", "ON");
    engine.start();
    if (handshake) {
      engine.send("protover 2");
      // the feature lines, done=1 last
      std::optional<std::string> line;
      while ((line = engine.read_line()) && line->find("done=1") == std::string::npos) {
      }
      EXPECT_TRUE(line.has_value());
    }
    engine.send("level 40 0:20 0");
  }
  // The next move line of the engine, whole; the thinking lines are skipped.
  std::optional<std::string> move_line() {
    for (;;) {
      std::optional<std::string> line = engine.read_line(20000);
      if (!line || line->rfind("move ", 0) == 0 || line->find(". ... ") != std::string::npos) return line;
    }
  }
  // The move of a move line.
  static std::string move_of(const std::string& line) { return line.substr(line.rfind(' ') + 1); }
  // Sends white's move, reads black's reply and the hint the pondering
  // starts with; returns the expected move. A short search may end without
  // an expected move (no second move in its line): then the ponder command
  // names one, and the pondering starts all the same.
  std::string reply_and_ponder(const std::string& move) {
    engine.send(move);
    if (!move_line()) return "";
    std::optional<std::string> hint = engine.read_line(10000);
    if (!hint) {
      engine.send("ponder g1f3");
      hint = engine.read_line(10000);
    }
    return hint && hint->rfind("Hint: ", 0) == 0 ? hint->substr(6) : "";
  }
  std::string finish() {
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    return engine.read_file("VNK_LOG.001");
  }
};

class PonderingUnder : public ::testing::TestWithParam<bool> {};

TEST_P(PonderingUnder, LinesStoppingItRunInTheOrderSent) {
  // remove and a new first move written at once: remove must run first, so
  // the reply is black's first move, not its second after 1.e4 e5 2.d4
  Game game(GetParam());
  ASSERT_NE(game.reply_and_ponder("e2e4"), "") << game.engine.output();
  game.engine.send_raw("remove\nd2d4\n");
  const std::optional<std::string> reply = game.move_line();
  ASSERT_TRUE(reply.has_value()) << game.engine.output();
  if (!game.protocol_two) {
    EXPECT_EQ(reply->rfind("2. ... ", 0), 0u) << *reply;
  }
  const std::string log = game.finish();
  EXPECT_NE(log.find("Unexpected move entered during PONDERING: White: remove\nremove\nWhite: d2d4\n"
                     "Vornak will use about"),
            std::string::npos)
      << log;
}

INSTANTIATE_TEST_SUITE_P(E2E, PonderingUnder, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& tested) {
                           return std::string(tested.param ? "ProtocolTwo" : "ProtocolOne");
                         });

// The engine, white to move in the initial position, told to expect e2e4:
// it plays nothing and ponders as black on the move. Returns the hint.
std::optional<std::string> ponder_on_e2e4(Game& game, const std::string& level) {
  game.engine.send(level);
  game.engine.send("ponder e2e4");
  return game.engine.read_line(10000);
}

TEST(Pondering, AHitWithTheClocksAnswersAtOnceAndReadsTheMoveOnce) {
  Game game(false);
  ASSERT_EQ(ponder_on_e2e4(game, "level 40 5 0"), "Hint: e2e4");
  const auto sent = std::chrono::steady_clock::now();
  game.engine.send_raw("time 30000\notim 29000\ne2e4\n");
  const std::optional<std::string> reply = game.move_line();
  ASSERT_TRUE(reply.has_value()) << game.engine.output();
  // a search of its own on 5 minutes for 40 moves would take about 7 seconds
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count(), 4.0);
  EXPECT_EQ(reply->rfind("2. ... ", 0), 0u) << *reply;
  const std::string log = game.finish();
  EXPECT_NE(log.find("\nI: time 30000\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\nI: otim 29000\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\nMove entered during PONDERING: White: e2e4\nCBuf: \n"), std::string::npos) << log;
  EXPECT_NE(log.find("\nBlack: " + Game::move_of(*reply) + "\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("\nWhite: e2e4\n"), std::string::npos) << log;  // not made a second time
  EXPECT_EQ(log.find("\ne2e4\n"), std::string::npos) << log;         // nor refused as a line
}

TEST(Pondering, AMissTakesTheExpectedMoveBackAndAnswersTheMoveMade) {
  Game game(false);
  ASSERT_EQ(ponder_on_e2e4(game, "level 40 0:20 0"), "Hint: e2e4");
  game.engine.send("d2d4");
  const std::optional<std::string> reply = game.move_line();
  ASSERT_TRUE(reply.has_value()) << game.engine.output();
  EXPECT_EQ(reply->rfind("2. ... ", 0), 0u) << *reply;
  const std::string log = game.finish();
  EXPECT_NE(log.find("Unexpected move entered during PONDERING: White: d2d4\nWhite: d2d4\n"), std::string::npos)
      << log;
  // the reply is legal after 1.d4, with e2e4 no longer on the board
  new_game();
  EXPECT_TRUE(search_test::play_moves("d2d4 " + Game::move_of(*reply))) << *reply;
}

}  // namespace
