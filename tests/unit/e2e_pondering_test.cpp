// Pondering seen from outside: the expected reply arriving (a hit), another
// move or command arriving (a miss), and the order in which the lines that
// stopped the pondering run afterwards.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine_process.h"

namespace {

const char FEATURES[] =
    "feature myname=\"Vornak ONYX 1.0\" ping=1 setboard=1 usermove=0 san=0 time=1 draw=0 sigint=0 "
    "sigterm=1 analyze=1 colors=1 reuse=1 done=1";

// The engine with the log on, playing black at about a second a move.
struct Game {
  EngineProcess engine;
  bool protocol_two;
  explicit Game(bool handshake) : protocol_two(handshake) {
    engine.write_config("1", "OFF", "ON", "OFF", "ON");
    engine.start();
    if (handshake) {
      engine.send("protover 2");
      EXPECT_EQ(engine.read_line(), FEATURES);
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
  // starts with; returns the expected move.
  std::string reply_and_ponder(const std::string& move) {
    engine.send(move);
    if (!move_line()) return "";
    const std::optional<std::string> hint = engine.read_line(5000);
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

}  // namespace
