// The UCI front end over pipes, as UCI interfaces drive an engine: the
// handshake and options, positions, every form of go, input during a search,
// and bad input.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine_process.h"
#include "search/strength.h"
#include "test_support.h"
#include "uci_session.h"

namespace {

// An engine in UCI mode, past the handshake, with its log on.
class Uci : public UciSession {
 protected:
  Uci() : UciSession("ON") {}
};

// A move in coordinate form: e2e4, e7e8q.
bool is_move_text(const std::string& text) {
  const auto square = [&](size_t at) {
    return text[at] >= 'a' && text[at] <= 'h' && text[at + 1] >= '1' && text[at + 1] <= '8';
  };
  return (text.size() == 4 || (text.size() == 5 && std::string("qrbn").find(text[4]) != std::string::npos)) &&
         square(0) && square(2);
}

// The number after `key ` in line, or "" when there is none.
std::string number_after(const std::string& line, const std::string& key) {
  const size_t at = line.find(" " + key + " ");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 2;
  return line.substr(start, line.find_first_not_of("0123456789", start) - start);
}

TEST(UciHandshake, IdentityOptionsAndUciok) {
  EngineProcess engine;
  engine.write_config("8", "OFF", "CSS2", "MAX", "OFF");
  engine.start();
  engine.send("uci");
  engine.send("isready");
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_EQ(engine.output(),
            "id name Vornak ONYX 1.0\n"
            "id author the Vornak developers\n"
            "option name Hash type spin default 8 min 0 max 128\n"
            "option name OwnBook type check default false\n"
            "option name Power Blitz type combo default CSS2 var OFF var ON var CSS1 var CSS2 var CSS3\n"
            "option name High Selectivity type combo default MAX var OFF var ON var MAX\n"
            "option name Log File type check default false\n"
            "option name Ponder type check default true\n"
            "option name Clear Hash type button\n"
            "option name MultiPV type spin default 1 min 1 max 64\n"
            "option name Threads type spin default 1 min 1 max 64\n"
            "option name Move Overhead type spin default 0 min 0 max 5000\n"
            "option name UCI_Chess960 type check default false\n"
            "option name UCI_LimitStrength type check default false\n"
            "option name UCI_Elo type spin default " + std::to_string(STRENGTH_DEFAULT_ELO) + " min " +
                std::to_string(STRENGTH_MIN_ELO) + " max " + std::to_string(STRENGTH_MAX_ELO) +
                "\n"
                "info string settings: vornak.ini\n"
            "info string book: book.dat, book.ind (empty)\n"
            "uciok\n"
            "readyok\n");
}

TEST(UciHandshake, AnyOtherFirstLineKeepsTheXboardShell) {
  EngineProcess engine;
  engine.write_config();
  engine.start();
  engine.send("xboard");
  engine.send("uci");  // not first: a move text the shell refuses in silence
  engine.send("protover 2");
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_EQ(engine.output().rfind("feature myname=\"Vornak ONYX 1.0\"", 0), 0u) << engine.output();
}

TEST_F(Uci, OptionsApplyAtOnceAndBadOnesAreNamed) {
  engine_.send("setoption name Hash value 16");
  engine_.send("setoption name Hash value 129");
  engine_.send("setoption name Nonsense value 1");
  engine_.send("setoption name High Selectivity value max");
  engine_.send("setoption name Clear Hash");
  engine_.send("isready");
  ASSERT_TRUE(read_until("readyok").has_value());
  EXPECT_EQ(seen_with("info string bad value for Hash: 129"), 1);
  EXPECT_EQ(seen_with("info string unknown option Nonsense"), 1);
  engine_.send("uci");
  ASSERT_TRUE(read_until("uciok").has_value());
  EXPECT_EQ(seen_with("option name Hash type spin default 16 min 0 max 128"), 1);
  EXPECT_EQ(seen_with("option name High Selectivity type combo default MAX"), 1);
  engine_.send("quit");
  EXPECT_EQ(engine_.wait_exit(), 0);
  // not written back
  EXPECT_NE(engine_.read_file("vornak.ini").find("HASHSIZE [0 - 128 MB]=1\n"), std::string::npos);
}

// Threads takes 1 to 64 like the other spins: a value outside is refused
// with its name and the count stays, as interfaces keep to the range the
// option line gives.
TEST_F(Uci, ThreadsSearchesWithSeveralThreadsAndRefusesCountsOutOfRange) {
  for (const char* value : {"0", "65", "-2", "two", "2"}) engine_.send(std::string("setoption name Threads value ") + value);
  engine_.send("isready");
  ASSERT_TRUE(read_until("readyok").has_value());
  for (const char* value : {"0", "65", "-2", "two"})
    EXPECT_EQ(seen_with(std::string("info string bad value for Threads: ") + value), 1) << value;
  engine_.send("uci");
  ASSERT_TRUE(read_until("uciok").has_value());
  EXPECT_EQ(seen_with("option name Threads type spin default 2 min 1 max 64"), 1);

  const std::string kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
  engine_.send("position fen " + kiwipete);
  engine_.send("go depth 5");
  const std::string move = best_move(60000);
  ASSERT_TRUE(is_move_text(move)) << move;
  EXPECT_GE(seen_with("info depth 5 "), 1);
  // the engine takes its own move as a legal one
  seen_.clear();
  engine_.send("position fen " + kiwipete + " moves " + move);
  engine_.send("isready");
  ASSERT_TRUE(read_until("readyok").has_value());
  EXPECT_EQ(seen_with("info string"), 0) << move;
  engine_.send("quit");
  EXPECT_EQ(engine_.wait_exit(), 0);
}

// The threads of the engine's process.
int threads_of(pid_t pid, int expected) { return test_support::threads_of(std::to_string(pid), expected); }

// With Threads 2 the helper waits, parked, between searches; stop, the move
// time and quit end every thread's search; Threads 1 leaves only the main
// thread at once.
TEST_F(Uci, SeveralThreadsParkBetweenSearchesAndStopOnStopTheClockAndQuit) {
  EXPECT_EQ(threads_of(engine_.pid(), 1), 1);
  engine_.send("setoption name Threads value 2");
  engine_.send("position startpos moves e2e4");
  engine_.send("go depth 4");
  ASSERT_TRUE(is_move_text(best_move()));
  EXPECT_EQ(threads_of(engine_.pid(), 2), 2) << "the helper is parked, not ended";

  engine_.send("go infinite");
  ASSERT_TRUE(read_until("info depth 5").has_value());
  auto asked = std::chrono::steady_clock::now();
  engine_.send("stop");
  ASSERT_TRUE(is_move_text(best_move()));
  // bounds for sanitizer builds on two busy cores
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));

  asked = std::chrono::steady_clock::now();
  engine_.send("go movetime 300");
  ASSERT_TRUE(is_move_text(best_move()));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(3));

  // go nodes counts every thread's nodes, as the info lines do
  seen_.clear();
  engine_.send("go nodes 200000");
  ASSERT_TRUE(is_move_text(best_move(120000)));  // a minute and more under ThreadSanitizer on busy cores
  uint64_t reported = 0;
  for (const std::string& line : seen_)
    if (!number_after(line, "nodes").empty()) reported = std::stoull(number_after(line, "nodes"));
  EXPECT_GE(reported, 200000u);
  EXPECT_LT(reported, 240000u);

  engine_.send("setoption name Threads value 1");
  engine_.send("isready");
  ASSERT_TRUE(read_until("readyok").has_value());
  EXPECT_EQ(threads_of(engine_.pid(), 1), 1) << "a lower count ends the spare helper at once";
  engine_.send("go depth 3");
  ASSERT_TRUE(is_move_text(best_move()));
  EXPECT_EQ(threads_of(engine_.pid(), 1), 1);

  engine_.send("setoption name Threads value 3");
  engine_.send("go infinite");
  ASSERT_TRUE(read_until("info depth 4").has_value());
  EXPECT_EQ(threads_of(engine_.pid(), 3), 3);
  engine_.send("quit");
  EXPECT_EQ(engine_.wait_exit(3000, false), 0);
}

