/*
 * Checks the per-square attack maps and the pin, x-ray and battery marks that attack mapping
 * leaves in global arrays. Each test sets up a position, calls map_all_attacks or
 * map_king_attacks, and reads the arrays at named squares. An attack entry joins flags for the
 * kinds of attacker with a count of attackers. The arrays outlive a call, so a position must be
 * mapped before its marks are read, and results needed after a second position must be copied
 * first.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "eval/attack_map.h"
#include "search/game.h"
#include "test_support.h"

namespace {

using test_support::colour_flipped;
using test_support::FlippedCastling;
using test_support::FlippedSide;

// The ASSERT ends only this helper, not the test that called it, so after a bad FEN the test still
// runs on to its own expectations.
void set_fen(const std::string& fen) {
  new_game();
  const char* error = nullptr;
  ASSERT_TRUE(set_position_from_fen(fen.c_str(), &error)) << fen << ": " << (error ? error : "");
}

// Squares count from a1 = 0 along the ranks to h8 = 63: "e5" gives 4 * 8 + 4 = 36. The name must
// be a lower-case file letter and a rank digit; nothing is checked.
int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// Both rooks are on the board but must add nothing, and d1 and e2 count although the black knight
// on c3 covers them: the map holds reach, not legal moves.
TEST(AttackMap, KingCallHoldsOnlyTheKingSquares) {
  set_fen("4k3/8/8/8/8/2n5/8/R3K2R w - - 0 1");
  map_king_attacks(WHITE, attack_map[WHITE]);
  const int king_squares[] = {sq("d1"), sq("f1"), sq("d2"), sq("e2"), sq("f2")};
  int attacked = 0;
  for (int s = 0; s < 64; ++s) {
    if (attack_map[WHITE][s] == 0) continue;
    ++attacked;
    EXPECT_EQ(attack_map[WHITE][s], ATK_KING | 1) << s;
  }
  EXPECT_EQ(attacked, 5);
  for (int s : king_squares) EXPECT_EQ(attack_map[WHITE][s], ATK_KING | 1);
}

TEST(AttackMap, CountsAndKinds) {
  set_fen("4k3/8/8/8/8/5N2/8/2B1K2R w - - 0 1");
  map_all_attacks(WHITE);
  EXPECT_EQ(attack_map[WHITE][sq("e5")], ATK_KNIGHT | 1);
  EXPECT_EQ(attack_map[WHITE][sq("g5")], ATK_KNIGHT | ATK_BISHOP | 2);
  EXPECT_EQ(attack_map[WHITE][sq("d2")], ATK_KING | ATK_BISHOP | ATK_KNIGHT | 3);
  EXPECT_EQ(attack_map[WHITE][sq("f1")], ATK_KING | ATK_ROOK | 2);
  EXPECT_EQ(attack_count(attack_map[WHITE][sq("d2")]), 3);
  // the rook's first man is its own king: e1 is attacked, d1 behind it is not
  EXPECT_EQ(attack_map[WHITE][sq("e1")], ATK_ROOK | ATK_KNIGHT | 2);
  EXPECT_EQ(attack_map[WHITE][sq("d1")], ATK_KING | 1);
  EXPECT_EQ(attack_map[WHITE][sq("h8")], ATK_ROOK | 1);
  // One call with WHITE has to fill black's map too.
  EXPECT_EQ(attack_map[BLACK][sq("d7")], ATK_KING | 1);
}

TEST(AttackMap, SliderRaysAndMarks) {
  struct Case {
    const char* fen;
    const char* square;  // where the mark is read
    // pin is 0 for none, a bare piece kind, or square * 256 + kind: the skewer on d4 expects 59 *
    // 256 + QUEEN, where 59 is d8. battery is a count of 1 with the flag of the piece behind.
    int pin, xray, battery;
    const char* attacked;      // attacked by white (empty: none)
    const char* not_attacked;  // beyond the stop (empty: none)
    const char* what;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/3P4/2B1K3 w - - 0 1", "d2", 0, 0, 0, "d2", "e3", "bishop stops at its own pawn"},
      {"k7/8/8/8/n7/8/8/R3K3 w - - 0 1", "a4", KING, 0, 0, "a4", "a5", "knight pinned to its king"},
      {"k7/8/8/8/r7/8/8/R3K3 w - - 0 1", "a4", 0, 0, 0, "a4", "a5", "rook meets rook: the ray ends"},
      {"k7/8/8/8/p7/8/8/R3K3 w - - 0 1", "a4", 0, 0, 0, "a4", "a5", "enemy pawn on the rook's file ends it"},
      {"3qk3/8/8/8/3b4/8/8/3QK3 w - - 0 1", "d4", 59 * 256 + QUEEN, 0, 0, "d4", "d5",
       "bishop skewered against a queen: square and attacker kind"},
      {"3k4/8/8/8/3r4/8/8/3QK3 w - - 0 1", "d4", 0, 0, 0, "d4", "d5", "queen meets a rook on its file"},
      {"8/8/4k3/8/8/2b5/8/Q3K3 w - - 0 1", "c3", 0, 0, 0, "c3", "d4", "queen meets a bishop on a diagonal"},
      {"4k3/8/8/6q1/8/4p3/8/2B1K3 w - - 0 1", "e3", QUEEN, 0, 0, "e3", "f4", "pawn off the file pinned to a queen"},
      {"4k3/6r1/8/8/3N4/8/1B6/4K3 w - - 0 1", "g7", 0, BISHOP, 0, "c3", "", "rook exposed behind the own knight"},
      {"4k3/8/8/8/8/N7/Q7/R3K3 w - - 0 1", "a3", 0, 0, 1 | ATK_ROOK, "a2", "", "rook behind queen backs up a3"},
      {"4k3/8/8/8/8/N7/R7/R3K3 w - - 0 1", "a3", 0, 0, 1 | ATK_ROOK, "a2", "", "doubled rooks"},
      {"4k3/8/8/8/8/N7/R7/Q3K3 w - - 0 1", "a3", 0, 0, 1 | ATK_QUEEN, "a2", "", "queen behind rook"},
      {"4k3/8/8/8/8/N7/B7/Q3K3 w - - 0 1", "a3", 0, 0, 1 | ATK_QUEEN, "a2", "",
       "bishop with a queen behind: the kinds decide, not the ray"},
      {"4k3/8/8/8/8/B7/N7/Q3K3 w - - 0 1", "a3", 0, 0, 0, "a2", "", "a knight in front makes no battery"},
  };
  for (const Case& c : cases) {
    set_fen(c.fen);
    map_all_attacks(WHITE);
    const int s = sq(c.square);
    EXPECT_EQ(pin_info[s], c.pin) << c.what;
    EXPECT_EQ(xray_info[s], c.xray) << c.what;
    EXPECT_EQ(battery_info[s], c.battery) << c.what;
    if (*c.attacked) {
      EXPECT_NE(attack_map[WHITE][sq(c.attacked)], 0) << c.what;
    }
    if (*c.not_attacked) {
      EXPECT_EQ(attack_map[WHITE][sq(c.not_attacked)], 0) << c.what;
    }
  }
}

// The pin search looks past the knight to the king on a8, yet the attack map must stop at a4, so
// even the king's square stays 0.
TEST(AttackMap, RookBehindKnightAttacksNothingBeyondIt) {
  set_fen("k7/8/8/8/n7/8/8/R3K3 w - - 0 1");
  map_all_attacks(WHITE);
  EXPECT_EQ(attack_map[WHITE][sq("a4")], ATK_ROOK | 1);
  for (const char* s : {"a5", "a6", "a7", "a8"}) EXPECT_EQ(attack_map[WHITE][sq(s)], 0) << s;
}

TEST(AttackMap, KingCallsClearStaleMarks) {
  set_fen("k7/8/8/8/n7/8/8/R3K3 w - - 0 1");
  map_all_attacks(WHITE);
  // Without a mark here first, the final check would pass with nothing to clear.
  ASSERT_EQ(pin_info[sq("a4")], KING);
  // the same knight without the rook behind it carries no pin any more
  set_fen("k7/8/8/8/n7/8/8/4K3 w - - 0 1");
  map_all_attacks(BLACK);
  EXPECT_EQ(pin_info[sq("a4")], 0);
}

TEST(AttackMap, ColourFlipMirrorsEverything) {
  const char* fens[] = {
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "2r2rk1/1bqnbppp/p2ppn2/1p6/3NPP2/P1NBB3/1PP1Q1PP/R4R1K w - - 0 15",
      "4k3/8/8/3q4/8/3B4/3R4/3QK3 w - - 0 1",
  };
  for (const char* fen : fens) {
    set_fen(fen);
    map_all_attacks(WHITE);
    uint16_t map[2][64], battery[64];
    int16_t pin[64], xray[64];
    bool occupied[64];
    for (int s = 0; s < 64; ++s) {
      map[0][s] = attack_map[0][s];
      map[1][s] = attack_map[1][s];
      pin[s] = pin_info[s];
      xray[s] = xray_info[s];
      battery[s] = battery_info[s];
      occupied[s] = color_board[s] != NO_COLOR;
    }
    set_fen(colour_flipped(fen, FlippedSide::exchanged, FlippedCastling::dropped));
    map_all_attacks(BLACK);
    for (int s = 0; s < 64; ++s) {
      // XOR 56 turns the rank over and keeps the file: a1 (0) becomes a8 (56).
      const int m = s ^ 56;
      EXPECT_EQ(attack_map[BLACK][m], map[WHITE][s]) << fen << " square " << s;
      EXPECT_EQ(attack_map[WHITE][m], map[BLACK][s]) << fen << " square " << s;
      if (!occupied[s]) continue;
      // a pin behind a square is reported by that square's number
      const int flipped_pin = pin[s] >= 256 ? ((pin[s] >> 8) ^ 56) * 256 + (pin[s] & 0xFF) : pin[s];
      // A pin naming d8, 59 * 256 + kind, is expected as 3 * 256 + kind, since 59 ^ 56 = 3 is d1;
      // a value below 256 names no square and stays as it is.
      EXPECT_EQ(pin_info[m], flipped_pin) << fen << " square " << s;
      EXPECT_EQ(xray_info[m], xray[s]) << fen << " square " << s;
      EXPECT_EQ(battery_info[m], battery[s]) << fen << " square " << s;
    }
  }
}

}  // namespace
