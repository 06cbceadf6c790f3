/*
 * Checks the penalties that piece_safety and pinned_piece_penalty give a single piece in fixed
 * positions. Each table row is loaded by map_position, which leaves the board and its attack maps
 * in globals, and the function under test then reads them for one square. The row is run again
 * with colours exchanged and must give the same number, so a penalty is seen from the piece's
 * owner, not from white. Two further tests look at the marks in the maps themselves, which helps
 * tell a mapping error from a scoring error.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "eval/attack_map.h"
#include "eval/material.h"
#include "eval/piece_safety.h"
#include "search/game.h"
#include "test_support.h"

namespace {

using test_support::colour_flipped;
using test_support::FlippedCastling;
using test_support::FlippedSide;

// Counts from a1 = 0 along the ranks, so e4 is 3 * 8 + 4 = 28.
int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// The position with its attack maps built as a full evaluation builds them.
void map_position(const std::string& fen) {
  new_game();
  const char* error = nullptr;
  // ASSERT_TRUE can only be used in a function returning void, so the result stays in globals. A
  // FEN that fails leaves here before the maps are rebuilt.
  ASSERT_TRUE(set_position_from_fen(fen.c_str(), &error)) << fen << ": " << (error ? error : "");
  prepare_root_counts();
  // One call with WHITE serves both colours: the tests below read black's attack entries after it
  // as well.
  map_all_attacks(WHITE);
}

struct SafetyCase {
  const char* what;
  const char* fen;  // white's piece; the colour-flipped twin is checked too
  const char* square;
  // Handed to piece_safety as it stands, so it must match the piece that the FEN puts on the
  // square.
  int kind;
  int expected;
};

// White pieces in the listed positions, and the same with colours exchanged.
const SafetyCase safety_cases[] = {
    // not attacked
    {"unattacked, no x-ray", "4k3/8/8/8/4R3/8/5N2/6K1 w - - 0 1", "e4", ROOK, 0},
    {"unattacked, x-rayed and undefended", "6k1/8/8/8/4R3/3n4/8/1b4K1 w - - 0 1", "e4", ROOK, -5},
    {"unattacked, x-rayed by a lesser slider", "6k1/8/8/8/4R3/3n4/5N2/1b4K1 w - - 0 1", "e4", ROOK, -5},
    // queens
    {"queen hit by a pawn", "4k3/8/8/4p3/3Q4/2P1P3/8/3RK3 w - - 0 1", "d4", QUEEN, -15},
    {"queen hit by a knight", "4k3/8/8/5n2/3Q4/2P1P3/8/4K3 w - - 0 1", "d4", QUEEN, -15},
    {"queen hit by a queen, defended", "3qk3/8/8/8/3Q4/2P5/8/4K3 w - - 0 1", "d4", QUEEN, 0},
    {"queen hit by a queen, undefended", "3qk3/8/8/8/3Q4/8/8/4K3 w - - 0 1", "d4", QUEEN, -15},
    // minor pieces and rooks without pawn defence
    {"undefended knight hit by a bishop", "4k3/1b6/8/3N4/8/8/8/4K3 w - - 0 1", "d5", KNIGHT, -15},
    {"knight hit by a pawn", "4k3/8/8/3p4/4N3/3P4/8/4RK2 w - - 0 1", "e4", KNIGHT, -15},
    {"even fight, phase 3", "4r1k1/8/8/8/4N3/8/2B5/6K1 w - - 0 1", "e4", KNIGHT, -7},
    {"even fight, phase 2", "4r1k1/8/8/8/4N3/8/2B5/R5K1 w - - 0 1", "e4", KNIGHT, -5},
    {"even fight, phase 0", "1r2r1kn/q7/8/8/4N3/8/Q1B5/RR4KN w - - 0 1", "e4", KNIGHT, -1},
    {"outnumbering defence, phase 2", "4r1k1/8/8/8/4N3/8/2B5/4R1K1 w - - 0 1", "e4", KNIGHT, -2},
    {"battery evens the fight", "4r1k1/1b6/8/8/4N3/8/4Q3/4R1K1 w - - 0 1", "e4", KNIGHT, -5},
    {"no battery: outnumbered", "4r1k1/1b6/8/8/4N3/8/4Q3/6K1 w - - 0 1", "e4", KNIGHT, -15},
    {"even fight behind a kept x-ray", "4r1k1/8/8/8/4R3/3n4/5N2/1b4K1 w - - 0 1", "e4", ROOK, -10},
    {"even fight, no x-ray", "4r1k1/8/8/8/4R3/3n4/5N2/b5K1 w - - 0 1", "e4", ROOK, -5},
    // one pawn defends
    {"rook, one pawn, knight attacker, even", "4k3/8/8/5n2/3R4/2P5/8/4K3 w - - 0 1", "d4", ROOK, -15},
    {"rook, one pawn, knight attacker, outnumbered", "4k3/8/8/5n2/3R4/2P5/8/3RK3 w - - 0 1", "d4", ROOK, 0},
    {"rook, one pawn, outnumbered by rook and queen", "3rk3/8/8/8/3R3q/2P5/8/4K3 w - - 0 1", "d4", ROOK, -15},
    {"bishop, one pawn, two rooks", "3rk3/8/8/8/3B3r/2P5/8/4K3 w - - 0 1", "d4", BISHOP, -2},
    {"bishop, one pawn, one rook", "3rk3/8/8/8/3B4/2P5/8/4K3 w - - 0 1", "d4", BISHOP, -2},
    // two pawns defend
    {"rook, two pawns, knight attacker", "4k3/8/8/5n2/3R4/2P1P3/8/4K3 w - - 0 1", "d4", ROOK, 0},
};

// In the phase rows a rook on e8 attacks the e4 knight and the bishop on c2 defends it, one
// against one. Adding a rook on e1 makes it two defenders to one, and the phase 2 penalty drops
// from 5 to 2.
TEST(PieceSafety, AttackAndDefenceCounts) {
  for (const auto& c : safety_cases) {
    map_position(c.fen);
    EXPECT_EQ(piece_safety(sq(c.square), c.kind), c.expected) << c.what << ": " << c.fen;
    map_position(colour_flipped(c.fen, FlippedSide::white, FlippedCastling::dropped));
    // The exclusive-or with 56 flips the rank and keeps the file: e4, 28, becomes e5, 36.
    EXPECT_EQ(piece_safety(sq(c.square) ^ 56, c.kind), c.expected) << c.what << " (black): " << c.fen;
  }
}

TEST(PieceSafety, XrayMarksBehindTheCases) {
  // the x-ray cases above rest on these marks of the attack maps
  map_position("4r1k1/8/8/8/4R3/3n4/5N2/1b4K1 w - - 0 1");
  // The bishop on b1 looks through black's own knight on d3.
  EXPECT_EQ(xray_info[sq("e4")], BISHOP);
  // Only the rook on e8 is counted; the bishop behind the knight adds nothing here.
  EXPECT_EQ(attack_map[BLACK][sq("e4")], ATK_ROOK | 1);
  map_position("4r1k1/1b6/8/8/4N3/8/4Q3/4R1K1 w - - 0 1");
  // The rook on e1 backs the queen on e2. Only the presence of a mark is checked, not its value.
  EXPECT_NE(battery_info[sq("e4")], 0);
}

struct PinCase {
  const char* what;
  const char* fen;
  const char* square;
  int expected;
};

// In the skewer rows the queen on a8 looks through the c6 rook at the e4 bishop, which the f2
// knight and e1 rook hold. One attacker, the f6 knight, costs nothing; a second on c3 makes it two
// against two and costs 12.
const PinCase pin_cases[] = {
    {"no pin", "4k3/8/8/8/8/4B3/4K3/8 w - - 0 1", "e3", 0},
    {"bishop pinned to its king", "4r1k1/8/8/8/8/4B3/4K3/8 w - - 0 1", "e3", -40},
    {"bishop pinned to its king, pawn-defended", "4r1k1/8/8/8/8/4B3/3PK3/8 w - - 0 1", "e3", -20},
    {"knight pinned to its queen", "4k3/8/8/8/1b6/2N5/3Q4/4K3 w - - 0 1", "c3", -30},
    {"knight pinned to its queen, pawn-defended", "4k3/8/8/8/1b6/2N5/1P1Q4/4K3 w - - 0 1", "c3", -14},
    {"rook skewered to a bishop held twice against once", "q6k/8/2R2n2/8/4B3/8/5N2/4R1K1 w - - 0 1", "c6", 0},
    {"rook skewered to a bishop held twice against twice", "q6k/8/2R2n2/8/4B3/2n5/5N2/4R1K1 w - - 0 1", "c6",
     -12},
    {"rook skewered to a pawn-defended bishop", "q6k/8/2R5/8/4B3/3P4/8/6K1 w - - 0 1", "c6", 0},
};

TEST(PinnedPiecePenalty, PinsAndSkewers) {
  for (const auto& c : pin_cases) {
    map_position(c.fen);
    EXPECT_EQ(pinned_piece_penalty(sq(c.square)), c.expected) << c.what << ": " << c.fen;
    map_position(colour_flipped(c.fen, FlippedSide::white, FlippedCastling::dropped));
    EXPECT_EQ(pinned_piece_penalty(sq(c.square) ^ 56), c.expected) << c.what << " (black): " << c.fen;
  }
}

TEST(PinnedPiecePenalty, SkewerMarkNamesTheSquareBehind) {
  map_position("q6k/8/2R2n2/8/4B3/8/5N2/4R1K1 w - - 0 1");
  // The square behind sits above the low byte and the pinning slider's kind within it: 28 * 256 +
  // QUEEN.
  EXPECT_EQ(pin_info[sq("c6")], sq("e4") * 256 + QUEEN);
}

}  // namespace
