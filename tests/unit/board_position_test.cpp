/*
 * Checks the groundwork of the board against fixed numbers: hash keys, the lists and counts of the
 * initial position, the square chains for each kind of man, and attack detection. The board is
 * global, so a test that reads it loads a position first; the key and chain tests depend on no
 * position.
 */
#include <gtest/gtest.h>

#include <vector>

#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/rays.h"
#include "search/game.h"

// Book records are looked up by the high half of the position key, so other key values would make
// existing book files useless.
TEST(Zobrist, KeysMatchTheCheckValuesBookFilesDependOn) {
  EXPECT_EQ(zobrist(WHITE, PAWN, 0).lo, 0x41CE8738u);
  EXPECT_EQ(zobrist(WHITE, PAWN, 0).hi, 0x41D6C108u);
  EXPECT_EQ(zobrist(WHITE, PAWN, 8).lo, 0x42529FE9u);
  EXPECT_EQ(zobrist(WHITE, PAWN, 8).hi, 0x425AEA3Cu);
  EXPECT_EQ(zobrist(BLACK, KING, 63).lo, 0x8B26C245u);
  EXPECT_EQ(zobrist(BLACK, KING, 63).hi, 0x8B38271Du);
  EXPECT_EQ(zobrist(WHITE, NO_PIECE, 17).lo, 0u);
}

TEST(NewGame, SetsUpTheInitialPositionAndItsKeys) {
  new_game();
  EXPECT_EQ(hash_lo, 0x02CA945Du);
  EXPECT_EQ(hash_hi, 0x01633F93u);
  EXPECT_EQ(pawn_hash_key, 0x0152613Du);
  // The king holds slot 0 and the other pieces follow from a to h, which is why piece_count is 7
  // for eight entries. Pawns start at slot 1.
  const uint8_t white_pieces[] = {4, 0, 1, 2, 3, 5, 6, 7};
  for (int colour = 0; colour < 2; colour++) {
    // The pawns make the difference to piece_material: 3340 + 8 * 100 = 4140.
    EXPECT_EQ(total_material[colour], 4140);
    EXPECT_EQ(piece_material[colour], 3340);
    EXPECT_EQ(piece_count[colour], 7);
    EXPECT_EQ(pawn_count[colour], 8);
  }
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(piece_list[WHITE][i], white_pieces[i]);
    EXPECT_EQ(piece_list[BLACK][i], white_pieces[i] + 56);
    EXPECT_EQ(pawn_list[WHITE][i + 1], 8 + i);
  }
  EXPECT_EQ(ep_square, NO_SQUARE);
  EXPECT_EQ(side_to_move, WHITE);
  EXPECT_EQ(game_ply, 0);

  // Numbers of pawns attacking each square: a3 is hit only from b2, b3 from both a2 and c2.
  const uint8_t third_rank[] = {1, 2, 2, 2, 2, 2, 2, 1};
  for (int file = 0; file < 8; file++) {
    EXPECT_EQ(pawn_attacks[WHITE][16 + file], third_rank[file]);
    EXPECT_EQ(pawn_attacks[BLACK][40 + file], third_rank[file]);
  }
  EXPECT_EQ(pawn_attacks[WHITE][64], 2);
  EXPECT_EQ(pawn_attacks[BLACK][64], 2);
}

