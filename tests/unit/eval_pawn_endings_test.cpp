// Pawnless endings and endings with kings and pawns only.
#include <gtest/gtest.h>

#include <cstring>

#include "board/fen.h"
#include "board/position.h"
#include "eval/attack_map.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/passed_pawns.h"
#include "eval/pawn_endings.h"
#include "eval/pawn_structure.h"

namespace {

class PawnEndings : public ::testing::Test {
 protected:
  static void set(const char* fen) {
    const char* error = nullptr;
    ASSERT_TRUE(set_position_from_fen(fen, &error)) << fen << ": " << (error ? error : "");
  }

  // The evaluation of a position for its side to move, from the root.
  static int score(const char* fen, uint8_t* exact = nullptr) {
    set(fen);
    uint8_t full = 0;
    int result = evaluate(static_cast<int8_t>(side_to_move), 0, -9999, 9999, &full);
    if (exact) *exact = full;
    return result;
  }
};

// Everything the position consists of, for bit-for-bit comparison.
struct BoardSnapshot {
  uint8_t pieces[64], colours[64], lists[2][64], pawns[2][64], index[64];
  int8_t piece_counts[2], pawn_counts[2];
  int16_t total[2], material[2], moved[64], castles[2];
  uint8_t type_counts[2][8], on_file[2][8], rank_sums[2][8], attacks[2][65], ep;
  uint32_t lo, hi, pawn_key;

