#include <gtest/gtest.h>

#include "eval/rook.h"
#include "piece_term_fixture.h"

namespace {

// Open file against the king: the rook's value and what it adds to the
// king_safety of both colours.
TEST(RookTerm, OpenFileAndKingFileAttack) {
  struct Case {
    const char* label;
    const char* fen;
    int square, value, enemy_king, own_king;
  };
  const Case cases[] = {
      // e2 on the open e-file, black king on e8: square 6 + 15. Queen and
      // rook make two pieces; kings one file apart: k = 2 + 4, twice.
      {"kings close", "4k3/8/8/8/7Q/8/4R3/3K4 w - - 0 1", sq::E2, 21, -12, 5 - 1},
      {"kings far apart", "4k3/8/8/8/7Q/8/4R3/K7 w - - 0 1", sq::E2, 21, -16, 5 - 4},
      {"no queen, no file attack", "4k3/8/8/8/7B/8/4R3/3K4 w - - 0 1", sq::E2, 21, 0, 5 - 1},
      // the king beside the file: k = 2 (no pawn) + 2, and only 10 for the file
      {"king beside the file", "3k4/8/8/8/7Q/8/4R3/3K4 w - - 0 1", sq::E2, 16, -8, 5 - 1},
      {"black, kings close", "3k4/4r3/8/7q/8/8/8/4K3 b - - 0 1", sq::E7, 21, -12, 5 - 1},
  };
  for (const Case& c : cases) {
    prepare_piece_terms(c.fen);
    const int colour = color_board[c.square];
    const TermEffects effects = run_term(rook_term, c.square);
    EXPECT_EQ(effects.value, c.value) << c.label;
    EXPECT_EQ(effects.king[colour ^ 1], c.enemy_king) << c.label;
    EXPECT_EQ(effects.king[colour], c.own_king) << c.label;
  }
}

TEST(RookTerm, DoubledRooksOnTheOpenFile) {
  // The driver visits d2 before d1. Each gains 3 for the other rook's
  // defence and 10 for the open file; the second gains 8 for the doubling,
  // the black king standing on the next file.
  prepare_piece_terms("4k3/8/8/8/8/8/3R4/3R2K1 w - - 0 1");
  EXPECT_EQ(rook_term(sq::D2), 6 + 3 + 10);
  EXPECT_EQ(first_rook_file[WHITE], 3);
  EXPECT_EQ(rook_term(sq::D1), 6 + 3 + 10 + 8);
  // A new evaluation forgets the file: d1 is the first rook again.
  reset_piece_term_scratch();
  EXPECT_EQ(rook_term(sq::D1), 6 + 3 + 10);

  // Far from the enemy king, with no pawn on the file, doubling adds nothing.
  prepare_piece_terms("7k/8/8/8/8/8/R7/R5K1 w - - 0 1");
  EXPECT_EQ(rook_term(sq::A2), -9 + 3 + 10);
  EXPECT_EQ(rook_term(sq::A1), 1 + 3 + 10);
}

TEST(RookTerm, SeventhRank) {
  struct Case {
    const char* fen;
    int first, second;
  };
  // Square 6 or 4, 3 for the defence by the other rook, 10 for the open
  // file; 20 for the first rook on the seventh, 70 for the second.
  const Case cases[] = {
      {"6k1/2R1R3/8/8/8/8/8/6K1 w - - 0 1", sq::E7, sq::C7},
      {"6k1/8/8/8/8/8/2r1r3/6K1 b - - 0 1", sq::E2, sq::C2},
  };
  for (const Case& c : cases) {
    prepare_piece_terms(c.fen);
    const int colour = color_board[c.first];
    EXPECT_EQ(rook_term(c.first), 6 + 3 + 10 + 20) << c.fen;
    EXPECT_EQ(rook_term(c.second), 4 + 3 + 10 + 70) << c.fen;
    EXPECT_EQ(rooks_on_seventh[colour], 2) << c.fen;
  }
  // With the enemy king off its last two ranks the seventh gives nothing.
  prepare_piece_terms("8/2R5/8/6k1/8/8/8/6K1 w - - 0 1");
  EXPECT_EQ(rook_term(sq::C7), 4 + 10);
  EXPECT_EQ(rooks_on_seventh[WHITE], 0);
}

// Pawns on the rook's file: the whole value of rook_term.
const TermCase file_cases[] = {
    // d1 behind its own d3 (not passed, not hit by a black pawn): square 6 - 4
    {"behind own pawn on d3", "k7/3p4/2p5/8/8/3P4/8/3R3K w - - 0 1", sq::D1, 2},
    {"behind own pawn, nothing to contest", "k7/8/3p4/8/8/3P4/8/3R3K w - - 0 1", sq::D1, 6 - 4 - 5},
    {"behind own pawn hit by e4", "k7/8/3p4/8/4p3/3P4/8/3R3K w - - 0 1", sq::D1, 6},
    {"black behind own pawn on d6", "3r3k/8/3p4/8/8/2P5/3P4/K7 b - - 0 1", sq::D8, 2},
    {"behind own passer", "k7/8/8/3P4/8/8/8/3R3K w - - 0 1", sq::D1, 6 + 14},
    {"in front of own passer", "k7/8/3R4/3P4/8/8/8/7K w - - 0 1", sq::D6, 6 + 8},
    {"in front of black passer", "7k/8/8/8/8/p7/8/R6K w - - 0 1", sq::A1, 1 + 8},
    {"behind black passer", "7k/8/R7/8/8/p7/8/7K w - - 0 1", sq::A6, 0 + 10},
    // isolated and insecure d6, attacked by the rook: 5 + 4 + 4
    {"against a weak pawn", "7k/8/3p4/8/8/8/4P3/3R2K1 w - - 0 1", sq::D1, 6 + 13},
    {"against a defended pawn", "7k/2p5/3p4/8/8/8/4P3/3R2K1 w - - 0 1", sq::D1, 6 + 2},
};

class RookFile : public ::testing::TestWithParam<TermCase> {};

TEST_P(RookFile, Value) {
  const TermCase& c = GetParam();
  prepare_piece_terms(c.fen);
  EXPECT_EQ(rook_term(c.square), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RookFile, ::testing::ValuesIn(file_cases));

TEST(RookTerm, LowMobilityOnTheRookFileOnlyAfterTheOpening) {
  // a1 in the initial position: square 1, behind a2 (-4), no safe square
  // but game_phase 0. Without queens the phase is 1 and it costs 14.
  prepare_piece_terms("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(rook_term(sq::A1), 1 - 4);
  prepare_piece_terms("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1");
  EXPECT_EQ(rook_term(sq::A1), 1 - 4 - 14);
}

TEST(RookTerm, DefendedEnemyPiecesBelowARookAreNotSafe) {
  // a4 holds a black knight defended by b5: the rook does not count it.
  // Safe: a2, a3 and b1..g1; the king on h1 is defended.
  prepare_piece_terms("k7/8/8/1p6/n7/8/8/R6K w - - 0 1");
  EXPECT_EQ(run_term(rook_term, sq::A1).mobility[WHITE], 1 + 2 * 8);
  // A black rook there is always a safe target, though it takes a2 and a3.
  prepare_piece_terms("k7/8/8/1p6/r7/8/8/R6K w - - 0 1");
  EXPECT_EQ(run_term(rook_term, sq::A1).mobility[WHITE], 1 + 2 * 7);
}

TEST(EndgameRookTerm, Value) {
  const TermCase cases[] = {
      // a3: only a4 is safe, a2 behind it is its own pawn: 5 x (1 - 4)
      {"one safe square", "7k/8/1p6/p7/8/RN6/P7/7K w - - 0 1", sq::A3, -15},
      // d1: 13 safe squares and the king defended, 3 for the open file
      {"open file", "k7/8/8/8/8/8/8/3R3K w - - 0 1", sq::D1, 1 + 26 + 3},
      {"black, open file", "3r3k/8/8/8/8/8/8/K7 b - - 0 1", sq::D8, 1 + 26 + 3},
      {"behind own passer", "k7/8/8/3P4/8/8/8/3R3K w - - 0 1", sq::D1, 2 + 18 + 14},
      // behind d3 with six pawns: -4 for the pawn, 4 x (5 - 6)
      {"behind own pawn, six pawns", "k7/3p4/2p5/8/8/3P4/PPP2PP1/3R3K w - - 0 1", sq::D1, 2 + 14 - 4 - 4},
  };
  for (const TermCase& c : cases) {
    prepare_piece_terms(c.fen);
    EXPECT_EQ(endgame_rook_term(c.square), c.expected) << c.label;
  }
}

}  // namespace
