// Settings from an xboard interface after "protover 2" (option, memory), the
// answers to refused lines, the game's end and the words taken while the
// engine ponders, over pipes; and the silence of the original protocol.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

// The log's "Hash tables" lines, each reduced to its megabytes.
std::vector<int> hash_sizes(const std::string& log) {
  std::vector<int> sizes;
  const std::string mark = "Hash tables: ";
  for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
    sizes.push_back(std::stoi(log.substr(at + mark.size())));
  return sizes;
}

// Starts an engine with the given vornak.ini values and the handshake done.
void start_after_handshake(EngineProcess& engine, const std::string& hash = "1", const std::string& book = "OFF",
                           const std::string& log = "ON") {
  engine.write_config(hash, book, "ON", "OFF", log);
  engine.start();
  engine.send("xboard");
  engine.send("protover 2");
  ASSERT_TRUE(engine.read_until("feature done=1").has_value());
}

TEST(XboardOptions, ApplyAtOnceAreShownAgainAndBadOnesChangeNothing) {
  EngineProcess engine;
  start_after_handshake(engine);
  for (const char* line : {"option Hash=16", "option Hash=129", "option Hash=-1", "option Hash", "option OwnBook=2",
                           "option Power Blitz=CSS2", "option Power Blitz=CSS4", "option High Selectivity=max",
                           "option Ponder=0", "option Nonsense=1", "option Clear Hash", "protover 2"})
    engine.send(line);
  ASSERT_TRUE(engine.read_until("feature done=1").has_value());
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  const std::string output = engine.output();
  const std::string second = output.substr(output.find("done=1") + 7);
  EXPECT_EQ(second.substr(0, second.find("feature myname")),
            "Error (bad value): option Hash=129\n"
            "Error (bad value): option Hash=-1\n"
            "Error (bad value): option Hash\n"
            "Error (bad value): option OwnBook=2\n"
            "Error (bad value): option Power Blitz=CSS4\n"
            "Error (unknown option): option Nonsense=1\n");
  for (const char* shown : {"feature option=\"Hash -spin 16 0 128\"", "feature option=\"OwnBook -check 0\"",
                            "feature option=\"Power Blitz -combo OFF /// ON /// CSS1 /// *CSS2 /// CSS3\"",
                            "feature option=\"High Selectivity -combo OFF /// ON /// *MAX\"",
                            "feature option=\"Ponder -check 0\""})
    EXPECT_NE(second.find(shown), std::string::npos) << shown;
  // the tables have the size, once: the refused values left them alone
  EXPECT_EQ(hash_sizes(engine.read_file("VNK_LOG.001")), std::vector<int>{16});
  // nothing is written back
  EXPECT_NE(engine.read_file("vornak.ini").find("HASHSIZE [0 - 128 MB]=1\n"), std::string::npos);
}

TEST(XboardOptions, MemoryIsACeilingForTheHashSetting) {
  EngineProcess engine;
  start_after_handshake(engine, "8");
  // xboard's default of 64 MB and 4 MB of cache: HASHSIZE 8 fits as it is;
  // less memory shrinks the tables (the pawn table keeps its 1.5 MB), more
  // gives back the setting; a Hash above the ceiling gets what fits
  for (const char* line : {"memory 68", "memory 5", "memory 1", "memory 100", "memory x", "memory -3",
                           "option Hash=80", "memory 68", "memory 1000", "option Hash=4"})
    engine.send(line);
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_EQ(engine.output().substr(engine.output().find("done=1") + 7),
            "Error (bad value): memory x\nError (bad value): memory -3\n");
  EXPECT_EQ(hash_sizes(engine.read_file("VNK_LOG.001")), (std::vector<int>{8, 3, 0, 8, 80, 66, 80, 4}));
}

TEST(XboardOptions, LogFileAndBookSwitchedOn) {
  EngineProcess engine;
  engine.write_file("games.pgn", "[White \"a\"]\n[Black \"b\"]\n[Result \"1-0\"]\n\n1. e4 c5 1-0\n");
  const std::string command = std::string(VORNAK_BOOK_BINARY) + " " + engine.directory() + " " +
                              engine.path("games.pgn") + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  start_after_handshake(engine, "1", "OFF", "OFF");
  EXPECT_FALSE(engine.file_exists("VNK_LOG.001"));
  engine.send("option Log File=1");
  engine.send("option OwnBook=1");
  for (const char* line : {"new", "post", "easy", "e2e4"}) engine.send(line);
  const std::optional<std::string> move = engine.read_until("move ");
  engine.send("option Log File=0");
  engine.send("ping 1");
  ASSERT_TRUE(engine.read_until("pong 1").has_value());
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  // the book's reply, with no thinking line before it
  EXPECT_EQ(move, "move c7c5");
  EXPECT_EQ(engine.output().substr(engine.output().find("done=1") + 7), "move c7c5\npong 1\n");
  // the log from the option on, up to the option that ends it: the book's
  // move needed no search
  const std::string log = engine.read_file("VNK_LOG.001");
  EXPECT_EQ(log.rfind("option Log File=1\noption OwnBook=1\nnew\npost\neasy\nWhite: e2e4\n", 0), 0u) << log;
  EXPECT_NE(log.find("nodes:         0 "), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 12), "Black: c7c5\n") << log;
}

