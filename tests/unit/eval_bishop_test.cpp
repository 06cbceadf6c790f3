#include <gtest/gtest.h>

#include "eval/bishop.h"
#include "piece_term_fixture.h"

namespace {

TEST(BishopTerm, BlockedBishopOnItsHomeSquare) {
  // c1 behind b2 and d2 attacks two squares: 10 + reach -6, square -10.
  prepare_piece_terms("4k3/8/8/8/8/8/1P1P4/2B4K w - - 0 1");
  const TermEffects effects = run_term(bishop_term, sq::C1);
  EXPECT_EQ(effects.value, 10 - 6 - 10);
  EXPECT_EQ(effects.mobility[WHITE], 1 + 2);  // no safe square, two own men
  EXPECT_EQ(effects.safety[WHITE], 0);        // below the fourth rank: not trapped
  EXPECT_EQ(effects.king[BLACK], 7 - 8);      // e8 is seven steps away
  EXPECT_EQ(effects.king[WHITE], 7 - 5);      // h1 is five steps away
}

// Trapped bishops: what the bishop's own colour loses in safety_score.
const TermCase trapped_cases[] = {
    {"white a7 shut in by b6", "2k5/B1p5/1p6/8/8/8/8/7K w - - 0 1", sq::A7, -130},
    {"white a6 on the edge, 6 x 5", "2k5/1p6/B1p5/3p4/4p3/8/4P3/7K w - - 0 1", sq::A6, -30},
    {"white d5 inside, 4 x 4", "4k3/8/2P1P3/3B4/2P1P3/8/8/7K w - - 0 1", sq::D5, -16},
    {"white c1, below the fourth rank", "4k3/8/8/8/8/8/1P1P4/2B4K w - - 0 1", sq::C1, 0},
    {"black a2 shut in by b3", "7k/8/8/8/8/1P6/b1P5/2K5 b - - 0 1", sq::A2, -130},
    {"black e4 inside, 4 x 4", "7k/8/8/3p1p2/4b3/3p1p2/8/K7 b - - 0 1", sq::E4, -16},
};

class BishopTrapped : public ::testing::TestWithParam<TermCase> {};

TEST_P(BishopTrapped, SafetyCost) {
  const TermCase& c = GetParam();
  prepare_piece_terms(c.fen);
  const int colour = color_board[c.square];
  const TermEffects effects = run_term(bishop_term, c.square);
  EXPECT_EQ(safe_mobility[c.square], 0);
  EXPECT_EQ(effects.safety[colour], c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BishopTrapped, ::testing::ValuesIn(trapped_cases));

// Bad bishops: the whole value, 10 + reach + defence + square value - 2 x pawns
// on the bishop's colour x square weight when the centre pawns block it.
const TermCase bad_bishop_cases[] = {
    // d4 and e5 with four more dark pawns (6): weight 1 on c1, 2 on d2
    {"white c1, d4 and e5", "k7/8/8/4P3/3P4/2P3P1/5P1P/2B4K w - - 0 1", sq::C1, 15 - 12 - 10},
    {"white d2, d4 and e5", "k7/8/8/4P3/3P4/2P3P1/3B1P1P/7K w - - 0 1", sq::D2, 15 - 24 + 5},
    {"white c1, d4 alone", "k7/8/8/8/3P4/8/8/2B4K w - - 0 1", sq::C1, 15 - 10},
    {"white c1, d4 and e3", "k7/8/8/8/3P4/4P3/8/2B4K w - - 0 1", sq::C1, 9 - 4 - 10},
    {"white f4, d4 and e3 spare it", "k7/8/8/8/3P1B2/4P3/8/7K w - - 0 1", sq::F4, 17 + 2 + 10},
    // light: e4 and d5, light pawns = 3 pawns - 1 dark
    {"white f1, e4 and d5", "k7/8/8/3P4/4P3/8/1P6/5B1K w - - 0 1", sq::F1, 15 - 4 - 10},
    // black squares are white's turned by 180 degrees
    {"black f8, e5 and d6", "5b1k/8/3p4/4p3/8/8/8/K7 b - - 0 1", sq::F8, 9 - 4 - 10},
    {"black c5, e5 and d6 spare it", "7k/8/3p4/2b1p3/8/8/8/K7 b - - 0 1", sq::C5, 17 + 2 + 10},
    {"black c8, d5 and e4", "2b4k/8/8/3p4/4p3/8/8/K7 b - - 0 1", sq::C8, 15 - 4 - 10},
};

class BadBishop : public ::testing::TestWithParam<TermCase> {};

TEST_P(BadBishop, Value) {
  const TermCase& c = GetParam();
  prepare_piece_terms(c.fen);
  EXPECT_EQ(bishop_term(c.square), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadBishop, ::testing::ValuesIn(bad_bishop_cases));

TEST(BishopTerm, SquareColourFlagsComeWithTheBadBishopWeight) {
  // c1 (dark, weight 1) and e2 (light, weight 2) set their flags; white's
  // f5 and black's c4 have weight 0, so those bishops set none.
  prepare_piece_terms("k7/8/8/5B2/2b5/8/4B3/2B4K w - - 0 1");
  bishop_term(sq::F5);
  bishop_term(sq::C4);
  EXPECT_EQ(light_bishop[WHITE] | dark_bishop[WHITE] | light_bishop[BLACK] | dark_bishop[BLACK], 0);
  bishop_term(sq::C1);
  EXPECT_EQ(dark_bishop[WHITE], 1);
  EXPECT_EQ(light_bishop[WHITE], 0);
  bishop_term(sq::E2);
  EXPECT_EQ(light_bishop[WHITE], 1);
  reset_piece_term_scratch();
  EXPECT_EQ(light_bishop[WHITE] | dark_bishop[WHITE], 0);
}

}  // namespace