TEST(UciBook, OwnBookSwitchedOnPlaysABookMoveWithoutSearching) {
  EngineProcess engine;
  engine.write_config();
  engine.write_file("games.pgn", "[White \"a\"]\n[Black \"b\"]\n[Result \"1-0\"]\n\n1. e4 c5 1-0\n");
  const std::string command = std::string(VORNAK_BOOK_BINARY) + " " + engine.directory() + " " +
                              engine.path("games.pgn") + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  engine.start();
  engine.send("uci");
  engine.send("setoption name OwnBook value true");
  engine.send("position startpos moves e2e4");
  engine.send("go wtime 60000 btime 60000");
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_NE(engine.output().find("bestmove c7c5"), std::string::npos) << engine.output();
  EXPECT_EQ(engine.output().find("info depth"), std::string::npos) << "a book move needs no search";
}

TEST_F(Uci, RepetitionThroughTheMovesListIsADraw) {
  // White can only run; the third repetition is its way out
  engine_.send("position fen 6q1/8/8/8/8/8/8/K6k w - - 0 1 moves a1b1 g8f8 b1a1 f8g8 a1b1 g8f8 b1a1 f8g8 a1b1 g8f8");
  engine_.send("go depth 5");
  EXPECT_EQ(best_move(), "b1a1");
  EXPECT_GE(seen_with("score cp 0 "), 1);
}

