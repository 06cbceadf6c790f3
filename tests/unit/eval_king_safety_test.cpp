#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/king_safety.h"
#include "eval/material.h"
#include "eval/pawn_control.h"
#include "eval/pawn_structure.h"
#include "eval/piece_safety.h"
#include "search/game.h"
#include "search/search.h"
#include "test_support.h"

namespace {

using test_support::colour_flipped;
using test_support::FlippedCastling;
using test_support::FlippedSide;

int sq(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

void set_root(const std::string& fen, int engine) {
  new_game();
  const char* error = nullptr;
  ASSERT_TRUE(set_position_from_fen(fen.c_str(), &error)) << fen << ": " << (error ? error : "");
  prepare_root_counts();
  clear_score_table();  // a full evaluation, not a cached one
  engine_side = static_cast<uint8_t>(engine);
  ply = 1;
}

// King safety of a colour in the current position: a full evaluation first
// (maps, pawn flags, bishop and rook scratch), then the term once more on
// the shelter figures as the pawn structure gives them.
int king_term(int colour) {
  uint8_t exact = 0;
  evaluate(WHITE, 0, -9999, 9999, &exact);
  EXPECT_EQ(exact, 1);
  evaluate_pawn_structure();
  return king_safety_term(colour);
}

struct KingCase {
  const char* what;
  const char* fen;  // white's king; the colour-flipped twin is checked for black
  int expected;
  int engine = WHITE;
};

const KingCase king_cases[] = {
    // g1 behind f2 g2 h2, black queen and three more pieces, phase 1:
    // V = 2 x (1 - 4), danger 0
    {"sheltered king", "r1bq1rk1/5ppp/8/8/8/8/5PPP/R1BQ1RK1 w - - 0 1", -6},
    // g2 gone: shelter figure 14, then the hole on g2 (light square)
    {"hole on g2, no light bishops", "r1nq1rk1/5ppp/8/8/8/8/5P1P/R1BQ1RK1 w - - 0 1", -6 + (4 - 16) * 3},
    {"hole on g2, enemy light bishop", "r1bq1rk1/5ppp/8/8/8/8/5P1P/R1BQ1RK1 w - - 0 1", -6 + (4 - 17) * 3},
    {"hole on g2 guarded by a bishop", "r1nq1rk1/5ppp/8/8/8/8/5P1P/RN1Q1BK1 w - - 0 1", -6 + (4 - 14) * 3},
    {"hole on g2, own bishop elsewhere", "r1nq1rk1/5ppp/8/8/8/3B4/5P1P/RN1Q2K1 w - - 0 1", -6 + (4 - 15) * 3},
    {"hole on g2, own bishop elsewhere, enemy light bishop", "r1bq1rk1/5ppp/8/8/8/3B4/5P1P/RN1Q2K1 w - - 0 1",
     -6 + (4 - 16) * 3},
    {"bishop on g2", "r1nq1rk1/5ppp/8/8/8/8/5PBP/RN1Q2K1 w - - 0 1", -6 + (4 - 14) * 3},
    // beside the king: f2 missing (shelter 7, 2 more), a rook wedged in on h2
    {"no f2 pawn", "r1bq1rk1/5ppp/8/8/8/8/6PP/R1BQ1RK1 w - - 0 1", -6 + (4 - 9) * 3},
    {"rook on h2", "r1bq1rk1/5ppp/8/8/8/7P/5PPR/R1BQ2K1 w - - 0 1", -6 - 5 + (4 - 6) * 3},
    // enemy man on f3: a pawn with g2 standing only weakens the shelter (5);
    // a bishop with g2 gone adds 6 and the hole's 2 (a bishop that far up
    // the board does not set its colour's bishop flag)
    {"pawn on f3, g2 standing", "r1bq1rk1/5ppp/8/8/8/5p2/5PPP/R1BQ1RK1 w - - 0 1", -6 + (4 - 5) * 3},
    {"bishop on f3, g2 gone", "r2q1rk1/5ppp/8/8/8/5b2/5P1P/R1BQ1RK1 w - - 0 1", -6 + (4 - 22) * 3},
    // back rank in phase 2: 4 x (two rooks and a queen) + 4
    {"boxed king, phase 2", "r2q1rk1/5ppp/8/8/8/8/5PPP/3Q1RK1 w - - 0 1", 2 * (1 - 3) - 16},
    {"boxed king, phase 1", "r2q1rk1/5ppp/8/8/8/8/5PPP/R2Q1RK1 w - - 0 1", 2 * (1 - 3)},
    {"luft on h2, phase 2", "r2q1rk1/5ppp/8/8/8/7P/5PP1/3Q1RK1 w - - 0 1", 2 * (1 - 3) - 3},
    // two enemy rooks on the seventh: danger 3 more
    {"rooks on the seventh", "3q2k1/5ppp/8/8/8/8/rr3PPP/3Q1RK1 w - - 0 1", 2 * (1 - 3) - 16 - 3},
    {"rooks on the sixth", "3q2k1/5ppp/8/8/8/rr6/5PPP/3Q1RK1 w - - 0 1", 2 * (1 - 3) - 16},
    // no enemy queen, or one piece only: endgame table value (e3: 10)
    {"no queen, two pieces", "4k3/8/8/8/8/4K3/8/r1b1QR2 w - - 0 1", 10 - 1},
    {"no queen, three pieces", "4k3/8/8/8/8/4K3/8/rnb1QR2 w - - 0 1", 10 - 2},
    {"no queen, one piece", "4k3/8/8/8/8/4K3/8/r3QR2 w - - 0 1", 10 - 5},
    {"queen alone", "4k3/8/8/8/8/4K3/8/q3QR2 w - - 0 1", 10 - 5},
    // king in the centre, castling gone: danger E + 4 and the d-pawn's fate
    {"centre king, d-pawn on d4", "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR w kq - 0 1", -48 + (4 - 18) * 6},
    {"centre king, d-pawn on d3", "rnbqkbnr/pppppppp/8/8/8/3P4/PPP1PPPP/RNBQKBNR w kq - 0 1", -48 + (4 - 14) * 6},
    {"centre king, no d-pawn", "rnbqkbnr/pppppppp/8/8/8/8/PPP1PPPP/RNBQKBNR w kq - 0 1", -48 + (4 - 21) * 6},
    {"centre king, black pawn on d3", "rnbqkbnr/ppp1pppp/8/8/8/3p4/PPP1PPPP/RNBQKBNR w kq - 0 1", -48 + (4 - 21) * 6},
    // castling pending: both figures grow with the men in the way
    {"initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 8 * (1 - 7) - 6 * 5 / 2},
    {"h1 touched", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Qkq - 0 1", 8 * (1 - 7) - 6 * 12 / 2},
    {"enemy king on g8", "rnbq1rk1/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1", 8 * (1 - 5) - 15 - 4 * 5 / 2},
    // queen side 7 (c4) below king side 13 (h4): 5 x 7 rounded down to even
    {"queen side lighter", "r1bkqbnr/pppppppp/8/8/2P4P/8/PP1PQPP1/R3KBNR w KQ - 0 1", 8 * (1 - 6) - 34},
    {"queen side lighter, a1 touched", "r1bkqbnr/pppppppp/8/8/2P4P/8/PP1PQPP1/R3KBNR w K - 0 1",
     8 * (1 - 6) - 5 * 13 / 2},
    {"queen side lighter, h1 touched", "r1bkqbnr/pppppppp/8/8/2P4P/8/PP1PQPP1/R3KBNR w Q - 0 1",
     8 * (1 - 6) - 5 * 7 / 2},
    // kings on opposite wings: no pawns on g and h, two enemy rooks
    {"opposite wings, open files", "2kr3r/pppq4/8/8/8/8/5PPP/3Q1RK1 w - - 0 1", 2 * (1 - 3) - 16 + (4 - 35) * 2},
    // black pawns on g4 and h4 storm: 4 x 3 - 28 each
    {"opposite wings, storm", "2kr3r/pppq4/8/8/6pp/8/5PPP/3Q1RK1 w - - 0 1", 2 * (1 - 3) - 16 - 32 + (4 - 21) * 2},
    // queen side: 4 more danger when the engine plays this king
    {"queen side storm, engine's king", "3qrrk1/5ppp/8/8/8/8/PPP5/1K1Q3R w - - 0 1", 5 * (1 - 3) - 16 + (4 - 33) * 2,
     WHITE},
    {"queen side storm, opponent's king", "3qrrk1/5ppp/8/8/8/8/PPP5/1K1Q3R w - - 0 1", 5 * (1 - 3) - 16 + (4 - 29) * 2,
     BLACK},
};

TEST(KingSafetyTerm, Examples) {
  for (const auto& c : king_cases) {
    set_root(c.fen, c.engine);
    EXPECT_EQ(king_term(WHITE), c.expected) << c.what << ": " << c.fen;
    const std::string flipped = colour_flipped(c.fen, FlippedSide::white, FlippedCastling::exchanged);
    set_root(flipped, c.engine ^ 1);
    EXPECT_EQ(king_term(BLACK), c.expected) << c.what << " (black): " << flipped;
  }
}

TEST(KingSafetyTerm, PendingCastlingRaisesTheShelterFigures) {
  set_root("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", WHITE);
  king_term(WHITE);
  EXPECT_EQ(castling_pending[WHITE], 1);
  EXPECT_EQ(shelter_weakness[WHITE][SHELTER_KING_SIDE], 5);    // f1 2, e2 and g2 1, g1 2
  EXPECT_EQ(shelter_weakness[WHITE][SHELTER_QUEEN_SIDE], 12);  // d1, c1, b1 2 each, black king on e8 6
  EXPECT_EQ(shelter_weakness[BLACK][SHELTER_KING_SIDE], 0);    // black's figures are its own term's
}

MoveEntry find_move(int side, int from, int to) {
  ply = 1;
  ply_first_move[1] = 0;
  generate_moves(side);
  for (int i = ply_first_move[1]; i < ply_first_move[2]; i++)
    if (move_stack[i].from == from && move_stack[i].to == to) return move_stack[i];
  ADD_FAILURE() << "move not generated";
  return MoveEntry{};
}

TEST(KingSafetyTerm, KingMoveAfterTheRootCostsTheCastling) {
  // f1 king, h1 rook beside it: 7 x (1 - 7) - 5, danger 3
  const char* castling_lost = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQ1KNR w kq - 0 1";
  set_root(castling_lost, WHITE);
  EXPECT_EQ(king_term(WHITE), -42 - 5 - 3);
  EXPECT_EQ(castling_pending[WHITE], 0);

  // the same square reached by a king move made after the root: the root
  // still allowed castling, so the term takes 50
  set_root("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQK1NR w KQkq - 0 1", WHITE);
  king_term(WHITE);
  EXPECT_EQ(castling_pending[WHITE], 1);
  const MoveEntry king_step = find_move(WHITE, sq("e1"), sq("f1"));
  make_move(WHITE, king_step);
  ply = 1;
  EXPECT_EQ(king_term(WHITE), -42 - 5 - 3 - 50);
  EXPECT_EQ(castling_pending[WHITE], 0);
}

// Everything the pawn-control, piece-safety and king-safety terms give each
// colour in the current position, after a full evaluation for white.
struct TermValues {
  int king[2];
  int pawn[2], safety[2], mobility[2], centre[2];
  int piece_safety_of[64], pin_of[64];  // by square, from white's side
};

TermValues term_values(int mirror) {
  TermValues v{};
  uint8_t exact = 0;
  evaluate(WHITE, 0, -9999, 9999, &exact);
  for (int c = WHITE; c <= BLACK; ++c) {
    v.pawn[c] = -pawn_score[c];
    v.safety[c] = -safety_score[c];
    v.mobility[c] = -mobility_score[c];
  }
  middle_game_pawn_pass();
  for (int c = WHITE; c <= BLACK; ++c) {
    v.pawn[c] += pawn_score[c];
    v.safety[c] += safety_score[c];
    v.mobility[c] += mobility_score[c];
    v.centre[c] = -positional[c];
  }
  evaluate_pawn_structure();
  for (int c = WHITE; c <= BLACK; ++c) v.king[c] = king_safety_term(c);
  for (int c = WHITE; c <= BLACK; ++c) v.centre[c] = -positional[c];
  centre_and_development();
  for (int c = WHITE; c <= BLACK; ++c) v.centre[c] += positional[c];
  for (int s = 0; s < 64; ++s) {
    if (piece_board[s] < KNIGHT || piece_board[s] > QUEEN) continue;
    v.piece_safety_of[s ^ mirror] = piece_safety(s, piece_board[s]);
    v.pin_of[s ^ mirror] = pinned_piece_penalty(s);
  }
  return v;
}

// Middle-game positions whose pawn flags are the same for both colours
// when the board is turned (the pawn structure has a few colour
// asymmetries of its own); the terms must then be mirror images, the
// queen-side storm following engine_side.
const char* const mirror_positions[] = {
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 0 8",
    "r1bqk2r/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQK2R w KQkq - 0 7",
    "2r2rk1/1bqnbppp/p2ppn2/1p6/3NPP2/P1NBB3/1PP1Q1PP/R4R1K w - - 0 15",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 0 8",
    "2kr3r/ppp2ppp/2n5/3q4/3P4/2P2N2/P4PPP/R2QR1K1 w - - 0 14",
    "r2qkb1r/pp1n1ppp/2p1pn2/3p1b2/2PP4/1QN1PN2/PP3PPP/R1B1KB1R w KQkq - 0 7",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 w - - 0 12",
    "1k1r3r/pp3ppp/2n1b3/q7/3P4/P1PB1N2/5PPP/R2QK2R w KQ - 0 15",
};

TEST(KingSafetyTerm, TermsAreColourMirrorImages) {
  for (const char* fen : mirror_positions) {
    for (int engine = WHITE; engine <= BLACK; ++engine) {
      set_root(fen, engine);
      uint16_t flags[2][8];
      const TermValues original = term_values(0);
      for (int c = WHITE; c <= BLACK; ++c)
        for (int f = 0; f < 8; ++f) flags[c][f] = pawn_file_info[c][f];
      const std::string flipped = colour_flipped(fen, FlippedSide::white, FlippedCastling::exchanged);
      set_root(flipped, engine ^ 1);
      const TermValues mirrored = term_values(56);
      for (int c = WHITE; c <= BLACK; ++c)
        for (int f = 0; f < 8; ++f) ASSERT_EQ(flags[c][f], pawn_file_info[c ^ 1][f]) << fen << " file " << f;
      for (int c = WHITE; c <= BLACK; ++c) {
        EXPECT_EQ(original.king[c], mirrored.king[c ^ 1]) << fen;
        EXPECT_EQ(original.pawn[c], mirrored.pawn[c ^ 1]) << fen;
        EXPECT_EQ(original.safety[c], mirrored.safety[c ^ 1]) << fen;
        EXPECT_EQ(original.mobility[c], mirrored.mobility[c ^ 1]) << fen;
        EXPECT_EQ(original.centre[c], mirrored.centre[c ^ 1]) << fen;
      }
      for (int s = 0; s < 64; ++s) {
        EXPECT_EQ(original.piece_safety_of[s], mirrored.piece_safety_of[s]) << fen << " square " << s;
        EXPECT_EQ(original.pin_of[s], mirrored.pin_of[s]) << fen << " square " << s;
      }
    }
  }
}

}  // namespace
