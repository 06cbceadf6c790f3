// The analysis tools' modules: the judgement of a move from its winning
// chances, the PGN reader's notes and the EPD reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "annotation.h"
#include "board/position.h"
#include "epd_reader.h"
#include "pgn_reader.h"

namespace {

Evaluation pawns(int centipawns) { return Evaluation{false, centipawns, 0}; }
Evaluation mate_in(int moves) { return Evaluation{true, 0, moves}; }

TEST(Annotation, WinningChancesFollowTheLogisticModelWithinTheCeiling) {
  EXPECT_DOUBLE_EQ(winning_chances(pawns(0)), 0);
  EXPECT_NEAR(winning_chances(pawns(100)), 0.1820, 1e-4);
  EXPECT_NEAR(winning_chances(pawns(-300)), -0.5023, 1e-4);
  EXPECT_DOUBLE_EQ(winning_chances(pawns(1000)), winning_chances(pawns(5000)));  // clamped
  EXPECT_EQ(winning_chances(mate_in(3)), 1);
  EXPECT_EQ(winning_chances(mate_in(-1)), -1);
}

TEST(Annotation, JudgementsComeFromTheMoversDropInWinningChances) {
  struct Case {
    Evaluation before, after;
    int mover;
    Judgement expected;
  };
  const Case cases[] = {
      {pawns(20), pawns(0), WHITE, Judgement::none},
      {pawns(50), pawns(-10), WHITE, Judgement::inaccuracy},   // drop 0.11
      {pawns(50), pawns(-70), WHITE, Judgement::mistake},      // drop 0.22
      {pawns(50), pawns(-150), WHITE, Judgement::blunder},     // drop 0.36
      {pawns(-50), pawns(150), BLACK, Judgement::blunder},     // Black's view
      {pawns(50), pawns(-150), BLACK, Judgement::none},        // Black gained
      {pawns(1500), pawns(1000), WHITE, Judgement::none},      // both beyond the ceiling
      {pawns(30), mate_in(-2), WHITE, Judgement::blunder},     // lets a mate in
      {pawns(-800), mate_in(-2), WHITE, Judgement::mistake},   // ... already lost by 8 pawns
      {pawns(-1200), mate_in(-2), WHITE, Judgement::inaccuracy},
      {mate_in(2), pawns(300), WHITE, Judgement::blunder},     // loses its own mate
      {mate_in(2), pawns(800), WHITE, Judgement::mistake},
      {mate_in(2), pawns(1200), WHITE, Judgement::inaccuracy},
      {mate_in(-3), mate_in(2), BLACK, Judgement::blunder},    // Black's mate becomes White's
      {mate_in(2), mate_in(4), WHITE, Judgement::none},        // a mate delayed is no mistake
      {mate_in(-3), pawns(-900), WHITE, Judgement::none},      // White escapes a mate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(evaluation_text(c.before) + " -> " + evaluation_text(c.after) + (c.mover == WHITE ? " by White" : " by Black"));
    EXPECT_EQ(judge_move(c.before, c.after, c.mover), c.expected);
  }
  EXPECT_EQ(judgement_nag(Judgement::inaccuracy), 6);
  EXPECT_EQ(judgement_nag(Judgement::mistake), 2);
  EXPECT_EQ(judgement_nag(Judgement::blunder), 4);
}

TEST(Annotation, EvaluationsAreWrittenInPawnsOrAsMates) {
  EXPECT_EQ(evaluation_text(pawns(23)), "0.23");
  EXPECT_EQ(evaluation_text(pawns(-150)), "-1.50");
  EXPECT_EQ(evaluation_text(mate_in(4)), "#4");
  EXPECT_EQ(evaluation_text(mate_in(-4)), "#-4");
}

TEST(PgnReader, KeepsCommentsNagsGlyphsAndVariationsWithTheirMoves) {
  PgnReader reader(
      "[Event \"e\"]\n\n{before} 1. e4 {A [%clk 0:05:00]} e5!? 2. Nf3 $1 ; rest of line\n"
      "Nc6 (2... d6 {Philidor} (2... f5?)) 3. Bb5?? 1-0\n");
  PgnGame game;
  ASSERT_TRUE(reader.next(&game));
  EXPECT_EQ(game.error, "");
  ASSERT_EQ(game.moves, (std::vector<std::string>{"e4", "e5", "Nf3", "Nc6", "Bb5"}));
  ASSERT_EQ(game.notes.size(), 6u);
  EXPECT_EQ(game.notes[0].comments, (std::vector<std::string>{"before"}));
  EXPECT_EQ(game.notes[1].comments, (std::vector<std::string>{"A [%clk 0:05:00]"}));
  EXPECT_EQ(game.notes[2].nags, (std::vector<int>{5}));
  EXPECT_EQ(game.notes[3].nags, (std::vector<int>{1}));
  EXPECT_EQ(game.notes[3].comments, (std::vector<std::string>{"rest of line"}));
  EXPECT_EQ(game.notes[4].variations, (std::vector<std::string>{"(2... d6 {Philidor} (2... f5?))"}));
  EXPECT_EQ(game.notes[5].nags, (std::vector<int>{4}));
  EXPECT_EQ(game.termination, "1-0");
}

TEST(EpdReader, ReadsBestAndAvoidMovesIdAndCommentAndToleratesAMissingSemicolon) {
  EpdPosition p;
  std::string error;
  ASSERT_TRUE(read_epd_line("3r2k1/p2r1p1p/1p2p1p1/q4n2/3P4/PQ5P/1P1RNPP1/3R2K1 b - - bm Nxd4 id \"position 02\";", &p,
                            &error));
  EXPECT_EQ(p.fen, "3r2k1/p2r1p1p/1p2p1p1/q4n2/3P4/PQ5P/1P1RNPP1/3R2K1 b - -");
  EXPECT_EQ(p.best, (std::vector<std::string>{"Nxd4"}));
  EXPECT_EQ(p.id, "position 02");
  ASSERT_TRUE(read_epd_line("8/8/8/8/8/8/8/K1k5 w - - am Kb1 Ka2; bm e1e2; c0 \"a; b\"; id x;", &p, &error));
  EXPECT_EQ(p.avoid, (std::vector<std::string>{"Kb1", "Ka2"}));
  EXPECT_EQ(p.best, (std::vector<std::string>{"e1e2"}));
  EXPECT_EQ(p.comment, "a; b");
  EXPECT_EQ(p.id, "x");
  EXPECT_FALSE(read_epd_line("# a comment", &p, &error));
  EXPECT_EQ(error, "");
  EXPECT_FALSE(read_epd_line("8/8/8 w", &p, &error));
  EXPECT_NE(error, "");
  EXPECT_FALSE(read_epd_line("8/8/8/8/8/8/8/K1k5 w - - id \"no moves\";", &p, &error));
  EXPECT_NE(error, "");
}

}  // namespace