TEST_F(Uci, PositionsContinueTheGameOnTheBoard) {
  engine_.send("position startpos moves e2e4 e7e5");
  engine_.send("go depth 4");
  const std::string first = best_move();
  ASSERT_TRUE(is_move_text(first)) << first;
  // the interface sends the whole game again, the engine's move included
  engine_.send("position startpos moves e2e4 e7e5 " + first + " b8c6");
  engine_.send("go depth 4");
  const std::string second = best_move();
  EXPECT_TRUE(is_move_text(second)) << second;
  // a different game from the start
  engine_.send("position startpos moves d2d4");
  engine_.send("go depth 3");
  const std::string third = best_move();
  EXPECT_TRUE(third[1] == '7' || third[1] == '8') << "a black move: " << third;
  // a FEN start is the same however many blanks part its fields
  engine_.send("position fen 6q1/8/8/8/8/8/8/K6k   w - -  0 1 moves a1b1");
  engine_.send("position fen 6q1/8/8/8/8/8/8/K6k w - - 0 1 moves a1b1 g8f8");
  engine_.send("quit");
  EXPECT_EQ(engine_.wait_exit(), 0);
  // the log names each move the interface's lists made: a continued game
  // makes only its new moves
  const std::string log = engine_.read_file("VNK_LOG.001");
  const auto count = [&](const std::string& text) {
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("White: e2e4\n"), 1) << log;
  EXPECT_EQ(count("Black: b8c6\n"), 1) << log;
  EXPECT_EQ(count("White: d2d4\n"), 1) << log;
  EXPECT_EQ(count("White: a1b1\n"), 1) << log;
  EXPECT_EQ(count("Black: g8f8\n"), 1) << log;
}

TEST_F(Uci, GoLeavesThePositionAsTheInterfaceSetIt) {
  // a second go without a position searches the same position: both answers
  // are black moves (the search's move is never left on the board)
  engine_.send("position startpos moves e2e4");
  for (int go = 0; go < 2; ++go) {
    engine_.send("go movetime 200");
    const std::string move = best_move();
    ASSERT_TRUE(is_move_text(move)) << move;
    EXPECT_TRUE(move[1] == '7' || move[1] == '8') << "go " << go + 1 << ": a black move: " << move;
  }
  // and the game's record still continues from there
  engine_.send("position startpos moves e2e4 e7e5");
  engine_.send("go depth 3");
  const std::string white = best_move();
  EXPECT_TRUE(white[1] == '1' || white[1] == '2') << "a white move: " << white;
}

TEST_F(Uci, MateScoresInMovesForBothSides) {
  engine_.send("position fen 7k/8/6K1/8/8/8/8/R7 w - - 0 1");
  engine_.send("go depth 5");
  EXPECT_EQ(best_move(), "a1a8");
  EXPECT_GE(seen_with("score mate 1 "), 1);
  engine_.send("position fen 7k/8/6K1/8/8/8/8/R7 b - - 0 1");
  engine_.send("go depth 5");
  EXPECT_EQ(best_move(), "h8g8");
  EXPECT_GE(seen_with("score mate -1 "), 1);
}

TEST_F(Uci, NoLegalMoveIsBestmove0000) {
  for (const char* fen : {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",   // mated
                          "7k/8/6QK/8/8/8/8/8 b - - 0 1"}) {  // stalemate
    engine_.send(std::string("position fen ") + fen);
    engine_.send("go wtime 1000 btime 1000");
    EXPECT_EQ(best_move(), "0000") << fen;
  }
}

TEST_F(Uci, EveryGoFormEndsWithOneBestmove) {
  const char* forms[] = {"go wtime 2000 btime 2000 winc 100 binc 100", "go wtime 3000 btime 3000 movestogo 5",
                         "go movetime 300", "go depth 3", "go nodes 20000"};
  for (const char* form : forms) {
    engine_.send("position startpos moves g1f3");
    engine_.send(form);
    const auto sent = std::chrono::steady_clock::now();
    const std::string move = best_move(5000);
    EXPECT_TRUE(is_move_text(move)) << form << ": " << move;
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(4000)) << form;
  }
  engine_.send("isready");
  ASSERT_TRUE(read_until("readyok").has_value());
  EXPECT_EQ(seen_with("bestmove"), 5);
}