TEST(RecomputePosition, AlwaysClearsTheEnPassantSquare) {
  new_game();
  ASSERT_TRUE(set_position_from_fen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1"));
  EXPECT_EQ(ep_square, 43);
  // A caller that needs the square has to set it again after this call.
  recompute_position();
  EXPECT_EQ(ep_square, NO_SQUARE);
}

TEST(Rays, ChainsFollowTheDirectionOrder) {
  // Follows a chain from the entry of the start square until it leads back there, which marks the
  // end. The limit of 64 ends the walk if a table never closes its chain.
  auto chain = [](const uint8_t (*rows)[64][64], int type, int from) {
    std::vector<int> squares;
    for (int u = rows[type][from][from]; u != from && squares.size() < 64; u = rows[type][from][u]) squares.push_back(u);
    return squares;
  };
  EXPECT_EQ(chain(next_square_empty, ROOK, 0),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 16, 24, 32, 40, 48, 56}));
  EXPECT_EQ(next_square_blocked[ROOK][0][0], 1);
  // The blocked table tells where to go on when a square holds a man: from a1, a man on f1 skips
  // g1 and h1 and leads to a2, the next direction. A man on a6, in the last direction, leads back
  // to a1, the end.
  EXPECT_EQ(next_square_blocked[ROOK][0][5], 8);
  EXPECT_EQ(next_square_blocked[ROOK][0][40], 0);
  // Bishop from d4: c5 b6 a7, e5 f6 g7 h8, e3 f2 g1, c3 b2 a1.
  EXPECT_EQ(chain(next_square_empty, BISHOP, 27),
            (std::vector<int>{34, 41, 48, 36, 45, 54, 63, 20, 13, 6, 18, 9, 0}));
  EXPECT_EQ(next_square_blocked[BISHOP][27][41], 36);
  EXPECT_EQ(next_square_blocked[BISHOP][27][63], 20);
  EXPECT_EQ(next_square_blocked[BISHOP][27][6], 18);
  EXPECT_EQ(next_square_blocked[BISHOP][27][0], 27);
  EXPECT_EQ(chain(next_square_empty, QUEEN, 0).size(), 21u);
  EXPECT_EQ(chain(next_square_blocked, KNIGHT, 6), (std::vector<int>{12, 21, 23}));
  EXPECT_EQ(chain(next_square_blocked, KING, 4), (std::vector<int>{5, 12, 3, 11, 13}));
  // Pawn chains are split: steps forward are in the empty table, captures in the blocked one.
  EXPECT_EQ(chain(next_square_empty, PAWN, 12), (std::vector<int>{20, 28}));
  EXPECT_EQ(chain(next_square_blocked, PAWN, 12), (std::vector<int>{19, 21}));
  EXPECT_EQ(chain(next_square_empty, PAWN, 20), (std::vector<int>{28}));
  EXPECT_EQ(chain(next_square_blocked, PAWN, 8), (std::vector<int>{17}));
  EXPECT_EQ(chain(next_square_blocked, PAWN, 15), (std::vector<int>{22}));
  EXPECT_EQ(chain(next_square_empty, BLACK_PAWN_RAYS, 52), (std::vector<int>{44, 36}));
  EXPECT_EQ(chain(next_square_blocked, BLACK_PAWN_RAYS, 52), (std::vector<int>{45, 43}));
  EXPECT_EQ(distance[0][63], 7);
  EXPECT_EQ(taxi_distance[0][63], 14);
  EXPECT_EQ(distance[4][13], 1);
}

TEST(SquareAttacked, FollowsRaysPawnsAndKings) {
  new_game();
  EXPECT_EQ(square_attacked(21, WHITE), 1);  // f3: knight g1, pawns e2 and g2
  EXPECT_EQ(square_attacked(28, WHITE), 0);  // e4
  // A side's own men count as well: d2 holds a white pawn that other white men cover.
  EXPECT_EQ(square_attacked(11, WHITE), 1);  // d2
  EXPECT_EQ(square_attacked(45, BLACK), 1);  // f6

  // A slider stops at the first man; a pawn in front attacks nothing; the
  // king on the square itself does not count, next to it does.
  ASSERT_TRUE(set_position_from_fen("4k3/8/8/8/r2P3K/8/4p3/8 w - - 0 1"));
  EXPECT_EQ(square_attacked(27, BLACK), 1);  // d4, the rook's first man
  EXPECT_EQ(square_attacked(28, BLACK), 0);  // e4, behind d4
  EXPECT_EQ(square_attacked(35, WHITE), 0);  // d5, straight in front of the pawn
  EXPECT_EQ(square_attacked(36, WHITE), 1);  // e5, the pawn's capture square
  EXPECT_EQ(square_attacked(38, WHITE), 1);  // g5, next to the king
  EXPECT_EQ(square_attacked(31, WHITE), 0);  // h4, the king's own square
}
