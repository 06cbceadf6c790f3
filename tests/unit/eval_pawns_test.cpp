// Pawn structure: file scores and flags, shelter figures, the whole-structure
// terms, the PawnTable, and the colour mirror.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pawn_structure.h"
#include "search/game.h"
#include "search/search.h"
#include "shell/startup.h"
#include "test_support.h"

namespace {

using test_support::colour_flipped;
using test_support::FlippedCastling;
using test_support::FlippedSide;

enum { FA, FB, FC, FD, FE, FF, FG, FH };

// Everything evaluate_pawn_structure hands on.
struct PawnOutputs {
  int score[2];
  uint16_t info[2][8];
  uint8_t passers;
  uint8_t file_min[2], file_max[2];
  uint8_t shelter[2][2];
  int positional[2];
};

PawnOutputs capture() {
  PawnOutputs out;
  for (int c = 0; c < 2; c++) {
    out.score[c] = pawn_score[c];
    for (int f = 0; f < 8; f++) out.info[c][f] = pawn_file_info[c][f];
    out.file_min[c] = pawn_file_min[c];
    out.file_max[c] = pawn_file_max[c];
    out.shelter[c][0] = shelter_weakness[c][0];
    out.shelter[c][1] = shelter_weakness[c][1];
    out.positional[c] = positional[c];
  }
  out.passers = passer_flags;
  return out;
}

void expect_same(const PawnOutputs& a, const PawnOutputs& b) {
  for (int c = 0; c < 2; c++) {
    EXPECT_EQ(a.score[c], b.score[c]) << "colour " << c;
    for (int f = 0; f < 8; f++) EXPECT_EQ(a.info[c][f], b.info[c][f]) << "colour " << c << " file " << f;
    EXPECT_EQ(a.file_min[c], b.file_min[c]);
    EXPECT_EQ(a.file_max[c], b.file_max[c]);
    EXPECT_EQ(a.shelter[c][0], b.shelter[c][0]);
    EXPECT_EQ(a.shelter[c][1], b.shelter[c][1]);
    EXPECT_EQ(a.positional[c], b.positional[c]);
  }
  EXPECT_EQ(a.passers, b.passers);
}

class PawnStructure : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(allocate_pawn_table()); }
  static void TearDownTestSuite() { free_pawn_table(); }
  void SetUp() override {
    pawn_table_enabled = true;
    clear_pawn_table();
  }

  static void setup(const std::string& fen) {
    const char* error = "";
    ASSERT_TRUE(set_position_from_fen(fen.c_str(), &error)) << fen << ": " << error;
  }
  // The part of evaluate around the pawn-structure call.
  static PawnOutputs evaluate_pawns() {
    positional[WHITE] = positional[BLACK] = 0;
    update_game_phase();
    evaluate_pawn_structure();
    return capture();
  }
  static PawnOutputs evaluate_pawns(const std::string& fen) {
    setup(fen);
    return evaluate_pawns();
  }
};

TEST_F(PawnStructure, InitialPosition) {
  new_game();
  const PawnOutputs out = evaluate_pawns();
  EXPECT_EQ(out.score[WHITE], -9);  // -3, 0, -2, -1, -1, 1, 0, -3
  EXPECT_EQ(out.score[BLACK], -9);
  for (int c = 0; c < 2; c++)
    for (int f = 0; f < 8; f++) {
      const uint16_t expected = f == FA || f == FH ? PF_INSECURE : PF_INSECURE | PF_NO_CONTEST;
      EXPECT_EQ(out.info[c][f], expected) << "colour " << c << " file " << f;
    }
  for (int c = 0; c < 2; c++) {
    EXPECT_EQ(out.shelter[c][SHELTER_QUEEN_SIDE], 0);
    EXPECT_EQ(out.shelter[c][SHELTER_KING_SIDE], 0);
    EXPECT_EQ(out.file_min[c], 0);
    EXPECT_EQ(out.file_max[c], 7);
  }
  EXPECT_EQ(out.passers, 0);
}

// Each case: white's total and the flag words of the white files named.
struct FileCase {
  const char* name;
  const char* fen;
  int white_score;
  std::vector<std::pair<int, uint16_t>> flags;
  uint8_t passers;
};

