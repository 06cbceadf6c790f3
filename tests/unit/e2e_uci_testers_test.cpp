// What engine testers' tools send over UCI: go perft, d and eval, which look
// at the engine without a search and change neither the game nor the
// tables; the partial and odd go lines of a compliance check; Move Overhead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uci_session.h"

namespace {

class UciTesters : public UciSession {
 protected:
  // The lines after the last seen so far, up to and with the first that
  // starts with prefix.
  std::vector<std::string> lines_until(const std::string& prefix) {
    const size_t from = seen_.size();
    EXPECT_TRUE(read_until(prefix).has_value()) << prefix;
    return {seen_.begin() + static_cast<long>(from), seen_.end()};
  }
  // The node count of the last "info depth" line before bestmove of a go.
  std::string search_signature(const std::string& go) {
    engine_.send(go);
    std::string last;
    for (const std::string& line : lines_until("bestmove"))
      if (line.rfind("info depth", 0) == 0 && line.find(" nodes ") != std::string::npos) last = line;
    const size_t at = last.find(" nodes ");
    return at == std::string::npos ? "" : last.substr(at, last.find(' ', at + 7) - at) + " " + seen_.back();
  }
};

TEST_F(UciTesters, GoPerftCountsPerRootMoveAndSendsNoBestMove) {
  struct Case {
    const char* position;
    int depth;
    int root_moves;
    const char* total;
    const char* one_line;  // one of the per-move lines
  };
  const Case cases[] = {
      {"startpos", 4, 20, "197281", "e2e4: 13160"},
      {"fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 48, "2039", "e1g1: 43"},
      {"fen n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", 1, 24, "24", "g2h1q: 1"},  // promotions
      {"startpos moves e2e4 e7e5", 1, 29, "29", "e1e2: 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    engine_.send(std::string("position ") + c.position);
    engine_.send("go perft " + std::to_string(c.depth));
    engine_.send("isready");
    const std::vector<std::string> lines = lines_until("readyok");
    int moves = 0;
    bool one_line = false;
    for (const std::string& line : lines) {
      EXPECT_EQ(line.rfind("bestmove", 0), std::string::npos) << line;
      moves += line.find(": ") != std::string::npos && line.rfind("Nodes", 0) != 0;
      one_line = one_line || line == c.one_line;
    }
    EXPECT_EQ(moves, c.root_moves);
    EXPECT_TRUE(one_line) << c.one_line;
    EXPECT_EQ(seen_with(std::string("Nodes searched: ") + c.total), 1);
    seen_.clear();
  }
  // no depth, or a refused position: a word why, no count
  engine_.send("go perft");
  EXPECT_TRUE(read_until("info string perft needs a depth").has_value());
  engine_.send("position fen 8/8/8/8/8/8/8/8 w - - 0 1");
  engine_.send("go perft 1");
  EXPECT_TRUE(read_until("info string no perft").has_value());
}

TEST_F(UciTesters, DShowsTheBoardItsFenKeyAndSide) {
  engine_.send("position startpos moves e2e4 c7c5");
  engine_.send("d");
  const std::vector<std::string> lines = lines_until("Key: ");
  EXPECT_EQ(seen_with("7  p p . p p p p p  7"), 1);
  EXPECT_EQ(seen_with("1  R N B Q K B N R  1"), 1);
  EXPECT_EQ(seen_with("White to move"), 1);
  EXPECT_EQ(seen_with("Fen: rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2"), 1);
  const std::string key = lines.back();
  EXPECT_EQ(key.size(), 5u + 16u) << key;
  // the same men reached in another order have the same key
  engine_.send("position startpos moves g1f3 c7c5 f3g1 b8c6 e2e4 c6b8");
  engine_.send("d");
  lines_until("Key: ");
  EXPECT_EQ(seen_with(key), 2);
  EXPECT_EQ(seen_with("Fen: rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 1 4"), 1);
  // during a search, d and eval wait for its end: the position the
  // interface set, not one of the search's
  engine_.send("go infinite");
  engine_.send("d");
  engine_.send("eval");
  engine_.send("stop");
  const size_t from = seen_.size();
  EXPECT_TRUE(read_until("Total evaluation: ").has_value());
  std::vector<std::string> after(seen_.begin() + static_cast<long>(from), seen_.end());
  size_t bestmove = after.size(), fen = after.size();
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i].rfind("bestmove", 0) == 0) bestmove = i;
    if (after[i].rfind("Fen: ", 0) == 0) fen = i;
  }
  EXPECT_LT(bestmove, fen);
  ASSERT_LT(fen, after.size());
  EXPECT_EQ(after[fen], "Fen: rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 1 4");
}