TEST_F(Uci, MovetimeIsKeptToTheMillisecondsGiven) {
  engine_.send("position startpos");
  engine_.send("go movetime 500");
  const auto sent = std::chrono::steady_clock::now();
  best_move();
  // a movetime rounded up to whole seconds would take 1000 ms; the rest of
  // the bound leaves room for busy cores and the sanitizers
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(1000));
}

TEST_F(Uci, InfiniteAnswersIsreadyAtOnceAndStopsOnStop) {
  engine_.send("position startpos");
  engine_.send("go infinite");
  ASSERT_TRUE(read_until("info depth 4").has_value());
  engine_.send("isready");
  EXPECT_TRUE(read_until("readyok", 2000).has_value());
  EXPECT_EQ(seen_with("bestmove"), 0);
  engine_.send("stop");
  EXPECT_TRUE(is_move_text(best_move(2000)));
}

TEST_F(Uci, InfiniteWaitsForStopEvenWhenTheSearchIsDone) {
  engine_.send("position fen 7k/8/6K1/8/8/8/8/R7 w - - 0 1");
  engine_.send("go infinite");  // the mate is found at once
  EXPECT_FALSE(read_until("bestmove", 1500).has_value());
  engine_.send("stop");
  EXPECT_EQ(best_move(2000), "a1a8");
}

// A line longer than the input buffer is cut; the search took the rest for a
// line of its own and waited for its end, which had already passed: the
// engine stood still until the interface sent another line.
// An unknown line, however long, is named and leaves the search running.
TEST_F(Uci, AnOverlongLineDuringASearchIsNamedWithoutBlocking) {
  engine_.send("position startpos");
  engine_.send("go infinite");
  ASSERT_TRUE(read_until("info depth 4").has_value());
  engine_.send(std::string(3000, 'x'));
  EXPECT_TRUE(read_until("info string unknown command xxx", 3000).has_value());
  engine_.send("isready");
  EXPECT_TRUE(read_until("readyok", 2000).has_value());
  EXPECT_EQ(seen_with("bestmove"), 0);
  engine_.send("stop");
  EXPECT_TRUE(is_move_text(best_move(3000)));
}

TEST_F(Uci, PonderhitGoesOnOnTheClockAndStopEndsAPonder) {
  engine_.send("position startpos moves e2e4 e7e5");
  engine_.send("go ponder wtime 2000 btime 2000");
  EXPECT_FALSE(read_until("bestmove", 1000).has_value());
  engine_.send("ponderhit");
  EXPECT_TRUE(is_move_text(best_move(3000)));

  engine_.send("position startpos moves e2e4 e7e5 g1f3 b8c6");
  engine_.send("go ponder wtime 60000 btime 60000");
  EXPECT_FALSE(read_until("bestmove", 1000).has_value());
  engine_.send("stop");
  EXPECT_TRUE(is_move_text(best_move(2000)));
}

// A limited strength ponders its budget and no more: the ponder search ends
// by itself, waits for ponderhit, and the move comes at once on the hit.
TEST_F(Uci, ALimitedStrengthSearchesItsBudgetWhenPlayingAndWhenPondering) {
  engine_.send("setoption name UCI_LimitStrength value true");
  engine_.send("setoption name UCI_Elo value " + std::to_string(STRENGTH_MIN_ELO + 100));
  engine_.send("position startpos moves e2e4 e7e5");
  engine_.send("go wtime 60000 btime 60000");
  ASSERT_TRUE(is_move_text(best_move(5000)));
  const auto last_nodes = [&] {
    std::string nodes;
    for (const std::string& line : seen_)
      if (line.rfind("info depth", 0) == 0 && !number_after(line, "nodes").empty()) nodes = number_after(line, "nodes");
    return std::stoull(nodes);
  };
  const unsigned long long played = last_nodes();
  EXPECT_LT(played, 20000u);  // a minute's clock, a level's budget
  EXPECT_NE(seen_with("multipv 4"), 0) << "the level picks among four lines";

  seen_.clear();
  engine_.send("position startpos moves e2e4 e7e5");
  engine_.send("go ponder wtime 60000 btime 60000");
  EXPECT_FALSE(read_until("bestmove", 1500).has_value()) << "a ponder search waits for ponderhit";
  const unsigned long long pondered = last_nodes();
  engine_.send("ponderhit");
  EXPECT_TRUE(is_move_text(best_move(1000)));
  EXPECT_LT(pondered, played + 1000) << "pondering searched beyond the level's budget";
}