const std::vector<FileCase> file_cases = {
    // e4: 6 + 2 - 25; e6 is hit by d7, so not passed
    {"isolated", "4k3/pppp4/8/8/4P3/8/8/4K3 w - - 0 1", -17, {{FE, PF_ISOLATED | PF_INSECURE}}, PASSER_BLACK},
    // c3 before c2: 2 + 1 - 25 - 25; c6 is hit twice and c7 holds a pawn
    {"doubled isolated", "4k3/1ppp4/8/8/8/2P5/2P5/4K3 w - - 0 1", -47,
     {{FC, PF_DOUBLED | PF_ISOLATED | PF_INSECURE | PF_NO_CONTEST}}, 0},
    // d3: 1 - 22 (c5 hits d4) - 3 (stop controlled); e4 is passed and scores nothing
    {"backward", "4k3/8/8/2p5/4P3/3P4/8/4K3 w - - 0 1", -24,
     {{FD, PF_INSECURE | PF_BACKWARD | PF_STOP_CONTROLLED}, {FE, PF_PASSED}}, PASSER_WHITE},
    // the same with a black rook: the stop-control penalty doubles on a file free of enemy pawns
    {"backward under a rook", "r3k3/8/8/2p5/4P3/3P4/8/4K3 w - - 0 1", -27,
     {{FD, PF_INSECURE | PF_BACKWARD | PF_STOP_CONTROLLED}, {FE, PF_PASSED}}, PASSER_WHITE},
    // d4: 8 + 8 + 6 (duo on d) - 4 (loose); e4: 8 - 4 (loose)
    {"duo", "4k3/3pp3/8/8/3PP3/8/8/4K3 w - - 0 1", 22,
     {{FD, PF_INSECURE | PF_DUO | PF_LOOSE}, {FE, PF_INSECURE | PF_LOOSE}}, 0},
    // a4: -3 - 8 + 15 (rook-file candidate) - 1 - 2; b2: 0 - 4
    {"rook-file candidate", "4k3/2p5/1p6/8/P7/8/1P6/4K3 w - - 0 1", -3,
     {{FA, PF_INSECURE | PF_LEVER | PF_STOP_CONTROLLED}, {FB, PF_INSECURE | PF_NO_CONTEST}}, 0},
    // e5 blocked by e6, d4 can come up to d5: 8 + 15; d4: 8 - 22 - 3
    {"lever", "4k3/8/4p3/4P3/3P4/8/8/4K3 w - - 0 1", 6,
     {{FE, PF_BLOCKED | PF_LEVER | PF_NO_CONTEST}, {FD, PF_INSECURE | PF_BACKWARD | PF_STOP_CONTROLLED}}, 0},
    // d3 supported only on its stop square, which c5 hits: 1 + 2 (third-rank duo) - 2 (loose)
    {"half-backward", "4k3/8/8/2p5/8/3PP3/8/4K3 w - - 0 1", 1,
     {{FD, PF_INSECURE | PF_HALF_BACKWARD | PF_LOOSE}, {FE, PF_INSECURE | PF_PASSED | PF_LOOSE}}, PASSER_WHITE},
    // a front pawn hit by an enemy pawn is not passed, though no enemy pawn stands ahead
    {"attacked, not passed", "4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", -17, {{FE, PF_ISOLATED | PF_INSECURE}}, 0},
    // a lone passer scores nothing here
    {"passed", "4k3/p7/8/4P3/8/8/8/4K3 w - - 0 1", 0, {{FE, PF_ISOLATED | PF_INSECURE | PF_PASSED}},
     PASSER_WHITE | PASSER_BLACK},
};

TEST_F(PawnStructure, FileRules) {
  for (const FileCase& c : file_cases) {
    SCOPED_TRACE(c.name);
    const PawnOutputs out = evaluate_pawns(c.fen);
    EXPECT_EQ(out.score[WHITE], c.white_score);
    for (const auto& [file, flags] : c.flags) EXPECT_EQ(out.info[WHITE][file], flags) << "file " << file;
    EXPECT_EQ(out.passers, c.passers);
  }
}

