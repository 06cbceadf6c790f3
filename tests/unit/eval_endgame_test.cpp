// Endgame evaluation with pieces and pawns: the flow and its rule chain.
#include <gtest/gtest.h>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/attack_map.h"
#include "eval/endgame.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/passed_pawns.h"
#include "eval/pawn_structure.h"
#include "search/search.h"
#include "shell/startup.h"

namespace {

class EndgameWithPieces : public ::testing::Test {
 protected:
  static void set(const char* fen) {
    const char* error = nullptr;
    ASSERT_TRUE(set_position_from_fen(fen, &error)) << fen << ": " << (error ? error : "");
  }

  // The evaluation of a position for its side to move.
  static int score(const char* fen, int alpha = -9999, int beta = 9999, uint8_t* exact = nullptr) {
    set(fen);
    uint8_t full = 0;
    int result = evaluate(static_cast<int8_t>(side_to_move), 0, static_cast<int16_t>(alpha),
                          static_cast<int16_t>(beta), &full);
    if (exact) *exact = full;
    return result;
  }
};

struct Case {
  const char* fen;
  int expected;  // for the side to move
};

TEST_F(EndgameWithPieces, WrongBishopAndRookPawnIsDrawnWhenTheKingGetsInFront) {
  const Case cases[] = {
      // light-squared bishop, h8 dark: the black king on the path or next to it
      {"7k/8/8/8/7P/8/4B3/4K3 w - - 0 1", 10},
      {"7k/8/8/8/7P/8/4B3/4K3 b - - 0 1", -10},
      {"8/8/6k1/8/7P/8/4B3/4K3 w - - 0 1", 10},
      // black with a light-squared bishop and an a-pawn: the white king next to the path
      {"7k/8/8/5b2/p7/8/1K6/8 w - - 0 1", -10},
      {"7k/8/8/5b2/p7/8/1K6/8 b - - 0 1", 10},
      // same-coloured bishop for the defender changes nothing
      {"7k/8/8/8/7P/8/4B3/4K2b w - - 0 1", 10},
      // white's rule: the black king next to the path is enough
      {"8/6B1/1K6/8/Pk6/8/8/8 w - - 0 1", 10},
  };
  for (const Case& c : cases) {
    uint8_t exact = 0;
    EXPECT_EQ(score(c.fen, -9999, 9999, &exact), c.expected) << c.fen;
    EXPECT_EQ(exact, 1) << c.fen;
  }
}

TEST_F(EndgameWithPieces, BlackNeedsTheWhiteKingCloserThanItsOwnToDraw) {
  // The mirror image of the last drawn case above: the white king is next to
  // a4 but so is the black king, so black keeps its winning chances.
  int s = score("8/8/8/pK6/8/1k6/6b1/8 w - - 0 1");
  EXPECT_NE(s, -10);
  EXPECT_LT(s, -200);
}

TEST_F(EndgameWithPieces, RightBishopForTheRookPawnGains200) {
  // Bishop on a7 (dark, like h8) against bishop on a8 (light): neither
  // touches the pawn's path or the kings, so only the rule tells them apart.
  int right = score("8/B7/8/4k3/8/8/7P/3K4 w - - 0 1");
  int wrong = score("B7/8/8/4k3/8/8/7P/3K4 w - - 0 1");
  EXPECT_EQ(right - wrong, 200);
}

TEST_F(EndgameWithPieces, LoneMinorPieceNeverWinsAgainstPawns) {
  const char* drawn[] = {
      "8/p7/8/1K6/8/8/8/N6k w - - 0 1",
      "8/p7/8/1K6/8/8/8/N6k b - - 0 1",
      "8/pp6/8/1K6/8/8/8/N6k w - - 0 1",
      "n6K/8/8/8/1k6/8/P7/8 b - - 0 1",
      "n6K/8/8/8/1k6/8/P7/8 w - - 0 1",
  };
  for (const char* fen : drawn) EXPECT_EQ(score(fen), 0) << fen;
  // Three connected passed pawns outweigh the knight: that score is kept.
  EXPECT_LT(score("8/ppp5/8/1K6/3N4/8/8/7k w - - 0 1"), 0);
  EXPECT_GT(score("8/ppp5/8/1K6/3N4/8/8/7k b - - 0 1"), 0);
}

TEST_F(EndgameWithPieces, OppositeBishopsDrawWhenThePathIsHeld) {
  const Case drawn[] = {
      // the black bishop controls e7 in front of the extra pawn
      {"k4b2/8/8/4P3/8/3B4/4K3/8 w - - 0 1", 10},
      {"k4b2/8/8/4P3/8/3B4/4K3/8 b - - 0 1", -10},
      // the black king stands on the path
      {"8/4k3/8/4P3/8/3B4/4K2b/8 w - - 0 1", 10},
      // rook pawn: the bishop two steps from a7 holds it, and so does the king next to the path
      {"8/8/8/P1b5/8/3B4/4K3/7k w - - 0 1", 10},
      {"8/1k6/8/P7/8/3B4/4K2b/8 w - - 0 1", 10},
      // two pawns, the wrong rook pawn: the king holds a8, the bishop e6
      {"k1b5/8/8/8/P3P3/8/8/2B4K w - - 0 1", 20},
      {"k1b5/8/8/8/P3P3/8/8/2B4K b - - 0 1", -20},
  };
  for (const Case& c : drawn) EXPECT_EQ(score(c.fen), c.expected) << c.fen;

  const char* not_drawn[] = {
      // the black bishop does not reach the path and the king is far
      "k7/8/8/4P3/8/3B4/4K2b/8 w - - 0 1",
      // the bishop next to a7 does not hold a rook pawn
      "1b6/8/8/P7/8/3B4/4K3/7k w - - 0 1",
      // two pawns: the e-pawn's path is free
      "k7/8/8/8/P3P3/8/8/1bB4K w - - 0 1",
  };
  for (const char* fen : not_drawn) {
    int s = score(fen);
    EXPECT_NE(s, 10) << fen;
    EXPECT_NE(s, 20) << fen;
  }
}

TEST_F(EndgameWithPieces, LazyExitOutsideTheWindow) {
  // No passed pawns: the margin is 100 on both sides.
  const char* blocked = "4k3/8/8/4p3/4P3/8/8/R3K3 w - - 0 1";
  uint8_t exact = 1;
  score(blocked, 2000, 2001, &exact);
  EXPECT_EQ(exact, 0);
  score(blocked, -2001, -2000, &exact);
  EXPECT_EQ(exact, 0);
  score(blocked, -9999, 9999, &exact);
  EXPECT_EQ(exact, 1);
  // A passed pawn with more than a queen of pieces on the board: no lazy exit
  // below alpha for the side that has it, one above beta when the other has none.
  const char* passer = "4k2r/8/8/8/8/8/4P3/Q3K3 w - - 0 1";
  score(passer, 3000, 3001, &exact);
  EXPECT_EQ(exact, 1);
  score(passer, -3001, -3000, &exact);
  EXPECT_EQ(exact, 0);
}

// rook_ending_term works on the positional totals gathered before it.
TEST_F(EndgameWithPieces, RookEndingTerm) {
  struct RookCase {
    const char* fen;
    int white_before, black_before;
    int white_after, black_after;
  };
  const RookCase cases[] = {
      // one white pawn against none: the totals shrink to an eighth first
      {"1r3k2/8/3K4/3P4/8/8/8/R7 w - - 0 1", 0, 0, 26, -11},
      {"1r3k2/8/3K4/3P4/8/8/8/R7 w - - 0 1", 80, 40, 36, -6},
      {"1r3k2/8/3K4/3P4/8/8/8/R7 w - - 0 1", -20, 0, 23, -11},
      // the same for black
      {"r7/8/8/8/3p4/3k4/8/1R3K2 b - - 0 1", 0, 0, -11, 26},
      // defending king on the queening square, rook on the sixth rank
      {"3k4/8/7r/8/2KP4/8/8/R7 w - - 0 1", 0, 0, 10, 18},
      // defending king behind the pawn; its rook on the file of the white king
      {"1r6/8/8/2P5/1K6/8/k7/7R w - - 0 1", 0, 0, 20, -31},
      // the white rook cuts the king off five files from the pawn
      {"7r/8/6k1/8/1P6/1K6/8/3R4 w - - 0 1", 0, 0, 105, -1},
  };
  for (const RookCase& c : cases) {
    set(c.fen);
    positional[WHITE] = static_cast<int16_t>(c.white_before);
    positional[BLACK] = static_cast<int16_t>(c.black_before);
    int strong = total_material[WHITE] > total_material[BLACK] ? WHITE : BLACK;
    rook_ending_term(strong, strong ^ 1, piece_list[strong][0], piece_list[strong ^ 1][0]);
    EXPECT_EQ(positional[WHITE], c.white_after) << c.fen;
    EXPECT_EQ(positional[BLACK], c.black_after) << c.fen;
  }
}

TEST_F(EndgameWithPieces, RookEndingWithPawnsOnBothSides) {
  const Case cases[] = {
      // the rook between the black king and the passed a-pawn: 15 per file
      {"8/7p/4k3/P7/8/8/3K3P/1R5r w - - 0 1", 60},
      // and the pawn past the black king's rank
      {"8/7p/P7/4k3/8/8/3K3P/1R5r w - - 0 1", 60 + 20},
  };
  for (const Case& c : cases) {
    score(c.fen);  // leaves the pawn-file flags of the position behind
    positional[WHITE] = positional[BLACK] = 0;
    rook_ending_term(WHITE, BLACK, piece_list[WHITE][0], piece_list[BLACK][0]);
    // black also has the 30 for defending a pawn down
    EXPECT_EQ(positional[WHITE] - (positional[BLACK] - 30), c.expected) << c.fen;
  }
}

TEST_F(EndgameWithPieces, RookAgainstMinorAndPawn) {
  const Case cases[] = {
      {"8/7p/8/5n2/3k4/8/8/R3K3 w - - 0 1", 0 + 10 - 3},  // defending king in the centre
      {"k7/7p/8/5n2/8/8/8/1R2K3 w - - 0 1", 30 + 10 - 7},  // in the corner
      {"r7/8/2k5/8/8/6B1/PK6/8 b - - 0 1", 15 + 10 - 4},   // black rook, white bishop and pawn
  };
  for (const Case& c : cases) {
    set(c.fen);
    positional[WHITE] = 77;
    positional[BLACK] = 77;
    int strong = total_material[WHITE] > total_material[BLACK] ? WHITE : BLACK;
    rook_vs_minor_pawn_term(strong, strong ^ 1, piece_list[strong][0], piece_list[strong ^ 1][0]);
    EXPECT_EQ(positional[strong], c.expected) << c.fen;
    EXPECT_EQ(positional[strong ^ 1], 0) << c.fen;
  }
}

// The endgame stores its positional score only when no rule decided, or when
// a lone minor piece cannot claim a win anyway.
class EndgameScoreTable : public EndgameWithPieces {
 protected:
  void SetUp() override {
    saved_size_ = score_table_size;
    score_table_size = 4096;
    ASSERT_TRUE(allocate_score_table());
  }
  void TearDown() override {
    free_score_table();
    score_table_size = saved_size_;
  }
  uint32_t saved_size_ = 0;
};

TEST_F(EndgameScoreTable, StoresOnlyWhereNoRuleDecided) {
  struct StoreCase {
    const char* fen;
    bool stored;
  };
  const StoreCase cases[] = {
      {"4k3/5b2/8/3p4/8/2N5/3PP3/4K3 w - - 0 1", true},   // knight against bishop: no rule returns
      {"8/ppp5/8/1K6/3N4/8/8/7k w - - 0 1", true},         // lone knight, the pawns stand better
      {"8/p7/8/1K6/8/8/8/N6k w - - 0 1", false},          // lone knight reduced to 0
      {"7k/8/8/8/7P/8/4B3/4K3 w - - 0 1", false},         // wrong bishop
      {"1r3k2/8/3K4/3P4/8/8/8/R7 w - - 0 1", false},      // rook ending
      {"k4b2/8/8/4P3/8/3B4/4K3/8 w - - 0 1", false},      // opposite-coloured bishops
      {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", false},          // no pawns
      {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", false},         // kings and pawns
  };
  for (const StoreCase& c : cases) {
    clear_score_table();
    int first = score(c.fen);
    int16_t cached = 0;
    ASSERT_EQ(probe_score_entry(side_to_move, &cached), c.stored) << c.fen;
    if (!c.stored) continue;
    EXPECT_EQ(cached, positional_at_ply[ply]) << c.fen;
    uint8_t exact = 0;
    EXPECT_EQ(score(c.fen, -9999, 9999, &exact), first) << c.fen;
    EXPECT_EQ(exact, 1) << c.fen;
  }
  // A lazy exit stores nothing either.
  clear_score_table();
  score("4k3/8/8/4p3/4P3/8/8/R3K3 w - - 0 1", 2000, 2001);
  int16_t cached = 0;
  EXPECT_FALSE(probe_score_entry(side_to_move, &cached));
}

}  // namespace
