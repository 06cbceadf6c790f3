// The opening book in play through the binary: a book made by the builder,
// moves taken from it, and bk outside it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

// The engine with the log on and a book of one game, 1.Nf3 Nf6 2.Nc3 Nc6.
struct Booked {
  EngineProcess engine;
  Booked() {
    engine.write_file("games.pgn", "[Event \"x\"]\n[WhiteElo \"2400\"]\n[BlackElo \"2400\"]\n[Result \"1-0\"]\n\n"
                                   "1. Nf3 Nf6 2. Nc3 Nc6 1-0\n");
    const std::string build = std::string(VORNAK_BOOK_BINARY) + " " + engine.directory() + " " +
                              engine.path("games.pgn") + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(build.c_str()), 0);
    engine.write_config("1", "ON", "ON", "OFF", "ON");
    engine.start();
    engine.send("level 40 0:20 0");
  }
  std::string finish() {
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    return engine.read_file("VNK_LOG.001");
  }
};

TEST(Book, BookRepliesComeWithoutASearchOrAHintAndTheSearchTakesOverOutsideIt) {
  Booked game;
  game.engine.send("g1f3");
  EXPECT_EQ(game.engine.read_line(), "2. ... g8f6");  // no thinking line before it
  game.engine.send("b1c3");
  EXPECT_EQ(game.engine.read_line(), "4. ... b8c6");  // no hint after a book move either
  game.engine.send("e2e4");  // out of the book: a search, its thinking lines, a move and a hint
  std::optional<std::string> line = game.engine.read_line(20000);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->find(". ... "), std::string::npos) << "a thinking line comes first: " << *line;
  while (line && line->find(". ... ") == std::string::npos) line = game.engine.read_line(20000);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->rfind("6. ... ", 0), 0u) << *line;
  line = game.engine.read_line();
  EXPECT_EQ(line.value_or("").rfind("Hint: ", 0), 0u);
  const std::string log = game.finish();
  // the book replies searched no node; the reply outside the book logged its thinking
  EXPECT_NE(log.find("nodes:         0 (nps:      0)\nBlack: g8f6\n"), std::string::npos) << log;
  EXPECT_NE(log.find("nodes:         0 (nps:      0)\nBlack: b8c6\n"), std::string::npos) << log;
  const size_t searched = log.find("White: e2e4\nVornak will use about");
  ASSERT_NE(searched, std::string::npos) << log;
  const size_t next = log.find('\n', log.find('\n', searched) + 1) + 1;
  EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(log[next]))) << log;
}

// Past the first two plies the book is asked only while the engine's last
// move came from it: here the game reaches a book position by transposition
// (1.Nc3 Nc6 2.Nf3 Nf6 is the book's 1.Nf3 Nf6 2.Nc3 Nc6), but the engine's
// own moves so far did not come from the book, and it searches.
TEST(Book, IsNotAskedOnceTheEnginesLastMoveCameFromOutsideIt) {
  Booked game;
  for (const char* line : {"force", "b1c3", "b8c6", "g1f3", "black", "go"}) game.engine.send(line);
  std::optional<std::string> line = game.engine.read_line(20000);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->find(". ... "), std::string::npos) << "a thinking line comes first: " << *line;
  const std::string log = game.finish();
  EXPECT_NE(log.find("White: g1f3\nblack\ngo\nVornak will use about"), std::string::npos) << log;
  EXPECT_EQ(log.find("nodes:         0 (nps:      0)"), std::string::npos) << log;
}

TEST(Book, BkOutsideTheBookPrintsAndPlaysNothing) {
  Booked game;
  for (const char* line : {"force", "e2e4", "bk", "e7e5"}) game.engine.send(line);
  const std::string log = game.finish();
  EXPECT_EQ(game.engine.output(), "");
  EXPECT_NE(log.find("force\nWhite: e2e4\nbk\nBlack: e7e5\n"), std::string::npos) << log;
}

}  // namespace

namespace {

// The book the packages ship (book.dat and book.ind of the checkout, built by
// tools/make-book from data/games.pgn): its moves come at once, without a
// search, from the start position and after the usual first moves.
TEST(ShippedBook, PlaysBookMovesFromTheStart) {
  struct Opening {
    std::vector<std::string> moves;  // entered in force mode before go
  };
  for (const Opening& opening : {Opening{{}}, Opening{{"e2e4"}}, Opening{{"d2d4"}}, Opening{{"c2c4"}}, Opening{{"g1f3"}}}) {
    EngineProcess engine;
    for (const char* name : {"book.dat", "book.ind"}) {
      std::ifstream file(std::string(VORNAK_SOURCE_DIR) + "/" + name, std::ios::binary);
      engine.write_file(name, {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
    }
    ASSERT_GT(engine.read_file("book.ind").size(), 80000u) << "the shipped book is missing or empty";
    engine.write_config("1", "ON");
    engine.start();
    engine.send("level 40 5 0");
    engine.send("force");
    for (const std::string& move : opening.moves) engine.send(move);
    engine.send("go");
    const std::optional<std::string> line = engine.read_line();
    ASSERT_TRUE(line.has_value());
    // a move line ("1. ... d2d4", "2. ... e7e5" after a forced move); a search
    // would print its thinking lines before it
    const size_t dot = line->find(". ");
    EXPECT_TRUE(dot != std::string::npos && line->find_first_not_of("0123456789") == dot) << *line;
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
  }
}

}  // namespace