TEST_F(Uci, BadInputIsNamedAndTheLastGoodPositionStays) {
  engine_.send("nonsense here");
  engine_.send("position startpos moves e2e4 e7e5 e1e3 g1f3");  // e1e3 cannot be played
  engine_.send("position fen this is no fen");
  engine_.send("position fen 8/8/8/8/8/8/8/8 w - - 0 1");       // no kings
  engine_.send("position");
  engine_.send("isready");
  ASSERT_TRUE(read_until("readyok").has_value());
  EXPECT_EQ(seen_with("info string unknown command nonsense here"), 1);
  EXPECT_EQ(seen_with("info string illegal move e1e3"), 1);
  EXPECT_EQ(seen_with("info string illegal position"), 2);
  EXPECT_EQ(seen_with("info string position without"), 1);
  // the board stays after 1.e4 e5, but a go after a refused position plays
  // no move of another position
  engine_.send("go depth 3");
  EXPECT_EQ(best_move(), "0000");
  EXPECT_EQ(seen_with("info string no search"), 1);
  engine_.send("position startpos moves e2e4 e7e5 g1f3");  // continues the board's game
  engine_.send("go depth 3");
  const std::string move = best_move();
  EXPECT_TRUE(move[1] == '7' || move[1] == '8') << "a black move: " << move;
}

TEST_F(Uci, QuitAndTheEndOfInputEndTheProgram) {
  engine_.send("position startpos");
  engine_.send("go infinite");
  ASSERT_TRUE(read_until("info depth").has_value());
  engine_.send("quit");
  EXPECT_EQ(engine_.wait_exit(3000, false), 0);

  EngineProcess engine;
  engine.write_config();
  engine.start();
  engine.send("uci");
  EXPECT_EQ(engine.wait_exit(), 0);
}

TEST_F(Uci, TheLogHoldsTheDialogue) {
  engine_.send("position startpos moves e2e4");
  engine_.send("go depth 4");
  best_move();
  engine_.send("quit");
  EXPECT_EQ(engine_.wait_exit(), 0);
  const std::string log = engine_.read_file("VNK_LOG.001");
  EXPECT_NE(log.find("position startpos moves e2e4\nWhite: e2e4\ngo depth 4\n"), std::string::npos) << log;
  EXPECT_NE(log.find("info depth 4 score cp"), std::string::npos) << log;
  EXPECT_NE(log.find("bestmove "), std::string::npos) << log;
}

// The search is the same whichever front end drives it: a depth search from
// a new game counts the nodes the bench counts for the position.
TEST(UciSearch, CountsTheBenchNodesOfAPosition) {
  const std::string command = std::string(VORNAK_BENCH_BINARY) + " 5";
  FILE* bench = popen(command.c_str(), "r");
  ASSERT_NE(bench, nullptr);
  std::map<std::string, std::string> bench_nodes;  // by position name
  char text[256];
  while (std::fgets(text, sizeof text, bench) != nullptr) {
    // " 1 start      18177 nodes    1916596 nps"
    const std::string line = text;
    for (const char* name : {" start ", " open game "}) {
      const size_t at = line.find(name);
      if (at == std::string::npos) continue;
      const size_t digits = line.find_first_of("0123456789", at + std::strlen(name));
      bench_nodes[std::string(name + 1, std::strlen(name) - 2)] =
          line.substr(digits, line.find(' ', digits) - digits);
    }
  }
  pclose(bench);
  ASSERT_EQ(bench_nodes.size(), 2u);

  EngineProcess engine;
  engine.write_config("8");  // the bench's hash size
  engine.start();
  engine.send("uci");
  const std::pair<const char*, const char*> positions[] = {
      {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"open game", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"}};
  for (const auto& [name, fen] : positions) {
    engine.send("ucinewgame");
    engine.send(std::string("position fen ") + fen);
    engine.send("go depth 5");
    std::string last_info;
    for (std::optional<std::string> line; (line = engine.read_line(20000)) && line->rfind("bestmove", 0) != 0;)
      if (line->rfind("info depth 5 ", 0) == 0) last_info = *line;
    EXPECT_EQ(number_after(last_info, "nodes"), bench_nodes[name]) << name << ": " << last_info;
  }
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
}

}  // namespace
