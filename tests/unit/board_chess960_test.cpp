// Chess960 castling in the board layer: the rights a FEN names, the castling
// moves generated from them, their make and unmake, and the FEN written back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position.h"
#include "search/game.h"

namespace {

// Chess960 on for one test, off again afterwards.
class Chess960Board : public ::testing::Test {
 protected:
  void SetUp() override { chess960 = true; }
  void TearDown() override {
    chess960 = false;
    new_game();
  }
};

std::string coordinate(const MoveEntry& m) {
  return std::string{char('a' + (m.from & 7)), char('1' + (m.from >> 3)), char('a' + (m.to & 7)), char('1' + (m.to >> 3))};
}

// The castling moves of the side to move, pseudo-legal (as generated).
std::vector<MoveEntry> castling_moves() {
  ply = 1;
  ply_first_move[1] = 0;
  generate_moves(side_to_move);
  std::vector<MoveEntry> found;
  for (int i = ply_first_move[1]; i < ply_first_move[2]; i++)
    if (move_stack[i].flags & FLAG_CASTLE) found.push_back(move_stack[i]);
  return found;
}

std::vector<std::string> castling_texts() {
  std::vector<std::string> texts;
  for (const MoveEntry& m : castling_moves()) texts.push_back(coordinate(m));
  return texts;
}

struct CastlingCase {
  const char* what;
  const char* fen;
  const char* move;   // the castling move generated, king takes rook
  const char* after;  // the FEN after it
};

// Every way the two men can stand: each case has exactly this one castling.
const CastlingCase CASTLINGS[] = {
    {"king and rook cross", "4k3/8/8/8/8/8/8/1KR5 w C - 0 1", "b1c1", "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},
    {"king does not move", "4k3/8/8/8/8/8/8/6KR w H - 0 1", "g1h1", "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},
    {"rook on the king's target, king side", "4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},
    {"rook on the king's target, queen side", "4k3/8/8/8/8/8/8/2RK4 w C - 0 1", "d1c1", "4k3/8/8/8/8/8/8/2KR4 b - - 1 1"},
    {"rook does not move", "4k3/8/8/8/8/8/8/4KR2 w F - 0 1", "e1f1", "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"},
    {"king goes the long way", "4k3/8/8/8/8/8/8/R5K1 w A - 0 1", "g1a1", "4k3/8/8/8/8/8/8/2KR4 b - - 1 1"},
    {"both rooks on one side, the inner one named", "4k3/8/8/8/8/8/8/RR3K2 w B - 0 1", "f1b1",
     "4k3/8/8/8/8/8/8/R1KR4 b - - 1 1"},
    {"the rook crosses an attacked square", "4k3/8/8/8/8/n7/8/R4K2 w A - 0 1", "f1a1",
     "4k3/8/8/8/8/n7/8/2KR4 b - - 1 1"},
    {"black, both wings", "r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8h8", "r4rk1/8/8/8/8/8/8/4K3 w - - 1 2"},
};

TEST_F(Chess960Board, EachCastlingIsGeneratedMadeAndUnmadeExactly) {
  for (const CastlingCase& c : CASTLINGS) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(set_position_from_fen(c.fen));
    const std::string before = position_fen();
    const uint32_t lo = hash_lo, hi = hash_hi;
    std::vector<MoveEntry> moves = castling_moves();
    std::vector<std::string> texts;
    for (const MoveEntry& m : moves) texts.push_back(coordinate(m));
    // the black case also has its queen-side castling: take the one named
    const auto named = std::find(texts.begin(), texts.end(), c.move);
    ASSERT_NE(named, texts.end()) << "generated: " << ::testing::PrintToString(texts);
    const MoveEntry m = moves[named - texts.begin()];
    make_move(side_to_move, m);
    side_to_move ^= 1;
    EXPECT_FALSE(in_check(side_to_move ^ 1));
    EXPECT_EQ(position_fen(), c.after);
    EXPECT_TRUE(position_is_consistent());  // the keys equal those of the board rebuilt
    unmake_move(side_to_move ^ 1, m);
    side_to_move ^= 1;
    EXPECT_EQ(position_fen(), before);
    EXPECT_EQ(hash_lo, lo);
    EXPECT_EQ(hash_hi, hi);
    EXPECT_EQ(castled[WHITE] + castled[BLACK], 0);
    // the take-back command finds the mover from the record: the castling's
    // to-square, its rook's, may be empty afterwards
    make_move(side_to_move, m);
    side_to_move ^= 1;
    take_back();
    EXPECT_EQ(position_fen(), before);
  }
}

// Positions where a right is held but castling is not allowed now.
TEST_F(Chess960Board, CastlingIsRefusedWhenTheWayIsBlockedOrAttacked) {
  struct Case {
    const char* what;
    const char* fen;
  } cases[] = {
      // the outer rook a1 is the queen-side right's, and b1 stands in its way
      {"the other rook stands in the way", "4k3/8/8/8/8/8/8/RR3K2 w Q - 0 1"},
      {"a man between them", "4k3/8/8/8/8/8/8/1KRN4 w C - 0 1"},
      {"a man on the rook's target", "4k3/8/8/8/8/8/8/1KR2N2 w C - 0 1"},
      {"a man on the king's target", "4k3/8/8/8/8/8/8/1KR3N1 w C - 0 1"},
      {"the king's road attacked", "4r1k1/8/8/8/8/8/8/1K5R w H - 0 1"},
      {"the king in check", "1r4k1/8/8/8/8/8/8/1K5R w H - 0 1"},
      {"the king's target attacked", "6k1/6r1/8/8/8/8/8/1K5R w H - 0 1"},
      // the castling rook on b1 hides the a1 rook's attack on c1
      {"the king's target attacked behind the rook", "4k3/8/8/8/8/8/8/rR1K4 w B - 0 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(set_position_from_fen(c.fen));
    EXPECT_TRUE(castling_texts().empty()) << ::testing::PrintToString(castling_texts());
  }
}

TEST_F(Chess960Board, TheStandardArrayCastsAsTheKingTakingItsRook) {
  ASSERT_TRUE(set_position_from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
  EXPECT_EQ(castling_texts(), (std::vector<std::string>{"e1h1", "e1a1"}));
  EXPECT_EQ(position_fen(), "r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1");
  ply = 1;
  ply_first_move[1] = 0;
  EXPECT_EQ(perft(WHITE, 3), 13744u);  // as in the standard game
  chess960 = false;
  ASSERT_TRUE(set_position_from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
  EXPECT_EQ(castling_texts(), (std::vector<std::string>{"e1g1", "e1c1"}));
  EXPECT_EQ(position_fen(), "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
}

TEST_F(Chess960Board, MovingTheKingOrARookLosesItsRights) {
  ASSERT_TRUE(set_position_from_fen("1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1"));
  ply = 1;
  const MoveEntry rook_move{6, 7, 0, FLAG_QUIET};  // g1h1
  make_move(WHITE, rook_move);
  side_to_move = BLACK;
  EXPECT_EQ(position_fen(), "1r2k1r1/8/8/8/8/8/8/1R2K2R b Bgb - 1 1");
  const MoveEntry king_move{60, 59, 0, FLAG_QUIET};  // e8d8
  make_move(BLACK, king_move);
  side_to_move = WHITE;
  EXPECT_EQ(position_fen(), "1r1k2r1/8/8/8/8/8/8/1R2K2R w B - 2 2");
  // the rook back on g1 gets no right back
  unmake_move(BLACK, king_move);
  make_move(BLACK, MoveEntry{62, 61, 0, FLAG_QUIET});
  make_move(WHITE, MoveEntry{7, 6, 0, FLAG_QUIET});
  side_to_move = BLACK;
  EXPECT_EQ(position_fen(), "1r2kr2/8/8/8/8/8/8/1R2K1R1 b Bb - 3 2");
}

TEST_F(Chess960Board, XFenAndShredderFenNameTheSameRights) {
  struct Case {
    const char* fen;
    const char* shredder;
  } cases[] = {
      // K and Q are the outermost rooks; a letter names an inner one
      {"rr2k1rr/8/8/8/8/8/8/RR2K1RR w KQkq - 0 1", "rr2k1rr/8/8/8/8/8/8/RR2K1RR w HAha - 0 1"},
      {"rr2k1rr/8/8/8/8/8/8/RR2K1RR w GBgb - 0 1", "rr2k1rr/8/8/8/8/8/8/RR2K1RR w GBgb - 0 1"},
      {"rr2k1rr/8/8/8/8/8/8/RR2K1RR w KBqg - 0 1", "rr2k1rr/8/8/8/8/8/8/RR2K1RR w HBga - 0 1"},
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w KFkf - 2 9",
       "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 1"},
      {"4k3/8/8/8/8/8/8/1KR5 w - - 0 1", "4k3/8/8/8/8/8/8/1KR5 w - - 0 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(set_position_from_fen(c.fen));
    EXPECT_EQ(position_fen(), c.shredder);
    ASSERT_TRUE(set_position_from_fen(position_fen().c_str()));
    EXPECT_EQ(position_fen(), c.shredder);
  }
}

TEST_F(Chess960Board, RightsThatNameNoRookAreRefusedWithAReason) {
  struct Case {
    const char* fen;
    bool chess960_on;
    const char* reason;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/1K6 w K - 0 1", true, "castling right names no rook beside the king on its home rank"},
      {"4k3/8/8/8/8/8/8/1K6 w C - 0 1", true, "castling right names no rook beside the king on its home rank"},
      {"4k3/8/8/8/8/8/8/1KN4R w C - 0 1", true, "castling right names no rook beside the king on its home rank"},
      {"4k3/8/8/8/8/8/8/1K5R w B - 0 1", true, "castling right names no rook beside the king on its home rank"},
      {"4k3/8/8/8/8/8/8/1K5r w H - 0 1", true, "castling right names no rook beside the king on its home rank"},
      {"4k3/8/8/8/8/8/1K6/7R w H - 0 1", true, "castling right without the king on its home rank"},
      {"4k3/8/8/8/8/8/8/1K4RR w GH - 0 1", true, "two castling rights on one side"},
      {"4k3/8/8/8/8/8/8/1K5R w X - 0 1", true, "bad castling field"},
      {"4k3/8/8/8/8/8/8/1K5R w H - 0 1", false, "castling right of a Chess960 position while Chess960 is off"},
      {"4k3/8/8/8/8/8/8/4K1R1 w K - 0 1", false, "castling right of a Chess960 position while Chess960 is off"},
      {"4k3/8/8/8/8/8/8/4K3 w K - 0 1", false, "castling right names no rook beside the king on its home rank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    chess960 = c.chess960_on;
    ASSERT_TRUE(set_position_from_fen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1"));
    const std::string before = position_fen();
    const char* reason = nullptr;
    EXPECT_FALSE(set_position_from_fen(c.fen, &reason));
    ASSERT_NE(reason, nullptr);
    EXPECT_STREQ(reason, c.reason);
    EXPECT_EQ(position_fen(), before);
  }
}

}  // namespace
