// The UCI front end over pipes as a strict testing client drives it: games
// longer than any line or record limit, clocks of any value, lines sent
// during a search, lenient spellings, and honest answers where no move can
// be given. Every bestmove is checked against the rules with the engine's
// own move generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "engine_process.h"
#include "uci_session.h"
#include "search/game.h"

namespace {

// The coordinate texts of the legal moves of the side to move.
std::vector<std::string> legal_move_texts() {
  generate_legal_moves(side_to_move);
  std::vector<std::string> texts;
  for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i) {
    move_to_text(move_stack[i].from, move_stack[i].to, move_stack[i].flags);
    texts.push_back(move_texts.coordinate);
  }
  return texts;
}

// Sets up the start ("" for the initial position) and plays the moves on the
// test's own board: false when one of them is not legal.
bool replay(const std::string& fen, const std::vector<std::string>& moves) {
  new_game();
  if (!fen.empty() && !set_position_from_fen(fen.c_str())) return false;
  for (const std::string& text : moves) {
    compact_game_record();
    generate_legal_moves(side_to_move);
    bool found = false;
    for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1] && !found; ++i) {
      move_to_text(move_stack[i].from, move_stack[i].to, move_stack[i].flags);
      if (text != move_texts.coordinate) continue;
      make_move(side_to_move, move_stack[i]);
      side_to_move ^= 1;
      found = true;
    }
    if (!found) return false;
  }
  return true;
}

bool is_legal_after(const std::string& fen, const std::vector<std::string>& moves, const std::string& move) {
  if (!replay(fen, moves)) return false;
  for (const std::string& legal : legal_move_texts())
    if (legal == move) return true;
  return false;
}

