// Passed pawns: the rule of the square, the score with pieces, the pawn
// ending with its runaway outputs, and the colour mirror.
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "eval/passed_pawns.h"
#include "eval/pawn_structure.h"
#include "eval/attack_map.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "search/search.h"
#include "test_support.h"

namespace {

using test_support::colour_flipped;
using test_support::FlippedCastling;
using test_support::FlippedSide;

// Squares by name, a1 = 0.
constexpr int sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

class PassedPawns : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(allocate_pawn_table()); }
  static void TearDownTestSuite() { free_pawn_table(); }
  void SetUp() override {
    clear_pawn_table();
    engine_side = WHITE;
  }

  static void setup(const std::string& fen) {
    const char* error = "";
    ASSERT_TRUE(set_position_from_fen(fen.c_str(), &error)) << fen << ": " << error;
  }
  // What evaluate does before the passed-pawn terms, for the side to move.
  static void prepare(const std::string& fen) {
    setup(fen);
    const int mover = side_to_move;
    passer_score[WHITE] = passer_score[BLACK] = 0;
    runaway_moves[WHITE] = runaway_moves[BLACK] = NO_RUNAWAY;
    update_game_phase();
    evaluate_pawn_structure();
    positional[WHITE] = positional[BLACK] = 0;  // only the passed-pawn terms are looked at
    map_all_attacks(mover);
  }
};