TEST_F(PawnStructure, FilesWithoutPawnsAndTheFileRange) {
  const PawnOutputs out = evaluate_pawns("4k3/6p1/8/8/1P1P4/8/8/4K3 w - - 0 1");
  for (int f : {FA, FC, FE, FF, FG, FH}) EXPECT_EQ(out.info[WHITE][f], 0) << "file " << f;
  EXPECT_EQ(out.file_min[WHITE], FB);
  EXPECT_EQ(out.file_max[WHITE], FD);
  EXPECT_EQ(out.file_min[BLACK], FG);
  EXPECT_EQ(out.file_max[BLACK], FG);
}

TEST_F(PawnStructure, ShelterFigures) {
  struct Case {
    const char* fen;
    int white_queen, white_king, black_queen, black_king;
  };
  const Case cases[] = {
      // no pawns: 14+5, 14+5, 9+5 and 7+7, 14+7, 12+7 plus 8 for each of three empty files
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 52, 78, 52, 78},
      // an advanced h-pawn weakens the f- and g-files without a home pawn; b4 storms from q = 3
      {"4k3/p7/8/8/1p6/6PP/5P2/4K3 w - - 0 1", 14 + 16 + 14, 7 + (3 + 2 + 7) + (3 + 7), 5 + 15 + 14, 7 + 14 + 12 + 24},
      // g4 storms the white king side from q = 3; the white queen side has no pawns
      {"4k3/pp6/8/8/6p1/8/5PPP/4K3 w - - 0 1", 14 + 14 + 9 + 5, 7 + 4 + 7,
       5 + 5 + 9 + 5, 7 + 10 + 12 + 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    const PawnOutputs out = evaluate_pawns(c.fen);
    EXPECT_EQ(out.shelter[WHITE][SHELTER_QUEEN_SIDE], c.white_queen);
    EXPECT_EQ(out.shelter[WHITE][SHELTER_KING_SIDE], c.white_king);
    EXPECT_EQ(out.shelter[BLACK][SHELTER_QUEEN_SIDE], c.black_queen);
    EXPECT_EQ(out.shelter[BLACK][SHELTER_KING_SIDE], c.black_king);
  }
}

TEST_F(PawnStructure, PositionWithoutPawns) {
  const PawnOutputs out = evaluate_pawns("4k3/8/8/3r4/8/8/2N5/4K3 w - - 0 1");
  EXPECT_EQ(pawn_hash_key, 0u);
  EXPECT_EQ(out.score[WHITE], 0);
  EXPECT_EQ(out.score[BLACK], 0);
  EXPECT_EQ(out.passers, 0);
  for (int c = 0; c < 2; c++) {
    for (int f = 0; f < 8; f++) EXPECT_EQ(out.info[c][f], 0);
    EXPECT_EQ(out.file_min[c], 0xFF);
    EXPECT_EQ(out.file_max[c], 0xFF);
  }
  EXPECT_EQ(pawn_table[0].key, 0u);  // never stored, so never found
}

// The whole-structure terms, each against the plain file-score totals.
TEST_F(PawnStructure, MorePawnsOnOneWing) {
  struct Case {
    const char* fen;
    int white_penalty, black_penalty;
  };
  const Case cases[] = {
      {"4k3/5ppp/8/8/8/7P/5PPP/4K3 w - - 0 1", 23, 0},     // f to h, white 4 against 3
      {"4k3/ppp5/p7/8/8/8/PPP5/4K3 w - - 0 1", 0, 23},     // a to c, black 4 against 3
      {"4k3/5ppp/8/8/8/8/5PPP/4K3 w - - 0 1", 0, 0},       // equal counts
      {"4k3/5ppp/8/8/8/8/P4PPP/4K3 w - - 0 1", 0, 0},      // white on both wings
      {"4k3/6pp/8/8/8/7P/5PPP/4K3 w - - 0 1", 0, 0},       // black has only two pawns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    const PawnOutputs out = evaluate_pawns(c.fen);
    EXPECT_EQ(out.score[WHITE], pawn_structure_of(WHITE) - c.white_penalty);
    EXPECT_EQ(out.score[BLACK], pawn_structure_of(BLACK) - c.black_penalty);
  }
}