TEST_F(UciTesters, EvalGivesTheTermsAndATotalFromWhitesView) {
  // a queen more for White, then the same for Black with Black to move
  // (the mirrored position): the totals are opposite, each from White's view
  const char* const positions[] = {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                                   "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR b KQkq - 0 1"};
  int totals[2];
  for (int i = 0; i < 2; ++i) {
    engine_.send(std::string("position fen ") + positions[i]);
    engine_.send("eval");
    const std::vector<std::string> lines = lines_until("Total evaluation: ");
    for (const char* term : {"material ", "pawn_score", "passer_score", "piece_score", "king_safety"})
      EXPECT_EQ(seen_with(term), i + 1) << term;
    totals[i] = std::stoi(lines.back().substr(18));
    EXPECT_NE(lines.back().find("(white side)"), std::string::npos) << lines.back();
  }
  EXPECT_GT(totals[0], 800);
  EXPECT_LT(totals[1], -800);
}

TEST_F(UciTesters, NoneChangesTheNextSearch) {
  // the same search three times from the position set up afresh (the tables
  // emptied), the last after the looks: the same nodes and the same move
  const std::string set_up =
      "position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3 moves f1c4";
  std::string signatures[3];
  for (std::string& signature : signatures) {
    engine_.send("position startpos");
    engine_.send(set_up);
    if (&signature == &signatures[2]) {
      engine_.send("go perft 3");
      engine_.send("d");
      engine_.send("eval");
    }
    signature = search_signature("go depth 6");
  }
  EXPECT_FALSE(signatures[0].empty());
  EXPECT_EQ(signatures[0], signatures[1]);
  EXPECT_EQ(signatures[0], signatures[2]);
}

TEST_F(UciTesters, PartialAndOddGoLinesGetAMove) {
  struct Case {
    const char* go;
    const char* said;  // an info string it brings, "" none
  };
  const Case cases[] = {
      {"go wtime 100", ""},
      {"go btime 100", ""},
      {"go movestogo 1 wtime 500", ""},
      {"go depth 0", ""},
      {"go nodes 0", ""},
      {"go depth", ""},
      {"go movetime 0", ""},
      {"go wtime 200 btime 200 frobnicate 7", "info string go: unknown word frobnicate 7 is ignored"},
      {"go wtime 200 zap btime 200", "info string go: unknown word zap is ignored"},
  };
  for (const char* position : {"startpos", "startpos moves e2e4"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(position) + ": " + c.go);
      seen_.clear();
      engine_.send(std::string("position ") + position);
      engine_.send(c.go);
      const std::string move = best_move();
      EXPECT_EQ(move.size(), 4u) << move;
      if (c.said[0] != '\0') {
        EXPECT_EQ(seen_with(c.said), 1);
      }
      // White's clock alone stands for Black's when Black is to move
      const std::string go = c.go;
      const bool white_clock_alone = go.find("wtime") != std::string::npos && go.find("btime") == std::string::npos;
      const bool black_to_move = std::string(position).find("e2e4") != std::string::npos;
      EXPECT_EQ(seen_with("info string go without btime: White's clock stands for it"),
                white_clock_alone && black_to_move ? 1 : 0);
    }
  }
}

TEST_F(UciTesters, MoveOverheadIsASpinOfBothProtocolsAndKeepsTheClockBack) {
  engine_.send("uci");
  EXPECT_TRUE(read_until("option name Move Overhead type spin default 0 min 0 max 5000").has_value());
  for (const char* value : {"-1", "5001", "lots"}) {
    engine_.send(std::string("setoption name Move Overhead value ") + value);
    EXPECT_TRUE(read_until(std::string("info string bad value for Move Overhead: ") + value).has_value());
  }
  // with 2000 of a clock of 3000 kept back the engine still moves (the
  // limits themselves are the time control's unit tests)
  engine_.send("setoption name Move Overhead value 2000");
  engine_.send("position startpos");
  engine_.send("go wtime 3000 btime 3000");
  EXPECT_EQ(best_move().size(), 4u);
  engine_.send("uci");
  EXPECT_TRUE(read_until("option name Move Overhead type spin default 2000 min 0 max 5000").has_value());
}

}  // namespace
