// Chess960 over pipes: UCI with UCI_Chess960 (castling as the king taking
// its rook, Shredder-FEN in d), and xboard protocol 2 with variant
// fischerandom (castling as O-O); protocol 1 knows no variants.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine_process.h"
#include "uci_session.h"

namespace {

// White's king on b1 may castle with the rook on a1 and with the one on g1;
// black's king on f8 stands on the file the king-side castling opens.
const char BOTH_WAYS[] = "5k2/8/8/8/8/8/8/RK4R1 w GA - 0 1";

class Chess960Uci : public UciSession {};

TEST_F(Chess960Uci, CastlingIsTheKingTakingItsRookInEveryDirection) {
  engine_.send("setoption name UCI_Chess960 value true");
  engine_.send(std::string("position fen ") + BOTH_WAYS);
  engine_.send("go perft 1");
  ASSERT_TRUE(read_until("Nodes searched:").has_value());
  EXPECT_EQ(seen_with("b1g1: 1"), 1);
  EXPECT_EQ(seen_with("b1a1: 1"), 1);
  // read in position ... moves, written in d's FEN as Shredder-FEN
  engine_.send(std::string("position fen ") + BOTH_WAYS + " moves b1a1 f8e8");
  engine_.send("d");
  const std::optional<std::string> fen = read_until("Fen: ");
  ASSERT_TRUE(fen.has_value());
  EXPECT_EQ(*fen, "Fen: 4k3/8/8/8/8/8/8/2KR2R1 w - - 2 2");
  engine_.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6");
  engine_.send("d");
  EXPECT_EQ(read_until("Fen: ").value_or(""),
            "Fen: r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w HAha - 4 4");
  // the king-side castling is the only move searched, and bestmove says it so
  engine_.send("go depth 3 searchmoves e1h1");
  EXPECT_EQ(best_move(), "e1h1");
  // the game goes on from the board the search left, with its castling
  engine_.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1 f8c5");
  engine_.send("d");
  EXPECT_EQ(read_until("Fen: ").value_or(""),
            "Fen: r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 w ha - 6 5");
  engine_.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1");
  engine_.send("isready");
  ASSERT_TRUE(read_until("readyok").has_value());
  EXPECT_EQ(seen_with("illegal move e1g1"), 1);
}

TEST_F(Chess960Uci, OffTheRightsOfAChess960PositionAreRefusedAndCastlingIsE1g1) {
  engine_.send(std::string("position fen ") + BOTH_WAYS);
  engine_.send("isready");
  ASSERT_TRUE(read_until("readyok").has_value());
  EXPECT_EQ(seen_with("Chess960 is off"), 1);
  engine_.send("position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  engine_.send("go perft 1");
  ASSERT_TRUE(read_until("Nodes searched: 26").has_value());
  EXPECT_EQ(seen_with("e1g1: 1") + seen_with("e1c1: 1"), 2);
  EXPECT_EQ(seen_with("e1h1") + seen_with("e1a1"), 0);
  // on and off again: standard castling back
  engine_.send("setoption name UCI_Chess960 value true");
  engine_.send("setoption name UCI_Chess960 value false");
  engine_.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1");
  engine_.send("d");
  EXPECT_EQ(read_until("Fen: ").value_or(""),
            "Fen: r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4");
}

// An engine after the protocol-2 handshake, its log on.
struct XboardTwo {
  EngineProcess engine;
  XboardTwo() {
    engine.write_config("1", "OFF", "ON", "OFF", "ON");
    engine.start();
    engine.send("xboard");
    engine.send("protover 2");
    EXPECT_TRUE(engine.wait_for("feature done=1", 5000));
  }
  // Ends the session; the log of its moves and commands.
  std::string log() {
    engine.send("quit");
    EXPECT_EQ(engine.wait_exit(), 0);
    return engine.read_file("VNK_LOG.001");
  }
};

TEST(Chess960Xboard, VariantFischerandomTakesTheArrayOfSetboardAndCastlingAsOO) {
  XboardTwo session;
  session.engine.send("new");
  session.engine.send("variant fischerandom");
  session.engine.send(std::string("setboard ") + BOTH_WAYS);
  session.engine.send("force");
  session.engine.send("O-O+");  // as SAN writes it: the rook on f1 checks
  session.engine.send("f8e8");
  session.engine.send("O-O-O");  // the king-side castling is made: refused
  // back to standard chess at new: a Chess960 right is refused
  session.engine.send("new");
  session.engine.send(std::string("setboard ") + BOTH_WAYS);
  session.engine.send("ping 1");
  ASSERT_TRUE(session.engine.wait_for("pong 1"));
  const std::string output = session.engine.output();
  EXPECT_NE(output.find("Illegal move: O-O-O\n"), std::string::npos) << output;
  EXPECT_NE(output.find(std::string("Error (invalid FEN): ") + BOTH_WAYS), std::string::npos) << output;
  const std::string log = session.log();
  EXPECT_NE(log.find("White: b1g1\nBlack: f8e8\nO-O-O\n"), std::string::npos) << log;
}

TEST(Chess960Xboard, TheEngineSendsItsCastlingAsOO) {
  XboardTwo session;
  session.engine.send("new");
  session.engine.send("variant fischerandom");
  // castling is the one mate: the rook reaches f1 past its king only so
  session.engine.send("setboard 5k2/4p1p1/7N/7B/8/8/8/6KR w H - 0 1");
  session.engine.send("sd 2");
  session.engine.send("go");
  const std::optional<std::string> line = session.engine.read_until("move ", 20000);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(*line, "move O-O");
  session.log();
}

TEST(Chess960Xboard, ProtocolOneKnowsNoVariant) {
  EngineProcess engine;
  engine.write_config("1", "OFF", "ON", "OFF", "ON");
  engine.start();
  for (const char* line : {"xboard", "new", "variant fischerandom", "force", "e2e4", "e7e5", "g1f3", "b8c6", "f1c4",
                           "g8f6", "e1g1", "quit"})
    engine.send(line);
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_EQ(engine.output(), "");
  EXPECT_NE(engine.read_file("VNK_LOG.001").find("White: e1g1\n"), std::string::npos);
}

}  // namespace
