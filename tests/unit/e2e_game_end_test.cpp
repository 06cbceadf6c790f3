// The end of a think seen from outside: a drawing move, the results the
// engine announces, and the log records its searches write.
#include <gtest/gtest.h>

#include <cctype>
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

// The log with every number masked as N (the blanks padding it cut to one)
// and the thinking lines left out.
std::string masked_records(const std::string& log) {
  std::string masked;
  for (size_t i = 0; i < log.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(log[i]))) {
      while (i + 1 < log.size() && std::isdigit(static_cast<unsigned char>(log[i + 1]))) ++i;
      masked += 'N';
    } else if (!(log[i] == ' ' && !masked.empty() && masked.back() == ' ')) {
      masked += log[i];
    }
  }
  std::string records;
  size_t start = 0;
  for (size_t end; (end = masked.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = masked.substr(start, end - start + 1);
    if (line.rfind("N ", 0) != 0) records += line;
  }
  return records;
}

TEST(GameEnd, TheSearchWritesItsLogRecordsInTheirOrder) {
  // black, far behind, resigns with its move and then ponders
  {
    Logged game;
    game.send({"level 0 1 0", "edit", "#", "Kd1", "Qd3", "Rh1", "c", "ke8", "pa7", ".", "white", "d3d4"});
    std::optional<std::string> line;
    do line = game.engine.read_line(20000);
    while (line && std::isdigit(static_cast<unsigned char>((*line)[0])) && line->find(". ... ") == std::string::npos);
    EXPECT_EQ(line, "resign");
    EXPECT_EQ(game.move_line().value_or("").rfind("2. ... ", 0), 0u);
    EXPECT_EQ(game.engine.read_line().value_or("").rfind("Hint: ", 0), 0u);
    const std::string log = masked_records(game.finish());
    EXPECT_NE(log.find("white\nWhite: dNdN\n"
                       "Vornak will use about N seconds to think about his next move.\n"
                       "Vornak resigns\n"
                       "Elapsed time: N seconds, nodes: N (nps: N)\n"
                       "Black: "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\nPondering! Else Vornak would use about N seconds to think about his next move.\n"
                       "Unexpected move entered during PONDERING: White: quit\nquit\n"),
              std::string::npos)
        << log;
  }
  // a stalemated engine
  {
    Logged game;
    game.send({"edit", "#", "Kg6", "Qf7", "c", "kh8", ".", "black", "go"});
    EXPECT_EQ(game.engine.read_line(), "1/2-1/2 {Stalemate}");
    const std::string log = masked_records(game.finish());
    EXPECT_NE(log.find("black\ngo\nVornak will use about N seconds to think about his next move.\n"
                       "Stalemate !!!\nBlack: \nquit\n"),
              std::string::npos)
        << log;
  }
}

}  // namespace
