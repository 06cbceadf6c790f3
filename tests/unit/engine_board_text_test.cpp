// The position as text: the FEN written back, the castling rights, the diagram.
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/position.h"
#include "engine/board_text.h"
#include "engine/engine.h"
#include "search/game.h"

namespace {

std::string fen_now() {
  char fen[128];
  engine::position_fen(fen, sizeof fen);
  return fen;
}

void set_up(const std::string& fen) {
  new_game();
  const char* error = nullptr;
  ASSERT_TRUE(set_position_from_fen(fen.c_str(), &error)) << fen << ": " << (error ? error : "");
}

class BoardText : public ::testing::Test {
 protected:
  void TearDown() override { engine::reset(); }
};

// A FEN read and written back is the same text (the move number of a set-up
// position is 1: the reader does not keep it).
TEST_F(BoardText, AFenReadIsWrittenBackUnchanged) {
  for (const char* fen : {
           "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
           "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
           "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 7 1",
           "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
           "8/8/8/8/8/8/6k1/4K2R w - - 99 1",
       }) {
    set_up(fen);
    EXPECT_EQ(fen_now(), fen);
  }
}

// Moves made on the board: the en-passant square after a double step, the
// clocks, the rights lost by a king's or a rook's move, the move number.
TEST_F(BoardText, TheFenFollowsTheGame) {
  engine::new_game();
  ASSERT_TRUE(engine::play_move("e2e4"));
  EXPECT_EQ(fen_now(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  ASSERT_TRUE(engine::play_move("g8f6"));
  ASSERT_TRUE(engine::play_move("e1e2"));
  EXPECT_EQ(fen_now(), "rnbqkb1r/pppppppp/5n2/8/4P3/8/PPPPKPPP/RNBQ1BNR b kq - 2 2");
  ASSERT_TRUE(engine::play_move("h8g8"));
  EXPECT_EQ(fen_now(), "rnbqkbr1/pppppppp/5n2/8/4P3/8/PPPPKPPP/RNBQ1BNR w q - 3 3");
  engine::take_back(2);
  EXPECT_EQ(fen_now(), "rnbqkb1r/pppppppp/5n2/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 1 2");

  // a game set up with black to move counts its first move as move 1
  set_up("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
  ASSERT_TRUE(engine::play_move("e8d8"));
  EXPECT_EQ(fen_now(), "3k4/8/8/8/8/8/8/4K3 w - - 1 2");
}

TEST_F(BoardText, TheDiagramShowsTheBoardTheSideTheRightsAndTheFen) {
  set_up("r3k2r/8/8/8/8/8/8/R3K2R w Kk - 0 1");
  char text[1024];
  engine::board_diagram(text, sizeof text);
  EXPECT_EQ(std::string(text),
            "   a b c d e f g h\n"
            "8  r . . . k . . r  8\n"
            "7  . . . . . . . .  7\n"
            "6  . . . . . . . .  6\n"
            "5  . . . . . . . .  5\n"
            "4  . . . . . . . .  4\n"
            "3  . . . . . . . .  3\n"
            "2  . . . . . . . .  2\n"
            "1  R . . . K . . R  1\n"
            "   a b c d e f g h\n"
            "White to move; castling Kk; en passant -\n"
            "Fen: r3k2r/8/8/8/8/8/8/R3K2R w Kk - 0 1\n");

  set_up("4k3/8/8/8/8/8/4q3/4K3 w - - 0 1");
  engine::board_diagram(text, sizeof text);
  EXPECT_NE(std::string(text).find("White to move (in check); castling -; en passant -\n"), std::string::npos);

  // a short buffer gets the start of the text, ended
  char small[20];
  engine::board_diagram(small, sizeof small);
  EXPECT_EQ(std::string(small), "   a b c d e f g h\n");
}

}  // namespace