TEST_F(PassedPawns, KingCatchesPawn) {
  struct Case {
    const char* fen;
    const char* pawn;
    int colour, mover, expected;
  };
  const Case cases[] = {
      // the black king ahead of e5 and within reach of e8
      {"8/4k3/8/4P3/8/8/8/7K w - - 0 1", "e5", WHITE, WHITE, 1},
      {"8/8/8/4P3/8/8/8/k6K w - - 0 1", "e5", WHITE, WHITE, 0},  // the king is behind
      // black pawn e4: with the other side to move the king may stand one rank behind
      {"k7/8/8/8/3Kp3/8/8/8 w - - 0 1", "e4", BLACK, WHITE, 1},
      {"k7/8/3K4/8/4p3/8/8/8 w - - 0 1", "e4", BLACK, WHITE, 0},
      // a2 counts as a3: g3 is one step too far from a8, f3 is not
      {"8/8/8/8/8/6k1/P7/7K w - - 0 1", "a2", WHITE, WHITE, 0},
      {"8/8/8/8/8/5k2/P7/7K w - - 0 1", "a2", WHITE, WHITE, 1},
      // own king beside the pawn and nearer the queening square
      {"8/3K4/6k1/8/4P3/8/8/8 w - - 0 1", "e4", WHITE, WHITE, 0},
      {"8/3K4/6k1/8/4P3/8/8/8 b - - 0 1", "e4", WHITE, BLACK, 1},
      {"5k2/8/3K4/8/4P3/8/8/8 w - - 0 1", "e4", WHITE, WHITE, 1},  // the enemy king is nearer
      // rook file: an equal race goes to the defender
      {"2k5/8/1K6/P7/8/8/8/8 w - - 0 1", "a5", WHITE, WHITE, 1},
      {"1K6/8/2k5/P7/8/8/8/8 w - - 0 1", "a5", WHITE, WHITE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    setup(c.fen);
    EXPECT_EQ(king_catches_pawn(c.colour, sq(c.pawn), c.mover), c.expected);
    // the same race with colours exchanged
    setup(colour_flipped(c.fen, FlippedSide::exchanged, FlippedCastling::dropped));
    EXPECT_EQ(king_catches_pawn(c.colour ^ 1, sq(c.pawn) ^ 56, c.mover ^ 1), c.expected);
  }
}

// Middle game: only the rank, the doubled and engine-side terms, men ahead on
// the file, protection and connection count; the king is not looked at.
TEST_F(PassedPawns, WithManyPieces) {
  struct Case {
    const char* name;
    const char* fen;
    int engine, white_score;
  };
  const Case cases[] = {
      // d6 and e6: 72 + 35 + 125, and 72; the white king on c7 earns nothing here
      {"connected", "rnb2rk1/2K5/3PP3/q7/8/8/8/RNBQ1BNR w - - 0 1", WHITE, 304},
      // against the engine: 12 per rank for each pawn and 5 per rank for the pair
      {"connected, engine black", "rnb2rk1/2K5/3PP3/q7/8/8/8/RNBQ1BNR w - - 0 1", BLACK, 304 + 120 + 50},
      // the knight on d7 stands in the way: 56 - 28
      {"man ahead", "r1bqkb1r/pp1n1ppp/8/3P4/8/8/PP3PPP/RNBQKBNR w - - 0 1", WHITE, 28},
      {"way clear", "rnb1kb1r/pp3ppp/8/3P4/8/8/PP3PPP/RNBQKBNR w - - 0 1", WHITE, 56},
      // c4 protects d5: 56 + 20
      {"protected", "rnb1kb1r/pp3ppp/8/3P4/2P5/8/PP3PPP/RNBQKBNR w - - 0 1", WHITE, 76},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine_side = uint8_t(c.engine);
    prepare(c.fen);
    ASSERT_LE(game_phase, 1);
    evaluate_passed_pawns(side_to_move);
    EXPECT_EQ(passer_score[WHITE], c.white_score);
    EXPECT_EQ(passer_score[BLACK], 0);
  }
}

TEST_F(PassedPawns, BlockedPasserGetsNoKingSupport) {
  // d5 with the white king beside its stop square, against a lone knight.
  // Knight on a1: 56 + 14 + 29 - 6 + 16 (queening square) + 18 (free path)
  // + 75 + 56 (runaway) + 16 (enemy material) + 15 (king beside the stop square).
  prepare("7k/8/2K5/3P4/8/8/8/n7 w - - 0 1");
  ASSERT_EQ(game_phase, 3);
  evaluate_passed_pawns(WHITE);
  EXPECT_EQ(passer_score[WHITE], 289);
  // Knight on d6: 56 + 14 + 29 - 6 - 28 (blocked) + 16, nothing for the king.
  prepare("7k/8/2Kn4/3P4/8/8/8/8 w - - 0 1");
  evaluate_passed_pawns(WHITE);
  EXPECT_EQ(passer_score[WHITE], 81);
}

TEST_F(PassedPawns, OutsidePasserWithPieces) {
  // a5 is passed, on the a-file, left of all black pawns: + 48 against one piece
  prepare("4k3/4pp2/8/P7/8/8/4PP2/4K2n w - - 0 1");
  const int alone = passer_score_of(WHITE, WHITE);
  evaluate_passed_pawns(WHITE);
  EXPECT_EQ(passer_score[WHITE], alone + 48);
  // a black pawn behind it on the a-file: a5 is still passed, but no longer outside
  prepare("4k3/4pp2/8/P7/8/p7/4PP2/4K2n w - - 0 1");
  ASSERT_TRUE(pawn_file_info[WHITE][0] & PF_PASSED);
  evaluate_passed_pawns(WHITE);
  EXPECT_EQ(passer_score[WHITE], passer_score_of(WHITE, WHITE));
}

TEST_F(PassedPawns, PawnEnding) {
  // d4: 2 x 32, 8 x (4 - 5) for the kings' taxi distances to d5; the black king catches it
  prepare("4k3/pp6/8/8/3P4/8/P7/4K3 w - - 0 1");
  evaluate_pawn_ending_passers(WHITE);
  EXPECT_EQ(positional[WHITE], 56);
  EXPECT_EQ(positional[BLACK], 0);
  EXPECT_EQ(runaway_moves[WHITE], NO_RUNAWAY);
}

// White earns its extra 50 only with an outside passer, black with any passer
// while white has none.
TEST_F(PassedPawns, PawnEndingBonusesDifferByColour) {
  struct Case {
    const char* fen;
    int white_extra, black_extra;
  };
  const Case cases[] = {
      {"4k3/pp6/8/8/3P4/8/P7/4K3 w - - 0 1", 0, 0},            // white's passer d4 is inside
      {"4k3/p7/8/3p4/8/8/PP6/4K3 b - - 0 1", 0, 50},           // black's d5, the mirror
      {"4k3/4pp2/8/P7/8/8/4PP2/4K3 w - - 0 1", 128 + 50, 0},   // white's a5 is outside
      {"4k3/4pp2/8/8/p7/8/4PP2/4K3 b - - 0 1", 0, 128 + 50},   // black's a4, the mirror
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    prepare(c.fen);
    const int mover = side_to_move;
    const int white_own = passer_flags & PASSER_WHITE ? pawn_ending_passers_of(WHITE, mover) : 0;
    const int black_own = passer_flags & PASSER_BLACK ? pawn_ending_passers_of(BLACK, mover) : 0;
    runaway_moves[WHITE] = runaway_moves[BLACK] = NO_RUNAWAY;
    evaluate_pawn_ending_passers(mover);
    EXPECT_EQ(positional[WHITE] - white_own, c.white_extra);
    EXPECT_EQ(positional[BLACK] - black_own, c.black_extra);
  }
}

TEST_F(PassedPawns, Runaways) {
  struct Case {
    const char* fen;
    int moves;
    const char* queen;
    const char* pawn;
  };
  const Case cases[] = {
      // b6 runs (2 moves to b8); g3 is caught but, on the higher file, is the one recorded
      {"7k/8/1P6/8/8/6P1/8/4K3 w - - 0 1", 2, "b8", "g3"},
      // a2 moves as from a3; its own king in front on the file costs a move: 5 + 1
      {"7k/8/8/K7/8/8/P7/8 w - - 0 1", 6, "a8", "a2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    prepare(c.fen);
    evaluate_pawn_ending_passers(WHITE);
    EXPECT_EQ(runaway_moves[WHITE], c.moves);
    EXPECT_EQ(runaway_queen_square[WHITE], sq(c.queen));
    EXPECT_EQ(runaway_pawn_square[WHITE], sq(c.pawn));
    EXPECT_EQ(runaway_moves[BLACK], NO_RUNAWAY);

    prepare(colour_flipped(c.fen, FlippedSide::exchanged, FlippedCastling::dropped));
    evaluate_pawn_ending_passers(BLACK);
    EXPECT_EQ(runaway_moves[BLACK], c.moves);
    EXPECT_EQ(runaway_queen_square[BLACK], sq(c.queen) ^ 56);
    EXPECT_EQ(runaway_pawn_square[BLACK], sq(c.pawn) ^ 56);
  }
}

// A position and its colour-flipped mirror score the same for the mirrored colours.
TEST_F(PassedPawns, ColourMirror) {
  const char* const positions[] = {
      "rnb2rk1/2K5/3PP3/q7/8/8/8/RNBQ1BNR w - - 0 1",
      "r1bqkb1r/pp1n1ppp/8/3P4/2P5/8/PP3PPP/RNBQKBNR b - - 0 1",
      "3r2k1/5ppp/8/1P6/8/8/5PPP/1R4K1 w - - 0 1",
      "6k1/3r1ppp/3P4/8/8/8/5PPP/3R2K1 b - - 0 1",
      "8/6k1/8/1PP5/8/8/5n2/4K3 w - - 0 1",
      "4k3/8/1P2b3/8/8/8/6K1/8 b - - 0 1",
      "8/1k6/8/5p2/P4P2/8/6K1/8 w - - 0 1",
      "2rq2k1/5ppp/8/1P6/p7/8/5PPP/2RQ2K1 b - - 0 1",
      "1r4k1/5ppp/1P6/8/8/8/p4PPP/1R3QK1 w - - 0 1",
      "8/p5k1/8/3P4/8/8/5P1K/8 b - - 0 1",
  };
  for (const char* fen : positions) {
    for (int engine = WHITE; engine <= BLACK; engine++) {
      SCOPED_TRACE(std::string(fen) + (engine == WHITE ? ", engine white" : ", engine black"));
      engine_side = uint8_t(engine);
      prepare(fen);
      const int mover = side_to_move;
      const bool pawn_ending = piece_material[WHITE] == 0 && piece_material[BLACK] == 0;
      if (pawn_ending) evaluate_pawn_ending_passers(mover);
      else evaluate_passed_pawns(mover);
      const int score[2] = {pawn_ending ? positional[WHITE] : passer_score[WHITE],
                            pawn_ending ? positional[BLACK] : passer_score[BLACK]};
      const int moves[2] = {runaway_moves[WHITE], runaway_moves[BLACK]};

      engine_side = uint8_t(engine ^ 1);
      prepare(colour_flipped(fen, FlippedSide::exchanged, FlippedCastling::dropped));
      if (pawn_ending) evaluate_pawn_ending_passers(mover ^ 1);
      else evaluate_passed_pawns(mover ^ 1);
      EXPECT_EQ(score[WHITE], pawn_ending ? positional[BLACK] : passer_score[BLACK]);
      EXPECT_EQ(score[BLACK], pawn_ending ? positional[WHITE] : passer_score[WHITE]);
      EXPECT_EQ(moves[WHITE], runaway_moves[BLACK]);
      EXPECT_EQ(moves[BLACK], runaway_moves[WHITE]);
    }
  }
}

}  // namespace
