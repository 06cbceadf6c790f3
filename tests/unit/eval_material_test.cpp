#include <gtest/gtest.h>

#include <cstring>

#include "board/fen.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "search/game.h"
#include "search/search.h"

namespace {

void set_fen(const char* fen) {
  new_game();
  const char* error = nullptr;
  ASSERT_TRUE(set_position_from_fen(fen, &error)) << fen << ": " << (error ? error : "");
  prepare_root_counts();
}

TEST(GamePhase, FollowsPieceMaterialOfBothSides) {
  set_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(game_phase, 0);  // 6680
  set_fen("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1");
  EXPECT_EQ(game_phase, 1);  // both queens exchanged: 4700
  set_fen("4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1");
  EXPECT_EQ(game_phase, 3);  // pawns only
}

TEST(GamePhase, Boundaries) {
  struct Case {
    int16_t white, black;
    int phase;
  };
  const Case cases[] = {
      {2501, 2500, 0}, {2500, 2500, 1}, {1950, 1950, 1}, {1950, 1949, 2},
      {825, 825, 2},   {825, 824, 3},   {0, 0, 3},
  };
  set_fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  for (const Case& c : cases) {
    // the phase is a function of these two sums alone
    piece_material[WHITE] = c.white;
    piece_material[BLACK] = c.black;
    update_game_phase();
    EXPECT_EQ(game_phase, c.phase) << "piece material " << c.white + c.black;
  }
}

TEST(RootCounts, RebuildsPieceTypeCountsAndCastling) {
  set_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  std::memset(piece_type_count, 0xEE, sizeof piece_type_count);
  prepare_root_counts();
  for (int c = WHITE; c <= BLACK; ++c) {
    EXPECT_EQ(piece_type_count[c][PAWN], 8);
    EXPECT_EQ(piece_type_count[c][KNIGHT], 2);
    EXPECT_EQ(piece_type_count[c][BISHOP], 2);
    EXPECT_EQ(piece_type_count[c][ROOK], 2);
    EXPECT_EQ(piece_type_count[c][QUEEN], 1);
  }

  struct Case {
    const char* fen;
    int white, black;
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 1, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", 0, 0},
      {"r3k2r/8/8/8/8/8/8/R3K2R w K - 0 1", 1, 0},   // one untouched rook is enough
      {"r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1", 1, 1},
      {"r3k2r/8/8/8/8/8/8/1R2K1R1 w kq - 0 1", 0, 1},  // no rook in a corner
      {"r3k2r/8/8/8/8/8/8/R4K1R w kq - 0 1", 0, 1},    // king off its home square
  };
  for (const Case& c : cases) {
    set_fen(c.fen);
    EXPECT_EQ(can_castle[WHITE], c.white) << c.fen;
    EXPECT_EQ(can_castle[BLACK], c.black) << c.fen;
  }
  // Chess960: the king's and the rooks' own squares, wherever they stand
  chess960 = true;
  const Case chess960_cases[] = {
      {"1r2k1r1/8/8/8/8/8/8/RK4R1 w GAgb - 0 1", 1, 1},
      {"1r2k1r1/8/8/8/8/8/8/RK4R1 w A - 0 1", 1, 0},
      {"1r2k1r1/8/8/8/8/8/8/RK4R1 w - - 0 1", 0, 0},
      {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", 1, 1},
  };
  for (const Case& c : chess960_cases) {
    set_fen(c.fen);
    EXPECT_EQ(can_castle[WHITE], c.white) << c.fen;
    EXPECT_EQ(can_castle[BLACK], c.black) << c.fen;
  }
  chess960 = false;
  new_game();
}

TEST(MaterialAdjust, Cases) {
  struct Case {
    const char* fen;
    int side, engine;
    int white, black;
    const char* what;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", WHITE, WHITE, 4, 0, "tempo, engine to move"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", BLACK, WHITE, 0, 9, "tempo, opponent to move"},
      {"rn1qk1n1/pppppppp/8/8/8/8/PPPPPPPP/RN1QK1N1 w - - 0 1", WHITE, WHITE, 4, 0,
       "equal material, pieces 2165: -35/100 truncates to 0"},
      {"rn1qk3/pppppppp/8/8/8/8/PPPPPPPP/RN1QK3 w - - 0 1", WHITE, WHITE, 1, 0, "equal, pieces 1825: -3"},
      {"rn1qk3/pppppppp/8/8/8/8/PPPPPPPP/RN1QK3 b - - 0 1", BLACK, WHITE, -3, 9,
       "equal: the trade penalty goes to the engine's side"},
      {"4k3/pppppp2/8/8/8/8/8/1N2K1N1 w - - 0 1", WHITE, WHITE, 4, -40, "lead of exactly 80 is no lead"},
      {"4k3/ppppp3/8/8/8/8/8/1N2K1N1 w - - 0 1", WHITE, WHITE, 179, -40,
       "endgame lead 180 against bare pawns: +20 +100 +55"},
      {"rnb1k1nr/ppppppp1/8/8/8/8/PPPPPPPP/RNB1K1NR w - - 0 1", WHITE, WHITE, 28, -25,
       "queenless side behind by 100: -25"},
      {"rnb1k1nr/pppppp2/8/8/8/8/PPPPPPPP/RNB1K1NR w - - 0 1", WHITE, WHITE, 28, -50,
       "queenless side behind by 200: -50"},
      {"rnb1k1nr/ppppp3/8/8/8/8/PPPPPPPP/RNB1K1NR w - - 0 1", WHITE, WHITE, 28, -40,
       "queenless side behind by 300: capped at -40"},
      {"rnb1k1nr/pppppp2/8/8/8/8/PPPPPPPP/RNB1K1NR w - - 0 1", WHITE, BLACK, 33, -80,
       "engine is the side behind: -30 more"},
      {"rnb1k1nr/pppppppp/8/8/8/8/PPPPPP2/RNB1K1NR b - - 0 1", BLACK, BLACK, -50, 28, "black leads"},
      {"4k3/ppp5/8/8/8/8/PPPP4/R3K3 w - - 0 1", WHITE, WHITE, 124, -40,
       "rook and one pawn more: no trade-down bonus"},
      {"4k3/ppp5/8/8/8/8/PPPPP3/R3K3 w - - 0 1", WHITE, WHITE, 179, -40, "two pawns more: trade-down bonus"},
      {"4k1n1/ppp5/8/8/8/8/PPP5/R3KB2 w - - 0 1", WHITE, WHITE, 120, -40,
       "endgame piece lead of 495: +20 +50 +46"},
  };
  for (const Case& c : cases) {
    set_fen(c.fen);
    engine_side = static_cast<uint8_t>(c.engine);
    adjust_material(c.side);
    EXPECT_EQ(material_adjust[WHITE], c.white) << c.what;
    EXPECT_EQ(material_adjust[BLACK], c.black) << c.what;
  }
  engine_side = WHITE;
}

TEST(MaterialAdjust, RootMoveBonusOfBothPlies) {
  set_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  engine_side = WHITE;
  ply = 2;
  root_move_bonus[1] = 3;
  root_move_bonus[2] = 7;
  adjust_material(WHITE);
  EXPECT_EQ(material_adjust[WHITE], 4 + 7);
  EXPECT_EQ(material_adjust[BLACK], 3);
  root_move_bonus[1] = 0;
  root_move_bonus[2] = 0;
  ply = 1;
}

TEST(QueenDanger, EnemyQueenWithHelpersAgainstTheKingZone) {
  struct Case {
    const char* fen;
    int white, black;
  };
  const Case cases[] = {
      {"rn1qk3/8/8/8/8/8/8/4K3 w - - 0 1", -(8 + 3 + 4) * 2, 0},   // centre king: 3 pieces + 4
      {"rn1qk3/8/8/8/8/8/4K3/8 w - - 0 1", -(9 + 3 + 4) * 2, 0},   // e2 weighs 9
      {"3qkn2/8/8/8/8/8/8/4K3 w - - 0 1", -(8 + 2 + 4) * 1, 0},    // one helper
      {"3qk3/8/8/8/8/8/8/3K4 w - - 0 1", 0, 0},                    // queen alone
      {"rn2k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, 0},                   // no queen
      {"3k4/8/8/8/8/8/8/RN1QK3 w - - 0 1", 0, -(8 + 3 + 4) * 2},   // black king on d8, mirrored
  };
  for (const Case& c : cases) {
    set_fen(c.fen);
    queen_danger_term();
    EXPECT_EQ(queen_danger[WHITE], c.white) << c.fen;
    EXPECT_EQ(queen_danger[BLACK], c.black) << c.fen;
  }
  // a king on a wing uses that wing's shelter figure
  set_fen("rn1qk3/8/8/8/8/8/8/6K1 w - - 0 1");
  queen_danger_term();
  EXPECT_EQ(queen_danger[WHITE], -(2 + shelter_weakness[WHITE][1]) * 2);
  set_fen("rn1qk3/8/8/8/8/8/8/1K6 w - - 0 1");
  queen_danger_term();
  EXPECT_EQ(queen_danger[WHITE], -(5 + shelter_weakness[WHITE][0]) * 2);
}

TEST(KingZone, BlackIsWhiteWithRanksMirrored) {
  EXPECT_EQ(king_zone_table[WHITE][4], 8);    // e1
  EXPECT_EQ(king_zone_table[WHITE][6], 2);    // g1
  EXPECT_EQ(king_zone_table[WHITE][13], 7);   // f2
  EXPECT_EQ(king_zone_table[WHITE][36], 19);  // e5
  EXPECT_EQ(king_zone_table[WHITE][63], 28);  // h8
  for (int s = 0; s < 64; ++s) EXPECT_EQ(king_zone_table[BLACK][s], king_zone_table[WHITE][s ^ 56]) << s;
}

TEST(PawnFileHelpers, FrontAndRearPawns) {
  struct Case {
    const char* fen;
    int colour, file;
    int front_rank, rear_rank, front_square;
  };
  const Case cases[] = {
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", WHITE, 4, 3, 3, 28},       // single pawn e4
      {"4k3/8/8/4P3/8/8/4P3/4K3 w - - 0 1", WHITE, 4, 4, 1, 36},     // e2 and e5
      {"4k3/8/4P3/8/8/4P3/4P3/4K3 w - - 0 1", WHITE, 4, 5, 1, 44},   // e2, e3, e6
      {"4k3/4p3/8/8/4p3/8/8/4K3 w - - 0 1", BLACK, 4, 3, 6, 28},     // black e7 and e4
      {"4k3/8/8/8/8/8/4p3/4K3 w - - 0 1", BLACK, 4, 1, 1, 12},       // single black pawn e2
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", WHITE, 3, 0, 0, 3},        // empty d-file: d1
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", BLACK, 4, 0, 0, 4},        // no black pawn on e
  };
  for (const Case& c : cases) {
    set_fen(c.fen);
    EXPECT_EQ(front_pawn_rank(c.colour, c.file), c.front_rank) << c.fen;
    EXPECT_EQ(rear_pawn_rank(c.colour, c.file), c.rear_rank) << c.fen;
    EXPECT_EQ(front_pawn_square(c.colour, c.file), c.front_square) << c.fen;
  }
}

}  // namespace
