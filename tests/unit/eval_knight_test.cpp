#include <gtest/gtest.h>

#include "eval/knight.h"
#include "piece_term_fixture.h"

namespace {

// Outposts: the value knight_term returns, which holds the outpost bonus,
// the square value and the defence bonus (no pins in these positions).
const TermCase outpost_cases[] = {
    // e5 behind d4, no black pawn can reach e5, e6 or e7, one white rook and
    // no white e-pawn: 2 x 1 rook + 8 x 4 + square 15 + pawn defence 2.
    {"white e5 outpost", "6k1/p6p/8/4N3/3P4/8/8/R5K1 w - - 0 1", sq::E5, 51},
    {"white e5 outpost, own e-pawn", "6k1/p6p/8/4N3/3P4/8/4P3/R5K1 w - - 0 1", sq::E5, 49},
    // a black pawn on d7 hits e6: only 2 x 4
    {"white e5, square in front hit", "6k1/p2p3p/8/4N3/3P4/8/8/R5K1 w - - 0 1", sq::E5, 25},
    {"white e5 attacked by a pawn", "6k1/p6p/5p2/4N3/3P4/8/8/R5K1 w - - 0 1", sq::E5, 17},
    // a bishop instead of a pawn: 3 x 4, and 1 for a piece defender
    {"white e5 held by a bishop", "6k1/p6p/8/4N3/8/2B5/8/R5K1 w - - 0 1", sq::E5, 28},
    {"white e5 held by a rook only", "6k1/p6p/8/4N3/8/8/8/4R1K1 w - - 0 1", sq::E5, 16},
    // d4 lies below f4, so a pawn hitting d6 (two in front) spoils it
    {"white d4, c7 pawn hits d6", "6k1/2p4p/8/8/3N4/2P5/8/R5K1 w - - 0 1", sq::D4, 13},
    {"white d4 outpost", "6k1/7p/8/8/3N4/2P5/8/R5K1 w - - 0 1", sq::D4, 39},
    {"white d4, two pawn defenders", "6k1/7p/8/8/3N4/2P1P3/8/R5K1 w - - 0 1", sq::D4, 63},
    // black: the mirror positions
    {"black e4 outpost", "r5k1/8/8/3p4/4n3/8/P6P/6K1 b - - 0 1", sq::E4, 51},
    {"black d5, c2 pawn hits d3", "r5k1/8/2p5/3n4/8/8/2P4P/6K1 b - - 0 1", sq::D5, 13},
    {"black d5 outpost", "r5k1/8/2p5/3n4/8/8/7P/6K1 b - - 0 1", sq::D5, 39},
};

class KnightOutpost : public ::testing::TestWithParam<TermCase> {};

TEST_P(KnightOutpost, Value) {
  const TermCase& c = GetParam();
  prepare_piece_terms(c.fen);
  EXPECT_EQ(knight_term(c.square), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, KnightOutpost, ::testing::ValuesIn(outpost_cases));

// Trapped knights: what the knight's own colour loses in safety_score.
const TermCase trapped_cases[] = {
    {"white h8, corner", "4k2N/7p/8/8/8/8/8/4K3 w - - 0 1", sq::H8, -130},
    {"white a7, edge 15 x 6", "8/N2k4/p7/8/8/8/8/4K3 w - - 0 1", sq::A7, -90},
    {"white e6, inside 10 x 5", "1b2k2b/2p3p1/1p2N2p/4p3/8/8/8/7K w - - 0 1", sq::E6, -50},
    {"white b7 outpost knight is not trapped", "4k3/1N2p3/Pp6/8/8/8/8/4K3 w - - 0 1", sq::B7, 0},
    {"white b7 without the pawn, 10 x 6", "4k3/1N2p3/1p6/8/8/8/8/4K3 w - - 0 1", sq::B7, -60},
    {"white a1, below the fourth rank", "4k3/8/8/8/2p5/3p4/8/N3K3 w - - 0 1", sq::A1, 0},
    {"black h1, corner", "4k3/8/8/8/8/8/7P/4K2n b - - 0 1", sq::H1, -130},
    {"black a2, edge 15 x 6", "4k3/8/8/8/8/P7/n2K4/8 b - - 0 1", sq::A2, -90},
};

class KnightTrapped : public ::testing::TestWithParam<TermCase> {};

TEST_P(KnightTrapped, SafetyCost) {
  const TermCase& c = GetParam();
  prepare_piece_terms(c.fen);
  const int colour = color_board[c.square];
  const TermEffects effects = run_term(knight_term, c.square);
  EXPECT_EQ(effects.safety[colour], c.expected);
  EXPECT_EQ(effects.safety[colour ^ 1], 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, KnightTrapped, ::testing::ValuesIn(trapped_cases));

TEST(KnightTerm, MobilityCountsSafeSquaresTwiceAndDefendedMen) {
  // e5: d7, c6, c4, g4, d3, f3 are safe; f7 is held by the king, g6 by a pawn.
  prepare_piece_terms("6k1/p6p/8/4N3/3P4/8/8/R5K1 w - - 0 1");
  const TermEffects effects = run_term(knight_term, sq::E5);
  EXPECT_EQ(safe_mobility[sq::E5], 6);
  EXPECT_EQ(free_mobility[sq::E5], 0);
  EXPECT_EQ(effects.mobility[WHITE], 1 + 2 * 6);
  EXPECT_EQ(effects.mobility[BLACK], 0);
}

TEST(KnightTerm, KingTropism) {
  struct Case {
    const char* fen;
    int square, enemy_king, own_king;
  };
  const Case cases[] = {
      {"7k/6N1/8/8/8/8/8/K7 w - - 0 1", sq::G7, -9, 1},  // next to the black king
      {"k6N/8/8/8/8/8/8/K7 w - - 0 1", sq::H8, -3, 0},   // seven steps from both
      {"6k1/p6p/8/4N3/3P4/8/8/R5K1 w - - 0 1", sq::E5, -7, 3},
      {"r5k1/8/8/3p4/4n3/8/P6P/6K1 b - - 0 1", sq::E4, -7, 3},
  };
  for (const Case& c : cases) {
    prepare_piece_terms(c.fen);
    const int colour = color_board[c.square];
    const TermEffects effects = run_term(knight_term, c.square);
    EXPECT_EQ(effects.king[colour ^ 1], c.enemy_king) << c.fen;
    EXPECT_EQ(effects.king[colour], c.own_king) << c.fen;
  }
}

TEST(EndgameKnightTerm, MobilityAndTrappedKnight) {
  const TermCase cases[] = {
      // e1: c2, d3, f3 safe and the g2 pawn defended: square -5 + 1 + 4 x 3
      {"white e1, three safe squares", "k7/8/8/8/8/8/6P1/4N2K w - - 0 1", sq::E1, 8},
      {"black e8, three safe squares", "4n2k/6p1/8/8/8/8/8/K7 b - - 0 1", sq::E8, 8},
      // a8 with b6 and c7 covered: -15 - 130 + square -35
      {"white a8, trapped in the corner", "N2k4/p7/8/8/8/8/8/7K w - - 0 1", sq::A8, -180},
      // a7 with b5, c6, c8 covered: -15 + square -35
      {"white a7, trapped on the edge", "8/N2k4/p7/8/8/8/8/4K3 w - - 0 1", sq::A7, -50},
  };
  for (const TermCase& c : cases) {
    prepare_piece_terms(c.fen);
    const TermEffects effects = run_term(endgame_knight_term, c.square);
    EXPECT_EQ(effects.value, c.expected) << c.label;
    EXPECT_EQ(effects.mobility[WHITE] | effects.mobility[BLACK] | effects.safety[WHITE] | effects.safety[BLACK] |
                  effects.king[WHITE] | effects.king[BLACK],
              0)
        << c.label << ": the endgame term touches no accumulator";
  }
}

}  // namespace
