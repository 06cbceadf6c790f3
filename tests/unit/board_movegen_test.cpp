/*
 * Loads small positions, runs one of three move generators on them and compares the list by move
 * text, ordering score and flags. The generators work on globals: they fill the shared move stack,
 * and their scores depend on the hash move, killers, history and last target square. So a test
 * sets the position first, then the ordering data it needs, and only then generates. The full
 * generator may list moves that leave the king in check; the legal one drops them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/game.h"
#include "search/ordering.h"
#include "search/search.h"

namespace {

// Squares count from a1 = 0 rank by rank: the low three bits are the file, the rest the rank, so
// 34 gives file 2 and rank 4, written c5.
std::string square_name(int square) { return {char('a' + (square & 7)), char('1' + (square >> 3))}; }

struct Listed {
  std::string move;
  int score;
  uint32_t flags;
};

// Generates with one of the generators at ply 1 and returns the list.
std::vector<Listed> listed(void (*generator)(int), int side) {
  ply = 1;
  // The list starts at the bottom of the stack and ends where the generator sets
  // ply_first_move[2]. The next run overwrites these entries, hence the copy.
  ply_first_move[1] = 0;
  generator(side);
  std::vector<Listed> out;
  for (int i = ply_first_move[1]; i < ply_first_move[2]; i++)
    out.push_back({square_name(move_stack[i].from) + square_name(move_stack[i].to), move_stack[i].score,
                   move_stack[i].flags});
  return out;
}

std::vector<std::string> moves_of(const std::vector<Listed>& list) {
  std::vector<std::string> out;
  for (const Listed& entry : list) out.push_back(entry.move);
  return out;
}

// Returns the first match, so it can't tell apart the four promotions of a pawn, which share one
// text. The pointer lives as long as the list: a temporary list will do within one expression
// only.
const Listed* find(const std::vector<Listed>& list, const std::string& move) {
  for (const Listed& entry : list)
    if (entry.move == move) return &entry;
  return nullptr;
}

class MoveGeneration : public ::testing::Test {
 protected:
  void SetUp() override {
    new_game();
    // These globals outlive a test, and a leftover value would change the scores the next one
    // expects.
    hash_move = 0;
    for (int p = 0; p < PLY_SLOTS; p++) mate_killer[p] = killer1[p] = killer2[p] = 0;
    for (auto& table : history)
      for (int16_t& entry : table) entry = 0;
    last_to_square = NO_SQUARE;
  }
  void set(const char* fen) { ASSERT_TRUE(set_position_from_fen(fen)) << fen; }
};

TEST_F(MoveGeneration, InitialPositionOrder) {
  EXPECT_EQ(moves_of(listed(generate_moves, WHITE)),
            (std::vector<std::string>{"g1f3", "g1h3", "b1a3", "b1c3", "h2h3", "h2h4", "g2g3", "g2g4", "f2f3",
                                      "f2f4", "e2e3", "e2e4", "d2d3", "d2d4", "c2c3", "c2c4", "b2b3", "b2b4",
                                      "a2a3", "a2a4"}));
}

TEST_F(MoveGeneration, PromotionScoresAndOrder) {
  set("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  const auto list = listed(generate_moves, WHITE);
  // Gathered in list order, so the comparisons check the order of the promotions as well as their
  // scores.
  std::vector<std::pair<int, uint32_t>> a8, b8;
  for (const Listed& entry : list) {
    if (entry.move == "a7a8") a8.push_back({entry.score, entry.flags});
    if (entry.move == "a7b8") b8.push_back({entry.score, entry.flags});
  }
  EXPECT_EQ(a8, (std::vector<std::pair<int, uint32_t>>{{1000, 13}, {250, 10}, {250, 11}, {450, 12}}));
  // Taking the rook adds 494 to each promotion score: 1000 becomes 1494, 250 becomes 744 and 450
  // becomes 944.
  EXPECT_EQ(b8, (std::vector<std::pair<int, uint32_t>>{{1494, 13}, {744, 10}, {744, 11}, {944, 12}}));
}

TEST_F(MoveGeneration, PawnAdvanceScores) {
  set("4k3/8/8/2P5/8/8/8/4K3 w - - 0 1");
  history[WHITE][move_word(34, 42)] = 7;
  auto list = listed(generate_moves, WHITE);
  const Listed* sixth = find(list, "c5c6");
  ASSERT_NE(sixth, nullptr);
  EXPECT_EQ(sixth->score, 7);
  EXPECT_TRUE(sixth->flags & FLAG_ADVANCE);

  set("4k3/8/2P5/8/8/8/8/4K3 w - - 0 1");
  // The history is far below zero, yet the step to the seventh rank must still score 750, while
  // the step to the sixth above scores its history value of 7.
  history[WHITE][move_word(42, 50)] = -32000;
  list = listed(generate_moves, WHITE);
  const Listed* seventh = find(list, "c6c7");
  ASSERT_NE(seventh, nullptr);
  EXPECT_EQ(seventh->score, 750);
  EXPECT_EQ(seventh->flags, FLAG_QUIET | FLAG_ADVANCE);
}

TEST_F(MoveGeneration, OrderingScoresForHashMoveKillersAndRecaptures) {
  set("4k3/8/8/3p4/4P3/8/8/4K2R w K - 0 1");
  const Move capture = move_word(28, 35);
  auto list = listed(generate_moves, WHITE);
  EXPECT_EQ(find(list, "e4d5")->score, 99);
  last_to_square = 35;
  list = listed(generate_moves, WHITE);
  // d5 (35) is now the last target square, which adds 500 for recapturing: 99 + 500.
  EXPECT_EQ(find(list, "e4d5")->score, 599);
  // Both are set at once to show that the hash move outranks the mate killer. Once it is cleared,
  // 2000 replaces the recapture score of 599 and is not added to it.
  hash_move = capture;
  mate_killer[1] = capture;
  EXPECT_EQ(find(listed(generate_moves, WHITE), "e4d5")->score, 5000);
  hash_move = 0;
  EXPECT_EQ(find(listed(generate_moves, WHITE), "e4d5")->score, 2000);
  // Killers are stored per ply, and listed() generates at ply 1.
  killer1[1] = move_word(7, 6);
  killer2[1] = move_word(7, 5);
  list = listed(generate_moves, WHITE);
  EXPECT_EQ(find(list, "h1g1")->score, 100);
  EXPECT_EQ(find(list, "h1f1")->score, 50);
  // Castling scores like a quiet move: the history of the side's table.
  history[WHITE][move_word(4, 6)] = 33;
  EXPECT_EQ(find(listed(generate_moves, WHITE), "e1g1")->score, 33);
}

TEST_F(MoveGeneration, CastlingConditions) {
  struct Case {
    const char* fen;
    bool king_side, queen_side;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", false, true},           // h1 rook has moved
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},            // king has moved
      {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", true, false},         // b1 occupied
      {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", false, true},        // f1 attacked
      {"r3k2r/8/8/8/8/8/8/R3K1nR w KQkq - 0 1", false, true},         // g1 occupied
      {"r3k2r/8/8/8/8/8/6r1/R3K2R w KQkq - 0 1", false, true},        // g1 attacked
      {"r3k2r/8/8/8/8/8/3r4/R3K2R w KQkq - 0 1", true, false},        // d1 attacked
      {"r3k2r/8/8/8/8/8/4r3/R3K2R w KQkq - 0 1", false, false},       // in check
      {"r3k2r/8/8/8/8/8/1r6/R3K2R w KQkq - 0 1", true, true},         // only b1 attacked: allowed
  };
  for (const Case& c : cases) {
    set(c.fen);
    const auto list = listed(generate_moves, WHITE);
    EXPECT_EQ(find(list, "e1g1") != nullptr, c.king_side) << c.fen;
    EXPECT_EQ(find(list, "e1c1") != nullptr, c.queen_side) << c.fen;
  }
  // Never in the legal generator; listed with score 0 by the capture generator.
  set("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  EXPECT_EQ(find(listed(generate_legal_moves, WHITE), "e1g1"), nullptr);
  const auto captures = listed(generate_captures, WHITE);
  const Listed* in_captures = find(captures, "e1g1");
  ASSERT_NE(in_captures, nullptr);
  EXPECT_EQ(in_captures->score, 0);
}

TEST_F(MoveGeneration, CaptureGeneratorListsCapturesQueenPromotionsAndEnPassant) {
  set("3rk3/4P3/8/3pP3/8/8/8/4K3 w - d6 0 1");
  const auto list = listed(generate_captures, WHITE);
  ASSERT_NE(find(list, "e5d6"), nullptr);
  EXPECT_EQ(find(list, "e5d6")->score, 100);
  EXPECT_EQ(find(list, "e5d6")->flags, FLAG_EP);
  ASSERT_NE(find(list, "e7d8"), nullptr);
  EXPECT_EQ(find(list, "e7d8")->score, 494 + 860);
  EXPECT_EQ(find(list, "e7d8")->flags, 13u);
  EXPECT_EQ(find(list, "e7e8"), nullptr);  // e8 is occupied by the king
  // Rules out the lesser promotions 10 to 12. The position must have no castling rights, as this
  // generator lists castling too.
  for (const Listed& entry : list) EXPECT_TRUE(entry.flags == FLAG_CAPTURE || entry.flags == 13 || entry.flags == FLAG_EP);
}

TEST_F(MoveGeneration, LegalGeneratorDropsMovesIntoCheckAndScoresEveryCaptureAsRecapture) {
  set("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");  // the knight is pinned
  // Six knight moves, all illegal under the pin, and four king moves.
  EXPECT_EQ(listed(generate_moves, WHITE).size(), 10u);
  EXPECT_EQ(moves_of(listed(generate_legal_moves, WHITE)), (std::vector<std::string>{"e1f1", "e1d1", "e1d2", "e1f2"}));

  set("4k3/8/8/8/8/8/3p4/4K3 w - - 0 1");
  const auto legal = listed(generate_legal_moves, WHITE);
  const Listed* capture = find(legal, "e1d2");
  ASSERT_NE(capture, nullptr);
  // The pawn counts 100, the king as capturer takes off 6, and 500 is added although
  // last_to_square is NO_SQUARE: 594.
  EXPECT_EQ(capture->score, 100 - 6 + 500);
}

}  // namespace