TEST_F(PawnStructure, WingMajorities) {
  struct Case {
    const char* fen;
    int white_bonus, black_bonus;
  };
  const Case cases[] = {
      // a2, b2 against b7; black has one piece: 18 + 1 + 1
      {"4k3/1p6/8/8/8/8/PP6/4K2n w - - 0 1", 20, 0},
      // the same without black pieces: 30 + 1 + 1; with five: 7 + 1 + 1
      {"4k3/1p6/8/8/8/8/PP6/4K3 w - - 0 1", 32, 0},
      {"rnbqk3/1p6/8/8/8/8/PP6/n3K3 w - - 0 1", 9, 0},
      // black's c-pawn stands in front of b2: no bonus; behind b5 it does not hold
      {"4k3/1pp5/8/8/8/8/PP6/4K3 w - - 0 1", 0, 0},
      {"4k3/1p6/8/1P6/2p5/8/P7/4K3 w - - 0 1", 30 + 1 + 4, 0},
      // g7, h7 against g2 for black: 30 + 1 + 1
      {"4k3/6pp/8/8/8/8/6P1/4K3 w - - 0 1", 0, 32},
      // a blocked majority pawn gets nothing
      {"4k3/8/1p6/1P6/8/8/P7/4K3 w - - 0 1", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    const PawnOutputs out = evaluate_pawns(c.fen);
    EXPECT_EQ(out.score[WHITE], pawn_structure_of(WHITE) + c.white_bonus);
    EXPECT_EQ(out.score[BLACK], pawn_structure_of(BLACK) + c.black_bonus);
  }
}

TEST_F(PawnStructure, EndgamePasserBonus) {
  struct Case {
    const char* fen;
    int white, black;
  };
  const Case cases[] = {
      {"4k3/8/8/4P3/8/8/P7/4K3 w - - 0 1", 100, 0},     // black has no pieces
      {"4k3/8/8/4P3/8/8/P7/4K2n w - - 0 1", 40, 0},     // one minor piece, two white pawns
      {"4k3/8/8/4P3/8/8/8/4K2n w - - 0 1", 0, 0},       // one minor piece, one white pawn
      {"4k3/8/8/4P3/8/8/P7/4K2r w - - 0 1", 0, 0},      // a rook
      {"4k3/p7/8/4P3/8/8/8/4K3 w - - 0 1", 0, 0},       // both colours have passers
      {"4k3/8/8/8/4p3/8/8/4K3 w - - 0 1", 0, 100},      // black's passer
      {"r1bqkbnr/8/8/4P3/8/8/8/RNBQKBNR w - - 0 1", 0, 0},  // not an endgame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    const PawnOutputs out = evaluate_pawns(c.fen);
    EXPECT_EQ(out.positional[WHITE], c.white);
    EXPECT_EQ(out.positional[BLACK], c.black);
  }
}

// --- PawnTable ---

const char* const table_positions[] = {
    "r1bqkb1r/pp3ppp/2n1pn2/3p4/2PP4/2N2N2/PP3PPP/R1BQKB1R w - - 0 1",
    "4k3/1p3pp1/p6p/3P4/1P3P2/P5P1/7P/4K3 w - - 0 1",
    "4k3/3pp3/8/8/3PP3/8/8/4K3 w - - 0 1",
    "8/5pk1/6p1/p1p4p/P1P2P1P/6P1/6K1/8 w - - 0 1",
};

TEST_F(PawnStructure, TableHitGivesTheFreshResult) {
  for (const char* fen : table_positions) {
    SCOPED_TRACE(fen);
    pawn_table_enabled = false;
    const PawnOutputs fresh = evaluate_pawns(fen);
    pawn_table_enabled = true;
    const PawnOutputs stored = evaluate_pawns(fen);
    EXPECT_EQ(pawn_table[pawn_hash_key & pawn_table_mask].key, pawn_hash_key);
    const PawnOutputs found = evaluate_pawns(fen);
    expect_same(fresh, stored);
    expect_same(fresh, found);
  }
}

// Along random games, with pieces coming and going over the same pawns, a
// lookup never gives anything but what the position computes afresh.
TEST_F(PawnStructure, TableHitsAlongRandomGames) {
  uint32_t seed = 12345;
  auto next_random = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  int compared = 0;
  for (int game = 0; game < 40; game++) {
    new_game();
    int side = WHITE;
    for (int move = 0; move < 120; move++) {
      ply = 1;
      generate_legal_moves(side);
      const int count = ply_first_move[2] - ply_first_move[1];
      if (count == 0) break;
      make_move(side, move_stack[ply_first_move[1] + next_random() % count]);
      side ^= 1;
      pawn_table_enabled = false;
      const PawnOutputs fresh = evaluate_pawns();
      pawn_table_enabled = true;
      const PawnOutputs through_table = evaluate_pawns();
      SCOPED_TRACE("game " + std::to_string(game) + " move " + std::to_string(move));
      expect_same(fresh, through_table);
      if (HasFailure()) return;
      compared++;
    }
  }
  EXPECT_GT(compared, 2000);
}

TEST_F(PawnStructure, TableIsReadOnAHitAndForgottenWhenCleared) {
  setup(table_positions[1]);
  const PawnOutputs fresh = evaluate_pawns();
  PawnTableEntry& entry = pawn_table[pawn_hash_key & pawn_table_mask];
  entry.score[WHITE] += 1000;
  entry.shelter[0] = 99;  // white king side
  PawnOutputs out = evaluate_pawns();
  EXPECT_EQ(out.score[WHITE], fresh.score[WHITE] + 1000);
  EXPECT_EQ(out.shelter[WHITE][SHELTER_KING_SIDE], 99);
  clear_pawn_table();
  out = evaluate_pawns();
  expect_same(out, fresh);
}

// Two structures with the same key: the entry of one must not be taken for
// the other, whose flags would then name files without pawns.
TEST_F(PawnStructure, AnEntryOfAnotherStructureWithTheSameKeyIsNotUsed) {
  const std::string other = "4k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1";
  const std::string here = "4k3/7p/8/8/8/8/6PP/4K3 w - - 0 1";
  setup(here);
  const uint32_t key = pawn_hash_key;
  pawn_table_enabled = false;
  const PawnOutputs fresh = evaluate_pawns();
  pawn_table_enabled = true;
  evaluate_pawns(other);
  PawnTableEntry colliding = pawn_table[pawn_hash_key & pawn_table_mask];
  colliding.key = key;
  pawn_table[key & pawn_table_mask] = colliding;
  expect_same(evaluate_pawns(here), fresh);
}

TEST_F(PawnStructure, CachedStructureStillFollowsThePieces) {
  // same pawns: the first stores, the second finds them with other pieces
  const PawnOutputs bare = evaluate_pawns("4k3/1p6/8/8/8/8/PP6/4K3 w - - 0 1");
  const PawnOutputs knight = evaluate_pawns("4k3/1p6/8/8/8/8/PP6/4K2n w - - 0 1");
  EXPECT_EQ(bare.score[WHITE] - knight.score[WHITE], 30 - 18);  // wing majority by piece count
  pawn_table_enabled = false;
  expect_same(knight, evaluate_pawns("4k3/1p6/8/8/8/8/PP6/4K2n w - - 0 1"));

  // the stop-control penalty that an enemy rook doubles follows the rook too
  pawn_table_enabled = true;
  const PawnOutputs no_rook = evaluate_pawns("4k3/8/8/2p5/4P3/3P4/8/4K3 w - - 0 1");
  const PawnOutputs rook = evaluate_pawns("r3k3/8/8/2p5/4P3/3P4/8/4K3 w - - 0 1");
  const PawnOutputs no_rook_again = evaluate_pawns("4k3/8/8/2p5/4P3/3P4/8/4K3 w - - 0 1");
  EXPECT_EQ(no_rook.score[WHITE], -24);
  EXPECT_EQ(rook.score[WHITE], -27);
  EXPECT_EQ(no_rook_again.score[WHITE], -24);

  const PawnOutputs lone = evaluate_pawns("4k3/8/8/4P3/8/8/P7/4K3 w - - 0 1");
  const PawnOutputs minor = evaluate_pawns("4k3/8/8/4P3/8/8/P7/4K2n w - - 0 1");
  EXPECT_EQ(lone.positional[WHITE], 100);
  EXPECT_EQ(minor.positional[WHITE], 40);
}

// --- colour mirror ---

const char* const mirror_positions[] = {
    "r1bqkb1r/pp3ppp/2n1pn2/3p4/2PP4/2N2N2/PP3PPP/R1BQKB1R w - - 0 1",
    "4k3/1p3pp1/p6p/3P4/1P3P2/P5P1/7P/4K3 w - - 0 1",
    "8/5pk1/6p1/p1p4p/P1P2P1P/6P1/6K1/8 w - - 0 1",
    "r3k2r/1pp2pp1/p2p3p/4p3/2P1P3/1P4PP/P4P2/R3K2R w - - 0 1",
    "4k3/pp3p1p/4p1p1/3pP3/3P4/P7/1P3PPP/4K3 b - - 0 1",
    "6k1/5p2/p5p1/1p1P3p/1P5P/P5P1/5P2/6K1 w - - 0 1",
};

TEST_F(PawnStructure, ColourMirror) {
  for (const char* fen : mirror_positions) {
    SCOPED_TRACE(fen);
    const PawnOutputs out = evaluate_pawns(fen);
    const PawnOutputs flipped = evaluate_pawns(colour_flipped(fen, FlippedSide::exchanged, FlippedCastling::dropped));
    for (int c = 0; c < 2; c++) {
      EXPECT_EQ(out.score[c], flipped.score[c ^ 1]);
      for (int f = 0; f < 8; f++) EXPECT_EQ(out.info[c][f], flipped.info[c ^ 1][f]) << "colour " << c << " file " << f;
      EXPECT_EQ(out.file_min[c], flipped.file_min[c ^ 1]);
      EXPECT_EQ(out.file_max[c], flipped.file_max[c ^ 1]);
      EXPECT_EQ(out.shelter[c][0], flipped.shelter[c ^ 1][0]);
      EXPECT_EQ(out.shelter[c][1], flipped.shelter[c ^ 1][1]);
      EXPECT_EQ(out.positional[c], flipped.positional[c ^ 1]);
    }
    EXPECT_EQ(out.passers & PASSER_WHITE, (flipped.passers & PASSER_BLACK) >> 1);
    EXPECT_EQ((out.passers & PASSER_BLACK) >> 1, flipped.passers & PASSER_WHITE);
  }
}

// Where the colours have their own data, the mirror does not hold.
TEST_F(PawnStructure, ColoursDifferOnTheThirdRankSquares) {
  // white's +2 stands on c3, black's on f6
  const PawnOutputs c3 = evaluate_pawns("4k3/2p5/8/8/8/2P5/8/4K3 w - - 0 1");
  const PawnOutputs c6 = evaluate_pawns(
      colour_flipped("4k3/2p5/8/8/8/2P5/8/4K3 w - - 0 1", FlippedSide::exchanged, FlippedCastling::dropped));
  EXPECT_EQ(c3.score[WHITE], c6.score[BLACK] + 2);
  const PawnOutputs f3 = evaluate_pawns("4k3/5p2/8/8/8/5P2/8/4K3 w - - 0 1");
  const PawnOutputs f6 = evaluate_pawns(
      colour_flipped("4k3/5p2/8/8/8/5P2/8/4K3 w - - 0 1", FlippedSide::exchanged, FlippedCastling::dropped));
  EXPECT_EQ(f3.score[WHITE] + 2, f6.score[BLACK]);
}

TEST_F(PawnStructure, ColoursDifferInTheLoosePawnScan) {
  // The neighbour's scan covers the loose candidate's own rank for white
  // toward the a-file, for black from the a-file. A pawn hit on that rank
  // decides it.
  struct Case {
    const char* fen;
    int file;
    bool white_loose, black_loose;  // in the position, and for black in its mirror
  };
  const Case cases[] = {
      // e4 with d2 behind it; c5 hits d4
      {"4k3/4p3/8/2p5/4P3/8/3P4/4K3 w - - 0 1", FE, true, false},
      // a4 with b2 behind it; c5 hits b4
      {"4k3/p7/8/2p5/P7/8/1P6/4K3 w - - 0 1", FA, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    const PawnOutputs out = evaluate_pawns(c.fen);
    EXPECT_EQ((out.info[WHITE][c.file] & PF_LOOSE) != 0, c.white_loose);
    const PawnOutputs flipped = evaluate_pawns(colour_flipped(c.fen, FlippedSide::exchanged, FlippedCastling::dropped));
    EXPECT_EQ((flipped.info[BLACK][c.file] & PF_LOOSE) != 0, c.black_loose);
  }
}

}  // namespace
