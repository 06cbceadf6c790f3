#include <gtest/gtest.h>

#include "eval/queen.h"
#include "eval/rook.h"
#include "piece_term_fixture.h"

namespace {

TEST(QueenTerm, HomeSquareAtTheStart) {
  // d1 has no safe square but stands on the first rank: no low-mobility
  // cost. Five own men defended, half of that truncated.
  prepare_piece_terms("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const TermEffects effects = run_term(queen_term, sq::D1);
  EXPECT_EQ(effects.value, 0);
  EXPECT_EQ(effects.mobility[WHITE], 5 / 2);
  EXPECT_EQ(effects.king[BLACK], 3 * 7 - 22);
  EXPECT_EQ(effects.king[WHITE], 9 - 1);
}

TEST(QueenTerm, LowMobility) {
  const TermCase cases[] = {
      // one safe square (h4): 3 x (1 - 4), twice; square value 0
      {"white h5", "k7/8/6PP/6PQ/6P1/7P/8/K7 w - - 0 1", sq::H5, -18},
      {"black h4", "k7/8/7p/6p1/6pq/6pp/8/K7 b - - 0 1", sq::H4, -18},
      // three safe squares (h4, h3, h2; h1 holds the king): 3 x (3 - 4) once
      {"white h5, three safe squares", "k7/8/6PP/6PQ/6P1/8/8/7K w - - 0 1", sq::H5, -3},
      // the black queen on its second rank counts as white's on the first
      {"black d8 at the start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", sq::D8, 0},
  };
  for (const TermCase& c : cases) {
    prepare_piece_terms(c.fen);
    EXPECT_EQ(queen_term(c.square), c.expected) << c.label;
  }
}

TEST(QueenTerm, KingTropism) {
  struct Case {
    const char* fen;
    int square, enemy_king, own_king;
  };
  const Case cases[] = {
      {"7k/6Q1/8/8/8/8/8/K7 w - - 0 1", sq::G7, 3 - 22 - 5, 9 - 6},  // next to the king
      {"7k/8/5Q2/8/8/8/8/K7 w - - 0 1", sq::F6, 6 - 22 - 5, 9 - 5},  // two steps
      {"7k/8/8/4Q3/8/8/8/K7 w - - 0 1", sq::E5, 9 - 22, 9 - 4},      // three steps
      {"k6Q/8/8/8/8/8/8/K7 w - - 0 1", sq::H8, 21 - 22, 9 - 7},      // seven steps
      {"k7/8/8/8/8/8/6q1/7K b - - 0 1", sq::G2, 3 - 22 - 5, 9 - 6},
  };
  for (const Case& c : cases) {
    prepare_piece_terms(c.fen);
    const int colour = color_board[c.square];
    const TermEffects effects = run_term(queen_term, c.square);
    EXPECT_EQ(effects.king[colour ^ 1], c.enemy_king) << c.fen;
    EXPECT_EQ(effects.king[colour], c.own_king) << c.fen;
  }
}

TEST(QueenTerm, SeventhRankBesideACountedRook) {
  struct Case {
    const char* fen;
    int rook, queen;
  };
  const Case cases[] = {
      {"6k1/2QR4/8/8/8/8/8/6K1 w - - 0 1", sq::D7, sq::C7},
      {"6k1/8/8/8/8/8/2qr4/6K1 b - - 0 1", sq::D2, sq::C2},
  };
  for (const Case& c : cases) {
    // the queen before the rook: no rook counted yet, square value 4 only
    prepare_piece_terms(c.fen);
    EXPECT_EQ(queen_term(c.queen), 4) << c.fen;
    // the rook first, as when it stands later in the piece list
    rook_term(c.rook);
    EXPECT_EQ(queen_term(c.queen), 4 + 20) << c.fen;
    // a new evaluation starts with no rook counted
    reset_piece_term_scratch();
    EXPECT_EQ(queen_term(c.queen), 4) << c.fen;
  }
}

}  // namespace