  static BoardSnapshot take() {
    BoardSnapshot s;
    std::memset(&s, 0, sizeof s);
    std::memcpy(s.pieces, piece_board, sizeof s.pieces);
    std::memcpy(s.colours, color_board, sizeof s.colours);
    std::memcpy(s.lists, piece_list, sizeof s.lists);
    std::memcpy(s.pawns, pawn_list, sizeof s.pawns);
    std::memcpy(s.index, piece_index_board, sizeof s.index);
    std::memcpy(s.piece_counts, piece_count, sizeof s.piece_counts);
    std::memcpy(s.pawn_counts, pawn_count, sizeof s.pawn_counts);
    std::memcpy(s.total, total_material, sizeof s.total);
    std::memcpy(s.material, piece_material, sizeof s.material);
    std::memcpy(s.moved, moved_count, sizeof s.moved);
    std::memcpy(s.castles, castled, sizeof s.castles);
    std::memcpy(s.type_counts, piece_type_count, sizeof s.type_counts);
    std::memcpy(s.on_file, pawns_on_file, sizeof s.on_file);
    std::memcpy(s.rank_sums, pawn_rank_sum, sizeof s.rank_sums);
    std::memcpy(s.attacks, pawn_attacks, sizeof s.attacks);
    s.ep = ep_square;
    s.lo = hash_lo;
    s.hi = hash_hi;
    s.pawn_key = pawn_hash_key;
    return s;
  }
  bool operator==(const BoardSnapshot& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

constexpr int sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// --- pawnless endings ---

TEST_F(PawnEndings, MaterialThatCannotWinIsADraw) {
  const char* drawn[] = {
      "8/8/3k4/8/8/8/8/4K3 w - - 0 1",        // kings only
      "8/8/3k4/8/8/8/8/2NNK3 w - - 0 1",      // two knights
      "8/8/3k4/8/8/8/8/2NNK3 b - - 0 1",      // two knights, bare side to move
      "8/8/3k4/8/8/8/8/2B1K3 w - - 0 1",      // lone bishop
      "8/8/3kn3/8/8/8/8/2B1K3 w - - 0 1",     // minor against minor
      "8/8/2k2r2/8/8/8/8/3RK3 w - - 0 1",     // rook against rook
  };
  for (const char* fen : drawn) {
    uint8_t exact = 0;
    EXPECT_EQ(score(fen, &exact), 0) << fen;
    EXPECT_EQ(exact, 1) << fen;
  }
}

TEST_F(PawnEndings, LoneKingIsDrivenToTheEdge) {
  struct Case {
    const char* fen;
    int expected;  // for the side to move
  };
  // rook or queen + 210 + mating table at the bare king - 3 x the kings' distance
  const Case cases[] = {
      {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", 495 + 210 + 10 - 3 * 4},
      {"8/8/8/4k3/8/8/8/R3K3 b - - 0 1", -(495 + 210 + 10 - 3 * 4)},
      {"k7/8/2K5/8/8/8/8/7R w - - 0 1", 495 + 210 + 75 - 3 * 2},
      {"8/8/8/8/8/1k6/8/4K2Q w - - 0 1", 990 + 210 + 40 - 3 * 3},
      {"8/8/8/8/8/8/6r1/K1k5 b - - 0 1", 495 + 210 + 75 - 3 * 2},  // black rook, white king cornered
  };
  for (const Case& c : cases) {
    uint8_t exact = 0;
    EXPECT_EQ(score(c.fen, &exact), c.expected) << c.fen;
    EXPECT_EQ(exact, 1) << c.fen;
  }
}

TEST_F(PawnEndings, BishopAndKnightMateInTheBishopsCorner) {
  struct Case {
    const char* fen;
    int expected;
  };
  const Case cases[] = {
      // dark-squared bishop on c1: h8 is the right corner, a8 the wrong one
      {"7k/8/5K2/8/8/8/8/2BN4 w - - 0 1", 680 + 90 - 2},
      {"k7/8/2K5/8/8/8/8/2BN4 w - - 0 1", 680 - 5 - 2},
      // light-squared bishop on d1 (knight first in the piece list): a8 right, h8 wrong
      {"k7/8/2K5/8/8/8/8/N2B4 w - - 0 1", 680 + 90 - 2},
      {"7k/8/5K2/8/8/8/8/N2B4 w - - 0 1", 680 - 5 - 2},
      // black bishop and knight, bare white king in the middle
      {"2bn4/8/8/8/3K4/8/8/6k1 b - - 0 1", 680 - 3 - 3},
  };
  for (const Case& c : cases) EXPECT_EQ(score(c.fen), c.expected) << c.fen;
  EXPECT_LT(score("k7/8/2K5/8/8/8/8/2BN4 w - - 0 1"), score("7k/8/5K2/8/8/8/8/2BN4 w - - 0 1"));
}

TEST_F(PawnEndings, DefendedPiecesAgainstMore) {
  struct Case {
    const char* fen;
    int expected;  // for the side to move
  };
  const Case cases[] = {
      // rook against knight: king table e1 18, d5 36; knight side +50
      {"8/8/8/3k4/2n5/8/8/4K2R w - - 0 1", 155 + 18 - (36 + 50)},
      // knight on a2, exactly 3 steps from its king: still no straying penalty
      {"8/8/8/3k4/8/8/n7/4K2R w - - 0 1", 155 + 18 - (36 + 50)},
      // knight on a1, 4 steps away: -15 x 4
      {"8/8/8/3k4/8/8/8/n3K2R w - - 0 1", 155 + 18 - (36 + 50 - 60)},
      // a bishop may stray
      {"8/8/8/3k4/8/8/8/b3K2R w - - 0 1", 155 + 18 - (36 + 50)},
      // queen against rook: the queen side gives back 200
      {"8/8/8/3k4/8/8/3r3Q/4K3 w - - 0 1", 495 + (18 - 200) - 36},
      // rook and minor against rook: the rook side gets 250
      {"8/8/8/3k4/8/8/3r4/4KB1R w - - 0 1", 340 + 18 - (36 + 250)},
  };
  for (const Case& c : cases) EXPECT_EQ(score(c.fen), c.expected) << c.fen;
}

// --- kings and pawns ---

TEST_F(PawnEndings, KingAndPawnAgainstKing) {
  struct Case {
    const char* fen;
    int expected;  // for the side to move
  };
  // Every pawn here is caught by the defending king, so no runaway applies
  // and the lone-pawn rules decide alone.
  const Case cases[] = {
      // a-pawn with the defending king in front: drawn
      {"1k6/8/8/8/P7/8/8/4K3 w - - 0 1", 0},
      {"1k6/8/8/8/P7/8/8/4K3 b - - 0 1", 0},
      // h-pawn the defender cannot hold: (rank of W + 2r + 20) x 5
      {"8/8/7K/4k3/7P/8/8/8 w - - 0 1", (5 + 2 * 3 + 20) * 5},
      // black's h-pawn is scored (rank of B - 2r + 27) x 5, not as the mirror image
      {"8/8/8/7p/4K3/7k/8/8 b - - 0 1", (2 - 2 * 4 + 27) * 5},
      // king on the sixth next to its pawn: 100 + 25r - 2 x taxi(W, q) + 300
      {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", 100 + 100 - 4 + 300},
      {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", -(100 + 100 - 4 + 300)},
      // opposition in front of the pawn: whoever must give way loses
      {"8/8/4k3/8/4K3/4P3/8/8 b - - 0 1", -(100 + 50 - 8)},
      {"8/8/4k3/8/4K3/4P3/8/8 w - - 0 1", 100 + 50 - 8 - 50 - 85},
      {"8/8/4p3/4k3/8/4K3/8/8 w - - 0 1", -(100 + 50 - 8)},
      {"8/8/4p3/4k3/8/4K3/8/8 b - - 0 1", 100 + 50 - 8 - 50 - 85},
      // diagonal opposition with black to move
      {"8/3k4/8/4K3/4P3/8/8/8 b - - 0 1", -(100 + 75 - 6 - 75 - 85)},
      {"8/3k4/8/4K3/4P3/8/8/8 w - - 0 1", 100 + 75 - 6},
      // king behind its pawn, defender ahead: 30 per rank less
      {"8/4k3/8/8/4P3/8/4K3/8 w - - 0 1", 100 + 75 - 12 - 90},
      // attacking king two files away
      {"8/4k3/8/8/4P3/8/8/K7 w - - 0 1", 100},
      // black's king on its third rank next to its pawn: +300
      {"8/8/8/8/4p3/4k3/8/4K3 b - - 0 1", 100 + 100 - 4 + 300},
      // two pawns on one file; two files
      {"4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", 200 + 25 * 2 - 2 * 7 + 50},
      {"8/8/8/4k3/8/8/PP6/K7 w - - 0 1", 600},
  };
  for (const Case& c : cases) {
    uint8_t exact = 0;
    EXPECT_EQ(score(c.fen, &exact), c.expected) << c.fen;
    EXPECT_EQ(exact, 1) << c.fen;
  }
}

TEST_F(PawnEndings, QueenFirstInARaceMustTakeTheOtherQueeningSquare) {
  // White queens on a8 after two moves, black on h1 after three; the black
  // king at h2 guards h1 (it also stands in front of its pawn: one move more).
  // White to move wins the race by two tempi; black to move only by one, and
  // then the new queen must attack the black king or the undefended h1.
  // Nothing else in these positions depends on the side to move, so the two
  // scores sum to white's race bonus gained with white to move only.
  const char* guarded = "8/8/P7/8/7p/8/7k/K7 w - - 0 1";
  const char* guarded_black = "8/8/P7/8/7p/8/7k/K7 b - - 0 1";
  EXPECT_EQ(score(guarded) + score(guarded_black), 500);
  // With the black king on h3, h1 is left to the new queen: white wins either way.
  const char* open = "8/8/P7/8/7p/7k/8/K7 w - - 0 1";
  const char* open_black = "8/8/P7/8/7p/7k/8/K7 b - - 0 1";
  EXPECT_EQ(score(open) + score(open_black), 0);
}

TEST_F(PawnEndings, RaceSimulationLeavesTheBoardAsItWas) {
  set("8/8/P7/8/7p/8/7k/K7 b - - 0 1");
  BoardSnapshot before = BoardSnapshot::take();
  uint8_t exact = 0;
  evaluate(BLACK, 0, -9999, 9999, &exact);
  EXPECT_TRUE(BoardSnapshot::take() == before);
  EXPECT_TRUE(position_is_consistent());
}

TEST_F(PawnEndings, RaceQueenTests) {
  struct Case {
    const char* fen;
    int colour;
    const char *pawn, *queen, *enemy_pawn, *enemy_queen;
    int wins;
  };
  const Case cases[] = {
      // a8 queen sees h1 along the long diagonal; the black king on h2 guards it
      {"8/P7/8/8/8/8/6pk/K7 w - - 0 1", WHITE, "a7", "a8", "g2", "g1", 0},
      {"8/P7/8/8/8/8/7p/K5k1 w - - 0 1", WHITE, "a7", "a8", "h2", "h1", 0},
      {"8/P7/8/8/8/7k/7p/K7 w - - 0 1", WHITE, "a7", "a8", "h2", "h1", 1},
      // the black pawn on g2 is gone, so the queen sees the king on h1
      {"8/P7/8/8/8/8/6p1/K6k w - - 0 1", WHITE, "a7", "a8", "g2", "g1", 1},
      // black queen on h1 sees the white king along the first rank
      {"8/P7/8/8/8/6k1/7p/K7 b - - 0 1", BLACK, "h2", "h1", "a7", "a8", 1},
      // the black king stands on a8 and must come back after the queen has been there
      {"k7/P7/8/8/8/8/7p/K7 w - - 0 1", WHITE, "a7", "a8", "h2", "h1", 1},
      // squares that hold no such pawn (flags of another structure): left as they are
      {"8/P7/8/8/8/7k/7p/K7 w - - 0 1", WHITE, "e1", "a8", "a1", "h1", 1},
  };
  for (const Case& c : cases) {
    set(c.fen);
    BoardSnapshot before = BoardSnapshot::take();
    EXPECT_EQ(queen_wins_race(c.colour, sq(c.pawn), sq(c.queen), sq(c.enemy_pawn), sq(c.enemy_queen)), c.wins)
        << c.fen;
    EXPECT_TRUE(BoardSnapshot::take() == before) << c.fen;
  }
}

}  // namespace