// A random legal game of the given length from the start, mostly moves of
// pieces (so that it lasts), with a pawn move or capture now and then.
std::vector<std::string> random_game(const std::string& fen, int plies, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> moves;
  EXPECT_TRUE(replay(fen, {}));
  for (int made = 0; made < plies; ++made) {
    compact_game_record();
    generate_legal_moves(side_to_move);
    std::vector<MoveEntry> all(move_stack + ply_first_move[ply], move_stack + ply_first_move[ply + 1]), quiet;
    if (all.empty()) break;
    for (const MoveEntry& m : all)
      if ((m.flags & FLAG_QUIET) && piece_board[m.from] != PAWN) quiet.push_back(m);
    std::vector<MoveEntry> pool = quiet.empty() || rng() % 10 == 0 ? all : quiet;
    std::shuffle(pool.begin(), pool.end(), rng);
    // the first move after which the opponent still has one: the game goes on
    MoveEntry chosen = pool.back();
    for (const MoveEntry& m : pool) {
      make_move(side_to_move, m);
      side_to_move ^= 1;
      generate_legal_moves(side_to_move);
      const bool goes_on = ply_first_move[ply] < ply_first_move[ply + 1];
      take_back();
      if (goes_on) {
        chosen = m;
        break;
      }
    }
    move_to_text(chosen.from, chosen.to, chosen.flags);
    moves.push_back(move_texts.coordinate);
    make_move(side_to_move, chosen);
    side_to_move ^= 1;
  }
  return moves;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// An engine in UCI mode, past the handshake.
class UciClient : public UciSession {
 protected:
  // The info strings that say something is wrong: all but the two lines
  // before uciok that name the settings file and the book used.
  int complaints() const {
    return seen_with("info string") - seen_with("info string settings: ") - seen_with("info string book: ");
  }
  // The highest node count of the info lines seen.
  long long most_nodes_seen() const {
    long long most = 0;
    for (const std::string& line : seen_) {
      const size_t at = line.find(" nodes ");
      if (line.rfind("info ", 0) == 0 && at != std::string::npos) most = std::max(most, std::stoll(line.substr(at + 7)));
    }
    return most;
  }
  // The engine answers isready: it is alive and read everything before.
  void expect_ready() {
    engine_.send("isready");
    EXPECT_TRUE(read_until("readyok").has_value());
  }
};

TEST_F(UciClient, TwoGoesWithoutPositionSearchTheSamePosition) {
  engine_.send("position startpos moves e2e4");
  for (int go = 0; go < 2; ++go) {
    engine_.send("go movetime 200");
    const std::string move = best_move();
    EXPECT_TRUE(is_legal_after("", {"e2e4"}, move)) << "go " << go << ": " << move;
  }
}

// Games past the 2,048-byte line and the game record: 500 and 1,000 plies
// from the start and from a FEN, the whole list sent in one position line.
TEST_F(UciClient, LongGamesGetALegalMove) {
  struct LongGame {
    const char* fen;
    int plies;
  };
  for (const LongGame& c : {LongGame{"", 500}, LongGame{"", 1000},
                            LongGame{"r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7", 500},
                            LongGame{"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 1000}}) {
    const std::vector<std::string> moves = random_game(c.fen, c.plies, 2026);
    ASSERT_EQ(static_cast<int>(moves.size()), c.plies) << c.fen;
    const std::string start = *c.fen ? std::string("fen ") + c.fen : "startpos";
    engine_.send("ucinewgame");
    engine_.send("position " + start + " moves " + joined(moves));
    engine_.send("go wtime 1000 btime 1000 winc 10 binc 10");
    const std::string move = best_move();
    EXPECT_TRUE(is_legal_after(c.fen, moves, move)) << c.plies << " plies from " << start << ": " << move;
    EXPECT_EQ(complaints(), 0) << c.plies << " plies from " << start;
    // and the next position line continues the same long game
    std::vector<std::string> longer = moves;
    longer.push_back(move);
    const std::vector<std::string> legal = (replay(c.fen, longer), legal_move_texts());
    if (legal.empty()) continue;
    longer.push_back(legal.front());
    engine_.send("position " + start + " moves " + joined(longer));
    engine_.send("go depth 2");
    const std::string next = best_move();
    EXPECT_TRUE(is_legal_after(c.fen, longer, next)) << c.plies + 2 << " plies from " << start << ": " << next;
  }
}

// Clocks an interface sends after an overrun, at the start, or out of any
// range: a legal move, soon.
TEST_F(UciClient, ClocksOfAnyValueGiveALegalMoveInBoundedTime) {
  const char* forms[] = {"go wtime -50 btime 1000 winc 100 binc 100",
                         "go wtime 0 btime 0",
                         "go wtime 0 btime 0 winc 0 binc 0 movestogo 1",
                         "go wtime -1000 btime -1000 winc -10 binc -10 movestogo -5",
                         "go wtime 99999999999999 btime 99999999999999 movestogo 99999999999 movetime 200",
                         "go movetime -1",
                         "go movetime 0",
                         "go wtime 100 btime 100 movestogo 0"};
  for (const char* form : forms) {
    engine_.send("position startpos moves g1f3");
    engine_.send(form);
    const auto sent = std::chrono::steady_clock::now();
    const std::string move = best_move(10000);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    EXPECT_TRUE(is_legal_after("", {"g1f3"}, move)) << form << ": " << move;
    EXPECT_LT(ms.count(), 5000) << form;  // a bound for two busy cores under the sanitizers
  }
}

// Node counts and limits past 32 bits: a limit of 2^32 + 100 runs on.
TEST_F(UciClient, ANodeLimitPast32BitsIsNotCutShort) {
  engine_.send("position startpos");
  engine_.send("go nodes 4294967396");
  EXPECT_FALSE(read_until("bestmove", 1500).has_value());
  engine_.send("stop");
  EXPECT_TRUE(is_legal_after("", {}, best_move()));
}

// A node limit is kept to within a few per cent, from the first iteration on.
TEST_F(UciClient, ANodeLimitIsKept) {
  engine_.send("position startpos");
  engine_.send("go nodes 30000");
  EXPECT_TRUE(is_legal_after("", {}, best_move()));
  const long long most = most_nodes_seen();
  EXPECT_GT(most, 0);
  EXPECT_LE(most, 31500);
}

// Under go infinite and go ponder only stop, ponderhit, isready and quit act;
// every other line is answered as at rest and leaves the search running.
TEST_F(UciClient, LinesDuringAnInfiniteSearchDoNotEndIt) {
  for (const char* mode : {"go infinite", "go ponder wtime 60000 btime 60000"}) {
    seen_.clear();
    engine_.send("position startpos moves e2e4");
    engine_.send(mode);
    engine_.send("foo");
    engine_.send("setoption name Hash value 16");
    engine_.send("position startpos moves d2d4");
    engine_.send("register later");
    engine_.send("uci");
    ASSERT_TRUE(read_until("uciok", 5000).has_value()) << mode;
    engine_.send("debug off");
    expect_ready();
    EXPECT_FALSE(read_until("bestmove", 1000).has_value()) << mode;
    EXPECT_EQ(seen_with("bestmove"), 0) << mode;
    EXPECT_EQ(seen_with("info string unknown command foo"), 1) << mode;
    engine_.send("stop");
    const std::string move = best_move();
    EXPECT_TRUE(is_legal_after("", {"e2e4"}, move)) << mode << ": " << move;
    // the position sent during the search is the one the next go searches
    engine_.send("go depth 2");
    const std::string next = best_move();
    EXPECT_TRUE(is_legal_after("", {"d2d4"}, next)) << mode << ": " << next;
  }
}

// A position whose first iteration alone takes tens of seconds (found by
// fuzzing setboard), and the position of the node-limit figure.
const char CROWDED[] = "8/kqbnrbrn/pppprPPP/PPNNPRNN/BBQKRppp/8/8/8 b - - 0 1";
const char KIWIPETE[] = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// stop, the move time, quit and a node limit act inside the first
// iteration, with a legal move; the time bounds only tell "at once" from the
// tens of seconds iteration 1 takes, with room for sanitizers on busy cores.
TEST_F(UciClient, EverySearchStopsFromItsFirstNode) {
  engine_.send(std::string("position fen ") + CROWDED);
  for (const char* how : {"movetime", "stop"}) {
    engine_.send(!std::strcmp(how, "stop") ? "go infinite" : "go movetime 100");
    if (!std::strcmp(how, "stop")) {
      ASSERT_TRUE(read_until("info depth 1").has_value());
      engine_.send("stop");
    }
    const auto asked = std::chrono::steady_clock::now();
    const std::string move = best_move(15000);
    EXPECT_TRUE(is_legal_after(CROWDED, {}, move)) << how << ": " << move;
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(10)) << how;
  }

  seen_.clear();
  engine_.send(std::string("position fen ") + KIWIPETE);
  engine_.send("go nodes 5000");
  EXPECT_TRUE(is_legal_after(KIWIPETE, {}, best_move()));
  const long long most = most_nodes_seen();
  EXPECT_GE(most, 5000);
  EXPECT_LE(most, 6000) << "iteration 1 alone searches 38,000";

  engine_.send(std::string("position fen ") + CROWDED);
  engine_.send("go infinite");
  ASSERT_TRUE(read_until("info depth 1").has_value());
  engine_.send("quit");
  EXPECT_EQ(engine_.wait_exit(10000, false), 0);
}

// Nothing of one go's clocks reaches the next: after searches on a clock of
// 100 ms, of another position, another game or the same position again, a
// movetime of a second is searched for a second (it was 1 ms once a clock of
// another game passed for a second of lag).
TEST_F(UciClient, LimitsArePerGo) {
  const std::string kiwipete = std::string("position fen ") + KIWIPETE;
  const std::vector<std::vector<std::string>> sessions = {
      {kiwipete, "go wtime 100 btime 100"},
      {kiwipete, "go wtime 100 btime 100", "go wtime 100 btime 100"},
      {"position startpos", "go wtime 60000 btime 60000", kiwipete, "go wtime 100 btime 100"},
      {"position startpos", "go wtime 60000 btime 60000", "go wtime 100 btime 100"},
  };
  for (const std::vector<std::string>& lines : sessions) {
    for (const std::string& line : lines) {
      engine_.send(line);
      if (line.rfind("go ", 0) == 0) {
        EXPECT_NE(best_move(), "(none)") << line;
      }
    }
    engine_.send("ucinewgame");
    engine_.send("position startpos");
    engine_.send("go movetime 1000");
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_TRUE(is_legal_after("", {}, best_move()));
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(900)) << lines.back();
  }
}

// What interfaces write on a ponder miss and when the user enters a move
// during an analysis: stop, the new position and the new go in one write.
// Each go gets its own bestmove, in turn, the second one for the new
// position; a stop or ponderhit written after a go waiting for its turn
// belongs to that go's search.
TEST_F(UciClient, EveryGoWrittenDuringASearchIsAnsweredInTurn) {
  // PyChess sends the board as a FEN, the expected reply after it when it ponders
  const std::string after_c4 = "rnbqkbnr/ppp1pppp/8/3p4/2PP4/8/PP2PPPP/RNBQKBNR b KQkq c3 0 2";
  const std::string after_c6 = "rnbqkbnr/pp2pppp/2p5/3p4/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 0 3";
  struct Stream {
    const char* sender;
    std::string first;               // the position and go of the search under way
    std::string write;               // the one write during it
    std::string last;                // sent once the second search runs ("" none)
    std::string fen;                 // the second search's position: this FEN ("" the start) ...
    std::vector<std::string> moves;  // ... and these moves
  };
  const Stream streams[] = {
      // as polyglot 2.0.4 wrote them (its log), the engine playing Black
      {"polyglot ponder miss", "position startpos moves e2e4 b8c6 b1c3\ngo wtime 10000 btime 9756 movestogo 39 ponder\n",
       "stop\nposition startpos moves e2e4 b8c6 a2a3\ngo wtime 9000 btime 9000 movestogo 39\n", "", "",
       {"e2e4", "b8c6", "a2a3"}},
      {"polyglot analysis, a move entered", "position startpos\ngo infinite\n",
       "stop\nposition startpos moves h2h3\ngo infinite\n", "stop", "", {"h2h3"}},
      // in the form of PyChess's UCI player
      {"PyChess ponder miss",
       "position fen " + after_c4 + " moves e7e6\ngo ponder wtime 60000 btime 60000 winc 1 binc 1\n",
       "stop\nposition fen " + after_c6 + "\ngo wtime 59000 btime 60000 winc 1 binc 1\n", "", after_c6, {}},
      {"PyChess analysis, a move entered", "position fen " + after_c4 + "\ngo infinite\n",
       "stop\nposition fen " + after_c6 + "\ngo infinite\n", "stop", after_c6, {}},
      {"a stop after the waiting go is its own", "position startpos\ngo infinite\n",
       "stop\nposition startpos moves e2e4\ngo infinite\nstop\n", "", "", {"e2e4"}},
      {"a ponderhit after the waiting go is its own", "position startpos\ngo infinite\n",
       "stop\nposition startpos moves e2e4 e7e5\ngo ponder wtime 2000 btime 2000\nponderhit\n", "", "",
       {"e2e4", "e7e5"}},
      {"a go without stop waits for the stop", "position startpos\ngo infinite\n",
       "position startpos moves c2c4\ngo depth 3\nstop\n", "", "", {"c2c4"}},
  };
  for (const Stream& c : streams) {
    seen_.clear();
    engine_.send_raw(c.first);
    ASSERT_TRUE(read_until("info depth 3").has_value()) << c.sender;
    engine_.send_raw(c.write);
    const std::string first = best_move();
    EXPECT_NE(first, "(none)") << c.sender;
    if (!c.last.empty()) {
      EXPECT_FALSE(read_until("bestmove", 500).has_value()) << c.sender << ": the second search waits for stop";
      engine_.send(c.last);
    }
    const std::string second = best_move();
    EXPECT_TRUE(is_legal_after(c.fen, c.moves, second)) << c.sender << ": " << second;
    expect_ready();
    EXPECT_EQ(seen_with("bestmove"), 2) << c.sender;
    EXPECT_EQ(complaints(), 0) << c.sender;
  }
}

// Spellings the convention allows: upper-case promotion letters, tabs and
// runs of blanks, a button set with an empty value.
TEST_F(UciClient, LenientSpellingsAreAccepted) {
  engine_.send("position fen 8/4P2k/8/8/8/8/8/K7 w - - 0 1 moves e7e8Q");
  engine_.send("go depth 2");
  EXPECT_TRUE(is_legal_after("8/4P2k/8/8/8/8/8/K7 w - - 0 1", {"e7e8q"}, best_move()));
  engine_.send("setoption name Hash\tvalue 8");
  engine_.send("setoption  name   Clear Hash   value");
  engine_.send("setoption name Clear Hash value");
  engine_.send("position\tstartpos   moves\te2e4  \t e7e5");
  engine_.send("go\tdepth  2");
  EXPECT_TRUE(is_legal_after("", {"e2e4", "e7e5"}, best_move()));
  EXPECT_EQ(complaints(), 0);
  engine_.send("uci");
  ASSERT_TRUE(read_until("uciok").has_value());
  EXPECT_EQ(seen_with("option name Hash type spin default 8 "), 1);
}

// OwnBook switched on without usable book files says so.
TEST(UciClientBook, OwnBookWithoutBookFilesSaysSo) {
  for (const bool empty_files : {false, true}) {
    EngineProcess engine;
    engine.write_config();
    if (empty_files) {
      engine.write_file("book.dat", "");
      engine.write_file("book.ind", "");
    }
    engine.start();
    engine.send("uci");
    engine.send("setoption name OwnBook value true");
    engine.send("isready");
    engine.send("ucinewgame");
    engine.send("isready");
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    const std::string& out = engine.output();
    const size_t first = out.find("info string");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_LT(first, out.find("readyok")) << out;
    EXPECT_NE(out.find("info string", out.find("readyok")), std::string::npos) << out;  // again at the game start
  }
}

// After a rejected position, go gives no move of another position.
TEST_F(UciClient, GoAfterARejectedPositionIsBestmove0000) {
  for (const char* bad : {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", "position startpos moves e2e4 e7e5 e1e3",
                          "position fen rnbqkbnr/pppppppp/8/8 w"}) {
    seen_.clear();
    engine_.send("position startpos moves e2e4");
    engine_.send(bad);
    engine_.send("go depth 2");
    EXPECT_EQ(best_move(), "0000") << bad;
    EXPECT_GE(seen_with("info string"), 2) << bad;  // the refusal, and the go without a position
  }
}

// With no legal move: a score line, then bestmove 0000.
TEST_F(UciClient, NoLegalMoveGivesAScoreAndBestmove0000) {
  struct Case {
    const char* fen;
    const char* score;
  };
  for (const Case& c : {Case{"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score mate 0"},
                        Case{"7k/8/6QK/8/8/8/8/8 b - - 0 1", "info depth 0 score cp 0"}}) {
    seen_.clear();
    engine_.send(std::string("position fen ") + c.fen);
    engine_.send("go wtime 1000 btime 1000");
    EXPECT_EQ(best_move(), "0000") << c.fen;
    EXPECT_EQ(seen_with(c.score), 1) << c.fen;
  }
}

}  // namespace
