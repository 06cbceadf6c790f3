/*
 * Drives evaluate through its ways out: a quick estimate, a lazy exit when the score lies far
 * outside the window, a ScoreTable hit and the full evaluation, and also checks the phase-two
 * rules and the printed trace. The code under test works on globals, so set_root brings them to a
 * known state and a test then changes the few it is about. eval reports the exact flag, 1 for a
 * full or stored score and 0 for an estimate. Scores are compared with the term arrays and per-ply
 * slots that the call left behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/trace.h"
#include "search/game.h"
#include "search/search.h"
#include "engine/config.h"
#include "shell/startup.h"

namespace {

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* KNIGHT_UP = "r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A set of middle-game and endgame positions of both kinds of material balance.
constexpr const char* POSITIONS[] = {
    START,
    KNIGHT_UP,
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "2r2rk1/1bqnbppp/p2ppn2/1p6/3NPP2/P1NBB3/1PP1Q1PP/R4R1K w - - 0 15",
    "3qk3/8/8/4P3/3K4/8/8/3Q4 w - - 0 1",
    "8/5pk1/6p1/3r4/8/6P1/5PK1/2R5 w - - 0 1",
    "4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1",
    "3qkn2/8/8/8/8/8/8/3QK3 w - - 0 1",
};


// A position as the root search leaves it before its first evaluation.
void set_root(const char* fen) {
  // A test must change its globals after this call, which turns the table on and empties it, and
  // resets the iteration, the ply and the ply slots. With ply at 1, results are read from slot 1.
  new_game();
  const char* error = nullptr;
  ASSERT_TRUE(set_position_from_fen(fen, &error)) << fen << ": " << (error ? error : "");
  clear_score_table();
  score_table_enabled = true;
  prepare_root_counts();
  engine_side = WHITE;
  iteration_depth = 0;
  power_blitz_variant = 0;
  ply = 1;
  for (int p = 0; p < PLY_SLOTS; ++p) {
    positional_at_ply[p] = 0;
    material_at_ply[p] = 0;
    full_eval_ply[p] = 0;
    root_move_bonus[p] = 0;
  }
}

// The default window is wide enough to keep the lazy exits away. The flag starts at 99, so a call
// that does not write it fails a comparison with 0 or 1.
int16_t eval(int side, int depth = 0, int alpha = -9999, int beta = 9999, uint8_t* exact = nullptr) {
  uint8_t flag = 99;
  const int16_t score = evaluate(static_cast<int8_t>(side), static_cast<int8_t>(depth), static_cast<int16_t>(alpha),
                                 static_cast<int16_t>(beta), &flag);
  if (exact) *exact = flag;
  return score;
}

int diff_of(const int16_t values[2], int side) { return values[side] - values[side ^ 1]; }

// Each test has a ScoreTable of its own and leaves the search-side inputs as
// they were, and no ScoreTable, for the tests that follow.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    score_table_size = 4096;
    ASSERT_TRUE(allocate_score_table());
  }
  void TearDown() override {
    // set_root clears the ScoreTable and so has to run before the table is freed.
    set_root(START);
    free_score_table();
    new_game();
  }
};
using EvaluateQuickExit = DriverTest;
using EvaluateLazyExit = DriverTest;
using ScoreTable = DriverTest;
using EvaluateFull = DriverTest;
using PhaseTwoRules = DriverTest;
using EvaluationTrace = DriverTest;

TEST_F(EvaluateQuickExit, InteriorNodesGetTheCarriedEstimate) {
  set_root(KNIGHT_UP);
  ply = 2;
  // The slot of the ply before enters the estimate negated, whichever side is asked for. White
  // gets 340 - 37 = 303 and black -340 - 37 = -377: material changes sign with the side, the
  // carried part does not.
  positional_at_ply[1] = 37;
  uint8_t exact;
  EXPECT_EQ(eval(WHITE, 1, -9999, 9999, &exact), 340 - 37);
  EXPECT_EQ(exact, 0);
  EXPECT_EQ(material_at_ply[2], 340);
  EXPECT_EQ(positional_at_ply[2], -37);
  EXPECT_EQ(eval(BLACK, 3, -9999, 9999, &exact), -340 - 37);
  EXPECT_EQ(exact, 0);
}

// At depth 1 the material of both sides together decides: seven pawns (700) or a rook and a pawn
// (595) get the full evaluation, eight pawns (800) the estimate. Depths 0 and -2 evaluate fully
// even from the start position.
TEST_F(EvaluateQuickExit, DependsOnDepthAndMaterial) {
  struct Case {
    const char* fen;
    int depth;
    int exact;
  };
  const Case cases[] = {
      {START, 1, 0},
      {START, 0, 1},
      {START, -2, 1},                                      // quiescence depths evaluate fully
      {"4k3/pppp4/8/8/8/8/PPP5/4K3 w - - 0 1", 1, 1},      // 700 on the board
      {"4k3/pppp4/8/8/8/8/PPPP4/4K3 w - - 0 1", 1, 0},     // 800
      {"4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1", 1, 1},          // 595
  };
  for (const Case& c : cases) {
    set_root(c.fen);
    uint8_t exact;
    eval(WHITE, c.depth, -9999, 9999, &exact);
    EXPECT_EQ(exact, c.exact) << c.fen << " depth " << c.depth;
  }
}

TEST_F(EvaluateQuickExit, PowerBlitzEstimatesDeepNodes) {
  struct Case {
    int variant, at_ply, last_full_ply;
    int exact;
  };
  // The first row is the one that estimates. Each other row changes a single value of it, the last
  // full ply, the ply or the variant, and must fall back to the full evaluation.
  const Case cases[] = {
      {2, 6, 2, 0}, {2, 6, 1, 1}, {2, 5, 2, 1}, {1, 6, 2, 1}, {0, 6, 2, 1},
  };
  for (const Case& c : cases) {
    set_root(START);
    power_blitz_variant = static_cast<int16_t>(c.variant);
    ply = static_cast<int8_t>(c.at_ply);
    full_eval_ply[c.at_ply] = static_cast<int8_t>(c.last_full_ply);
    positional_at_ply[c.at_ply - 1] = 12;
    uint8_t exact;
    const int16_t score = eval(WHITE, 0, -9999, 9999, &exact);
    EXPECT_EQ(exact, c.exact) << "variant " << c.variant << " ply " << c.at_ply;
    // Material is level in the start position, so the estimate is just the 12 of the ply before,
    // negated; a full score is not predicted here.
    if (!c.exact) {
      EXPECT_EQ(score, -12);
    }
  }
}

// The material of -990 is 1290 below the window at 300, yet iterations 0 and 1 still evaluate
// fully; at iteration 2 it is returned as it stands.
TEST_F(EvaluateLazyExit, OnlyFromTheSecondIteration) {
  set_root("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/1NBQKBN1 w kq - 0 1");  // white is two rooks down
  for (int iteration : {0, 1}) {
    iteration_depth = static_cast<int8_t>(iteration);
    uint8_t exact;
    eval(WHITE, 0, 300, 301, &exact);
    EXPECT_EQ(exact, 1) << "iteration " << iteration;
  }
  iteration_depth = 2;
  clear_score_table();  // a stored full evaluation would be found before any lazy exit
  uint8_t exact;
  EXPECT_EQ(eval(WHITE, 0, 300, 301, &exact), -990);  // the bare material
  EXPECT_EQ(exact, 0);
  EXPECT_EQ(eval(BLACK, 0, -301, -300, &exact), 990);
  EXPECT_EQ(exact, 0);
  // inside the 500 margin the estimate is tried instead; far outside it, it is returned
  const int16_t estimate = eval(WHITE, 0, -1400, -1399, &exact);
  EXPECT_EQ(exact, 0);
  // Beta at -1399 is 409 below -990, inside the 500, so the other terms are added. The arrays hold
  // what this last call computed, and the expected estimate is rebuilt from them.
  EXPECT_EQ(estimate, -990 + diff_of(material_adjust, WHITE) + diff_of(pawn_score, WHITE) +
                          diff_of(queen_danger, WHITE) + diff_of(positional, WHITE));
}

TEST_F(EvaluateLazyExit, EstimateOutsideTheMargins) {
  set_root(START);
  iteration_depth = 2;
  uint8_t exact;
  // Level material lies 400 from the window, too near for the bare-material exit, so the exit has
  // to come from the estimate.
  const int16_t high = eval(WHITE, 0, 400, 401, &exact);
  EXPECT_EQ(exact, 0);
  EXPECT_EQ(high, diff_of(material_adjust, WHITE) + diff_of(pawn_score, WHITE) + diff_of(queen_danger, WHITE) +
                      diff_of(positional, WHITE));
  eval(WHITE, 0, -400, -399, &exact);
  EXPECT_EQ(exact, 0);
  // a window around the estimate evaluates fully
  eval(WHITE, 0, -50, 50, &exact);
  EXPECT_EQ(exact, 1);
  EXPECT_EQ(full_eval_ply[1], 1);
}

TEST_F(EvaluateLazyExit, PassedPawnsWidenTheMargins) {
  // a white passer on e6 (rank index 5) and a black one on d3 (rank index 2):
  // 25 x 5 + 25 x (7 - 2) = 250 on top of the phase-2 margin of 110
  set_root("r1b1k2r/8/4P3/8/8/3p4/8/R1B1K2R w - - 0 1");
  // The margin of 110 belongs to phase 2, so another phase would make the figures below wrong.
  ASSERT_EQ(game_phase, 2);
  score_table_enabled = false;  // every call below must reach the lazy step
  iteration_depth = 2;
  uint8_t exact;
  const int estimate = eval(WHITE, 0, -500, -499, &exact);
  ASSERT_EQ(exact, 0);
  // The margin is 110 + 250 = 360 and must be exceeded: with beta 360 below the estimate the
  // evaluation is full, with beta 361 below it the estimate is returned. The last two calls repeat
  // the limit with alpha above the estimate.
  eval(WHITE, 0, estimate - 360 - 1, estimate - 360, &exact);
  EXPECT_EQ(exact, 1);
  EXPECT_EQ(eval(WHITE, 0, estimate - 361 - 1, estimate - 361, &exact), estimate);
  EXPECT_EQ(exact, 0);
  eval(WHITE, 0, estimate + 360, estimate + 361, &exact);
  EXPECT_EQ(exact, 1);
  eval(WHITE, 0, estimate + 361, estimate + 362, &exact);
  EXPECT_EQ(exact, 0);
}

TEST_F(ScoreTable, HitReturnsTheStoredPositionalPart) {
  set_root(KNIGHT_UP);
  // The planted 123 shows that an entry holds the positional part alone: the material of 340 and
  // material_adjust are added to it.
  store_score_entry(WHITE, 123);
  uint8_t exact;
  const int16_t score = eval(WHITE, 0, -9999, 9999, &exact);
  EXPECT_EQ(exact, 1);
  EXPECT_EQ(score, diff_of(material_adjust, WHITE) + 340 + 123);
  EXPECT_EQ(positional_at_ply[1], 123);
  EXPECT_EQ(full_eval_ply[1], 1);

  // the other side to move misses and is evaluated afresh
  score_table_enabled = false;
  const int16_t fresh_black = eval(BLACK);
  score_table_enabled = true;
  EXPECT_EQ(eval(BLACK, 0, -9999, 9999, &exact), fresh_black);
  EXPECT_EQ(exact, 1);
}

TEST_F(ScoreTable, CastlingRightsArePartOfTheTag) {
  set_root("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  eval(WHITE);
  int16_t stored;
  ASSERT_TRUE(probe_score_entry(WHITE, &stored));
  EXPECT_EQ(stored, positional_at_ply[1]);
  EXPECT_FALSE(probe_score_entry(BLACK, &stored));
  // Bit 0 is the side, and bits 2 to 5 are the rights K, Q, k and q: all four give 4 + 8 + 16 + 32
  // = 0x3C, and black to move adds 1. With K and q alone the tag is 4 + 32 = 0x24.
  EXPECT_EQ(score_tag(WHITE), 0x3C);
  EXPECT_EQ(score_tag(BLACK), 0x3D);

  // same men, same keys, but the king has moved: a different tag
  ASSERT_TRUE(set_position_from_fen("r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1"));
  EXPECT_EQ(score_tag(WHITE), 0x30);
  // White's entry is still in the table, since set_position_from_fen was used and not set_root,
  // which would clear it. The miss therefore comes from the tag.
  EXPECT_FALSE(probe_score_entry(WHITE, &stored));
  set_root("r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1");
  EXPECT_EQ(score_tag(WHITE), 0x24);
}

TEST_F(ScoreTable, SwitchingItOffChangesNoScore) {
  for (int side = WHITE; side <= BLACK; ++side) {
    for (const char* fen : POSITIONS) {
      set_root(fen);
      score_table_enabled = false;
      uint8_t exact_off;
      const int16_t off = eval(side, 0, -9999, 9999, &exact_off);
      const int16_t positional_off = positional_at_ply[1];
      score_table_enabled = true;
      uint8_t exact_first, exact_again;
      // The first call finds an empty table and computes; the second can be answered from the
      // entry the first stored. Both must match the score, flag and positional part obtained
      // without the table.
      const int16_t first = eval(side, 0, -9999, 9999, &exact_first);
      const int16_t again = eval(side, 0, -9999, 9999, &exact_again);
      EXPECT_EQ(first, off) << fen;
      EXPECT_EQ(again, off) << fen;
      EXPECT_EQ(exact_first, exact_off) << fen;
      EXPECT_EQ(exact_again, exact_off) << fen;
      EXPECT_EQ(positional_at_ply[1], positional_off) << fen;
    }
  }
}

TEST_F(ScoreTable, ClearedTableMissesAndAllocationSizesIt) {
  set_root(START);
  eval(WHITE);
  int16_t stored;
  ASSERT_TRUE(probe_score_entry(WHITE, &stored));
  clear_score_table();
  EXPECT_FALSE(probe_score_entry(WHITE, &stored));
  // a one-entry table holds the last position stored; a size of 0 means 1
  const char* pawns_only = "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1";
  for (uint32_t size : {1u, 0u}) {
    score_table_size = size;
    ASSERT_TRUE(allocate_score_table());
    set_root(START);
    eval(WHITE);
    EXPECT_TRUE(probe_score_entry(WHITE, &stored)) << size;
    // set_root would clear the table and make the final miss meaningless, so the board is changed
    // directly. The store then replaces START's entry in the only slot.
    ASSERT_TRUE(set_position_from_fen(pawns_only));
    store_score_entry(WHITE, 5);
    EXPECT_TRUE(probe_score_entry(WHITE, &stored)) << size;
    ASSERT_TRUE(set_position_from_fen(START));
    EXPECT_FALSE(probe_score_entry(WHITE, &stored)) << size;
  }
  score_table_size = 4096;
  ASSERT_TRUE(allocate_score_table());
}

TEST_F(EvaluateFull, KingSafetyIsNeverPositive) {
  for (const char* fen : POSITIONS) {
    set_root(fen);
    if (game_phase == ENDGAME_PHASE) continue;
    for (int side = WHITE; side <= BLACK; ++side) {
      eval(side);
      EXPECT_LE(king_safety[WHITE], 0) << fen;
      EXPECT_LE(king_safety[BLACK], 0) << fen;
    }
  }
  // a centralised king in a queenless middle game, its own pieces around it
  set_root("r2k3r/ppp2ppp/n7/3NKB2/8/4B3/PPP2PPP/R6R w - - 0 1");
  eval(WHITE);
  EXPECT_LE(king_safety[WHITE], 0);
}

TEST_F(EvaluateFull, ReturnsMaterialAdjustmentAndPositionalParts) {
  for (const char* fen : POSITIONS) {
    set_root(fen);
    if (game_phase == ENDGAME_PHASE) continue;
    for (int side = WHITE; side <= BLACK; ++side) {
      uint8_t exact;
      const int16_t score = eval(side, 0, -9999, 9999, &exact);
      EXPECT_EQ(exact, 1);
      EXPECT_EQ(score, diff_of(material_adjust, side) + diff_of(total_material, side) + diff_of(positional, side));
      EXPECT_EQ(positional_at_ply[1], diff_of(positional, side));
      EXPECT_EQ(material_at_ply[1], diff_of(total_material, side));
      EXPECT_EQ(full_eval_ply[1], 1);
    }
  }
}

TEST_F(PhaseTwoRules, HeavyPiecesAndQueenAgainstQueenAndMinor) {
  struct Case {
    const char* fen;
    int white_in, black_in;
    int white, black;
    const char* what;
  };
  // Inputs of 41 and 17 halve to 20 and 8, and -41 goes to -21, so halving rounds down. A side
  // with pawns then loses 20 for four and 40 for three or one; a lone pawn gains 30 when advanced
  // with its king near, and otherwise costs 10 more. In queen against queen and minor piece both
  // inputs give way to fixed values, -200 for the side with the extra piece and 0 for the other.
  const Case cases[] = {
      {"3qk3/8/8/8/8/8/PPP5/3QK3 w - - 0 1", 41, 17, 20 - 40, 8, "halved, then three pawns: -20 -20"},
      {"3qk3/8/8/8/8/8/PPPPP3/R3K2R w - - 0 1", 41, 17, 20, 8, "two rooks, five pawns: halved only"},
      {"3qk3/8/8/8/8/8/PPPP4/R3K2R w - - 0 1", 41, 17, 20 - 20, 8, "four pawns: -20"},
      {"3qk3/8/8/4P3/3K4/8/8/3Q4 w - - 0 1", 41, 17, 20 - 40 + 30, 8, "lone pawn on e5 escorted"},
      {"3qk3/8/8/8/3KP3/8/8/3Q4 w - - 0 1", 41, 17, 20 - 40 - 10, 8, "lone pawn on e4 not advanced"},
      {"3qk3/8/8/4P3/8/8/8/3QK3 w - - 0 1", 41, 17, 20 - 40 - 10, 8, "lone pawn, king 4 steps away"},
      {"3q4/8/8/3k4/4p3/8/8/3QK3 w - - 0 1", 41, 17, 20, 8 - 40 + 30, "black pawn on e4 escorted"},
      {"3q4/4p3/8/3k4/8/8/8/3QK3 w - - 0 1", 41, 17, 20, 8 - 40 - 10, "black pawn on e7 not advanced"},
      {"3qk3/8/8/8/8/8/8/3QK3 w - - 0 1", -41, 17, -21, 8, "arithmetic halving"},
      {"3qkn2/8/8/8/8/8/8/3QK3 w - - 0 1", 41, 17, 0, -200, "queen against queen and knight"},
      {"3qk3/8/8/8/8/8/8/2BQK3 w - - 0 1", 41, 17, -200, 0, "queen and bishop against queen"},
      {"3qk2r/8/8/8/8/8/8/3QK3 w - - 0 1", 41, 17, 41, 17, "queen and rook against queen: no rule"},
  };
  for (const Case& c : cases) {
    set_root(c.fen);
    positional[WHITE] = static_cast<int16_t>(c.white_in);
    positional[BLACK] = static_cast<int16_t>(c.black_in);
    apply_phase_two_rules();
    EXPECT_EQ(positional[WHITE], c.white) << c.what;
    EXPECT_EQ(positional[BLACK], c.black) << c.what;
  }
}

TEST_F(PhaseTwoRules, ApplyInTheFullEvaluationOfPhaseTwo) {
  set_root("3qkn2/8/8/8/8/8/8/3QK3 w - - 0 1");
  ASSERT_EQ(game_phase, 2);
  const int16_t score = eval(WHITE);
  // Black's lead of 340 shrinks to 140 before material_adjust: the rule fixes black's positional
  // part at -200 and white's at 0, a difference of 200 for white whatever the other terms came to.
  EXPECT_EQ(score, diff_of(material_adjust, WHITE) - 340 + 200);
  EXPECT_EQ(positional_at_ply[1], 200);
}

}  // namespace

namespace {

TEST_F(EvaluationTrace, PrintsEveryTermAndTheScore) {
  for (const char* fen : POSITIONS) {
    set_root(fen);
    score_table_enabled = false;
    const int16_t expected = eval(BLACK);
    score_table_enabled = true;
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(trace_evaluation(BLACK, out), expected) << fen;
    // A stream opened for update needs repositioning between writing and reading.
    std::rewind(out);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    std::fclose(out);
    // The space after "material" keeps material_adjust from satisfying the first search.
    for (const char* term : {"material ", "material_adjust", "pawn_score", "passer_score", "positional"}) {
      EXPECT_NE(text.find(term), std::string::npos) << term;
    }
    EXPECT_NE(text.find("score " + std::to_string(expected)), std::string::npos) << text;
    EXPECT_EQ(text.find("king_safety") != std::string::npos, game_phase != ENDGAME_PHASE) << text;
  }
}

}  // namespace
