#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pawn_control.h"
#include "eval/pawn_structure.h"
#include "search/game.h"
#include "search/search.h"
#include "test_support.h"

namespace {

using test_support::colour_flipped;
using test_support::FlippedCastling;
using test_support::FlippedSide;

// Sets the position up as the root search would and evaluates it fully for
// white, so that the maps, pawn flags and castling_pending describe it.
void evaluate_fully(const std::string& fen) {
  new_game();
  const char* error = nullptr;
  ASSERT_TRUE(set_position_from_fen(fen.c_str(), &error)) << fen << ": " << (error ? error : "");
  prepare_root_counts();
  clear_score_table();  // a full evaluation, not a cached one
  engine_side = WHITE;
  ply = 1;
  uint8_t exact = 0;
  evaluate(WHITE, 0, -9999, 9999, &exact);
  ASSERT_EQ(exact, 1) << fen;
}

// What one call of a term adds to each accumulator, by colour.
struct Added {
  int pawn[2], safety[2], mobility[2], positional[2];
};

Added run(void (*term)()) {
  Added before{}, after{};
  for (int c = WHITE; c <= BLACK; ++c) {
    before.pawn[c] = pawn_score[c];
    before.safety[c] = safety_score[c];
    before.mobility[c] = mobility_score[c];
    before.positional[c] = positional[c];
  }
  term();
  for (int c = WHITE; c <= BLACK; ++c) {
    after.pawn[c] = pawn_score[c] - before.pawn[c];
    after.safety[c] = safety_score[c] - before.safety[c];
    after.mobility[c] = mobility_score[c] - before.mobility[c];
    after.positional[c] = positional[c] - before.positional[c];
  }
  return after;
}

struct PawnCase {
  const char* what;
  const char* fen;  // white's pawns; the colour-flipped twin is checked for black
  int pawn, safety, mobility;
};

// Middle-game pass: what white's pawns add to white's accumulators.
const PawnCase middle_game_cases[] = {
    // a weak d4 (isolated, its stop square held by e6) in an even fight:
    // attacked by a rook, defended by a knight; phase weight halved + 2
    {"even fight, phase 2", "r5k1/8/4p3/8/3P3r/1N6/8/R5K1 w - - 0 1", -7, 0, 1},
    {"even fight, phase 1", "r5k1/7q/4p3/8/3P3r/1N6/Q7/R1B3K1 w - - 0 1", -6, 0, 1},
    {"even fight, phase 0", "rrb3k1/7q/4p3/8/3P3r/1N6/Q7/RRB3K1 w - - 0 1", -3, 0, 1},
    // outnumbered: the cheaper attacker decides
    {"outnumbered, no defender", "r5k1/8/4p3/8/3P3r/8/8/R5K1 w - - 0 1", 0, -10, 1},
    {"outnumbered by rook and queen against a knight", "6k1/q7/4p3/8/3P3r/1N6/8/7K w - - 0 1", 0, -10, 1},
    {"outnumbered by knight and rook against a bishop", "6k1/8/4p3/5n2/3P3r/8/1B6/6K1 w - - 0 1", 0, 0, 1},
    // pinned to the king (pin weight 20)
    {"pinned, even fight", "6k1/q7/4p3/8/3P4/1N6/8/R5K1 w - - 0 1", -27, 0, 1},
    {"pinned, defended twice", "6k1/q7/4p3/8/3P4/1NB5/8/R5K1 w - - 0 1", -10, 0, 1},
    {"pinned, outnumbered", "6k1/q7/4p3/8/3P4/8/8/R5K1 w - - 0 1", 0, -30, 1},
    // two advanced weak pawns in phase 2: 3 each, then 2 x 2 squared
    {"two advanced weak pawns", "4k3/8/p2q3p/P6P/8/3Q4/8/4K3 w - - 0 1", -14, 0, 0},
    // half-backward d2: 2 per enemy rook, 5 more when outnumbered
    {"half-backward, rook attacks it", "r2r2k1/8/8/8/2p5/8/3PP3/6KQ w - - 0 1", -9, -10, 0},
    {"half-backward, rooks elsewhere", "rr4k1/8/8/8/2p5/8/3PP3/6KQ w - - 0 1", -4, 0, 0},
    // isolated d3: the square in front of it
    {"front square hit by a knight", "q5k1/8/3p4/5n2/8/3P4/7Q/6K1 w - - 0 1", -5, 0, 0},
    {"front square hit and defended", "q5k1/8/3p4/5n2/8/1N1P4/7Q/6K1 w - - 0 1", 0, 0, 0},
    {"front square holds a piece", "q5k1/8/3p4/8/3N4/3P4/7Q/6K1 w - - 0 1", -5, 0, 0},
    {"front square holds a pawn", "q5k1/8/8/8/3p4/3P4/7Q/6K1 w - - 0 1", 0, 0, 0},
    {"front square controlled by a pawn", "q5k1/8/3p4/4pn2/8/3P4/7Q/6K1 w - - 0 1", 0, 0, 0},
    // space: c4..f4 count 1, the fifth rank and beyond on c..f count 2
    {"space", "6k1/7q/8/3P3P/2P5/5P2/7Q/6K1 w - - 0 1", 0, 0, 3},
};

TEST(MiddleGamePawnPass, WeakPawnsAndSpace) {
  for (const auto& c : middle_game_cases) {
    for (int colour = WHITE; colour <= BLACK; ++colour) {
      const std::string fen =
          colour == WHITE ? c.fen : colour_flipped(c.fen, FlippedSide::white, FlippedCastling::exchanged);
      evaluate_fully(fen);
      const Added added = run(middle_game_pawn_pass);
      EXPECT_EQ(added.pawn[colour], c.pawn) << c.what << ": " << fen;
      EXPECT_EQ(added.safety[colour], c.safety) << c.what << ": " << fen;
      EXPECT_EQ(added.mobility[colour], c.mobility) << c.what << ": " << fen;
      EXPECT_EQ(added.positional[colour], 0) << c.what << ": " << fen;
    }
  }
}

TEST(MiddleGamePawnPass, FlagsThatExcludeAPawn) {
  // a passed pawn and a defended pawn take no weakness terms, only space
  evaluate_fully("6k1/7q/8/8/8/2PP4/7Q/6K1 w - - 0 1");
  Added added = run(middle_game_pawn_pass);
  EXPECT_EQ(added.pawn[WHITE], 0);
  EXPECT_EQ(added.safety[WHITE], 0);
  evaluate_fully("6k1/7q/8/8/3P1n2/2P5/7Q/6K1 w - - 0 1");
  added = run(middle_game_pawn_pass);
  EXPECT_EQ(added.pawn[WHITE], 0);
  EXPECT_EQ(added.mobility[WHITE], 1);
}

TEST(MiddleGamePawnPass, PawnsCountOnTheFrontSquare) {
  // d4 is loose; a knight hits d5, but e4 guards it and no black pawn does
  evaluate_fully("6k1/q7/1n1p4/8/3PP3/8/7Q/6K1 w - - 0 1");
  ASSERT_TRUE(pawn_file_info[WHITE][3] & PF_LOOSE);
  ASSERT_FALSE(pawn_file_info[WHITE][3] & PF_STOP_CONTROLLED);
  const Added added = run(middle_game_pawn_pass);
  EXPECT_EQ(added.pawn[WHITE], 0);
  EXPECT_EQ(added.mobility[WHITE], 2);
}

TEST(PawnPasses, DarkSquarePawnCounts) {
  evaluate_fully("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  reset_pawn_control_scratch();
  middle_game_pawn_pass();
  EXPECT_EQ(dark_pawn_count[WHITE], 4);  // b2, d2, f2, h2
  EXPECT_EQ(dark_pawn_count[BLACK], 4);  // a7, c7, e7, g7
  evaluate_fully("4k3/1p5p/8/6P1/4P3/2P5/8/4KN2 w - - 0 1");
  reset_pawn_control_scratch();
  endgame_pawn_pass();
  EXPECT_EQ(dark_pawn_count[WHITE], 2);  // c3 and g5, not e4
  EXPECT_EQ(dark_pawn_count[BLACK], 0);  // b7 and h7 are light
  EXPECT_EQ(square_color[0], 1);         // a1
  EXPECT_EQ(square_color[7], 0);         // h1
  EXPECT_EQ(square_color[63], 1);        // h8
}

struct EndgameCase {
  const char* what;
  const char* fen;
  int positional;
};

// Endgame pass: what white's pawns add to white's positional.
const EndgameCase endgame_cases[] = {
    // a5 and h5: 4 + 4 advancement, 3 + 3, the king's reach to the front
    // squares a6 and h6 (taxi 6 and 5 from e8: 6 + 10), then 3 x 3 x 2 squared
    {"two advanced weak pawns", "4k3/8/p2n3p/P6P/8/3N4/8/4K3 w - - 0 1", -50},
    // d3: 2 advancement, front square hit by a knight 5, king reach to d4 3
    {"front square hit by a knight", "6k1/8/3p4/5n2/8/3P4/8/6K1 w - - 0 1", -6},
    // d4 pinned to the king on a4 (weight 20), stop square controlled, so
    // the king's reach is measured to d4 (taxi 7 from g8): 3 - ... - 3
    {"pinned, outnumbered", "6k1/8/4p3/8/K2P3r/8/8/8 w - - 0 1", -30},
    {"pinned, even fight", "6k1/8/4p3/8/K2P3r/1N6/8/8 w - - 0 1", -19},
    {"pinned, defended twice", "6k1/8/4p3/8/K2P3r/1N3N2/8/8 w - - 0 1", -5},
};

TEST(EndgamePawnPass, AdvancementWeakPawnsAndTheKingsReach) {
  for (const auto& c : endgame_cases) {
    for (int colour = WHITE; colour <= BLACK; ++colour) {
      const std::string fen =
          colour == WHITE ? c.fen : colour_flipped(c.fen, FlippedSide::white, FlippedCastling::exchanged);
      evaluate_fully(fen);
      ASSERT_EQ(game_phase, 3) << fen;
      const Added added = run(endgame_pawn_pass);
      EXPECT_EQ(added.positional[colour], c.positional) << c.what << ": " << fen;
      EXPECT_EQ(added.pawn[colour], 0) << c.what << ": " << fen;
      EXPECT_EQ(added.safety[colour], 0) << c.what << ": " << fen;
    }
  }
}

struct CentreCase {
  const char* what;
  const char* fen;
  int white, black;  // positional added; the flipped twin swaps them
};

const CentreCase centre_cases[] = {
    {"d4 hit by a knight and by a pawn", "4k3/8/8/2p5/8/1N6/8/4K3 w - - 0 1", 0, 0},
    {"d4 hit by a knight alone", "4k3/7p/8/8/8/1N6/7P/4K3 w - - 0 1", 3, 0},
    {"d4 hit by a knight of each colour", "4k3/7p/8/1n6/8/1N6/7P/4K3 w - - 0 1", 0, 0},
    {"e4 and d5 occupied", "4k2n/7p/8/3p4/4P3/8/7P/N3K3 w - - 0 1", 3, 3},
    {"e5 hit by a black knight", "4k3/5n1p/8/8/8/8/7P/N3K3 w - - 0 1", 0, 3},
    {"e5 hit by a black knight and a white pawn", "4k3/5n1p/8/8/3P4/8/7P/N3K3 w - - 0 1", 3, 0},
    // development in phase 0, with castling still pending
    {"initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", -16, -16},
    {"queen moved", "rnbqkbnr/pppppppp/8/8/8/7Q/PPPPPPPP/RNB1KBNR w KQkq - 0 1", -32, -16},
    {"e-pawn blocked", "rnbqkbnr/pppppppp/8/8/8/4P3/PPPPPPPP/RNBQKBNR w KQkq - 0 1", -36, -16},
    {"knight out", "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 0 1", -6, -16},
    {"one minor at home, queen out", "rnbqkbnr/pppppppp/8/8/8/2NB1N1Q/PPPPPPPP/R1B1K2R w KQkq - 0 1", -12, -16},
    {"white cannot castle", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w kq - 0 1", 0, -16},
    {"phase 1", "2bqkb1r/pppppppp/8/8/8/8/PPPPPPPP/2BQKB1R w Kk - 0 1", 0, 0},
};

TEST(CentreAndDevelopment, CentreSquaresAndHomeMinors) {
  for (const auto& c : centre_cases) {
    evaluate_fully(c.fen);
    Added added = run(centre_and_development);
    EXPECT_EQ(added.positional[WHITE], c.white) << c.what << ": " << c.fen;
    EXPECT_EQ(added.positional[BLACK], c.black) << c.what << ": " << c.fen;
    const std::string flipped = colour_flipped(c.fen, FlippedSide::white, FlippedCastling::exchanged);
    evaluate_fully(flipped);
    added = run(centre_and_development);
    EXPECT_EQ(added.positional[WHITE], c.black) << c.what << ": " << flipped;
    EXPECT_EQ(added.positional[BLACK], c.white) << c.what << ": " << flipped;
  }
}

}  // namespace