struct RefusalCase {
  const char* line;
  const char* answer;  // after the handshake; before it nothing is said
};

TEST(Refusals, AfterTheHandshakeEachIsNamedAndBeforeItAllIsSilentAsBefore) {
  const RefusalCase cases[] = {
      {"e2e5", "Illegal move: e2e5\n"},
      {"Sf6", "Illegal move: Sf6\n"},
      {"O-O", "Illegal move: O-O\n"},
      {"e7e8q", "Illegal move: e7e8q\n"},
      {"undo", "Error (no move to take back): undo\n"},
      {"foo", "Error (unknown command): foo\n"},
      {"Quit", "Error (unknown command): Quit\n"},
      {"variant suicide", "Error (unsupported variant): variant suicide\n"},
      {"variant normal", ""},
      {"name Fairy-Max 5.0b", ""},
      {"rating 2100 1900", ""},
      {"computer", ""},
      {"accepted memory", ""},
      {"result 1-0 {White mates}", ""},
  };
  for (bool handshake : {false, true}) {
    EngineProcess engine;
    engine.write_config("1", "OFF", "ON", "OFF", "ON");
    engine.start();
    engine.send("xboard");
    if (handshake) engine.send("protover 2");
    engine.send("new");
    std::string expected, logged = handshake ? "xboard\nprotover 2\nnew\n" : "xboard\nnew\n";
    for (const RefusalCase& c : cases) {
      engine.send(c.line);
      if (handshake) expected += c.answer;
      logged += std::string(c.line) + "\n";
    }
    // still a game: the first move is taken
    engine.send("force");
    engine.send("e2e4");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    std::string output = engine.output();
    if (handshake) output = output.substr(output.find("done=1") + 7);
    EXPECT_EQ(output, expected) << "handshake " << handshake;
    EXPECT_EQ(engine.read_file("VNK_LOG.001"), logged + "force\nWhite: e2e4\nquit\n") << "handshake " << handshake;
  }
}

// An engine after the handshake, pondering on white's e2e4 in a new game as
// the ponder command asks.
struct Pondering {
  EngineProcess engine;
  const std::string expected = "e2e4";
  Pondering() {
    start_after_handshake(engine);
    for (const char* line : {"new", "hard", "ponder e2e4"}) engine.send(line);
    EXPECT_EQ(engine.read_until("Hint: "), "Hint: e2e4");
  }
};

TEST(WhilePondering, TheInterfacesWordsAboutTheOpponentLeaveThePonderingAlone) {
  Pondering game;
  for (const char* line : {"computer", "name Fairy-Max 5.0b", "rating 2100 1900", "nopost", "post"})
    game.engine.send(line);
  game.engine.send(game.expected);
  // the ponder hit: the reply follows on the engine's clock
  EXPECT_TRUE(game.engine.read_until("move ").has_value());
  game.engine.send("quit");
  EXPECT_EQ(game.engine.wait_exit(), 0);
  const std::string log = game.engine.read_file("VNK_LOG.001");
  EXPECT_NE(log.find("I: name Fairy-Max 5.0b\n"), std::string::npos) << log;
  const size_t hit = log.find("Move entered during PONDERING: White: " + game.expected);
  ASSERT_NE(hit, std::string::npos) << log;
  EXPECT_EQ(log.substr(0, hit).find("Unexpected move entered"), std::string::npos) << log;
}

TEST(WhilePondering, ResultEndsItAndTheEngineWaits) {
  Pondering game;
  game.engine.send("result 0-1 {White resigns}");
  game.engine.send("ping 1");
  EXPECT_EQ(game.engine.read_until("pong", 3000), "pong 1");
  // a move now is recorded without a reply
  game.engine.send(game.expected);
  game.engine.send("ping 2");
  EXPECT_EQ(game.engine.read_line(3000), "pong 2");
  game.engine.send("quit");
  EXPECT_EQ(game.engine.wait_exit(), 0);
  const std::string log = game.engine.read_file("VNK_LOG.001");
  EXPECT_NE(log.find("Unexpected move entered during PONDERING: White: result\n"), std::string::npos) << log;
  EXPECT_NE(log.find("White: " + game.expected + "\nping 2\n"), std::string::npos) << log;
}

}  // namespace
