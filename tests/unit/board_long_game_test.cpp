// Games longer than the game record: the record is compacted between moves,
// and what repetitions, the fifty-move rule and take-back read stays right.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/game.h"

namespace {

struct Key {
  uint32_t lo, hi;
  bool operator==(const Key& o) const { return lo == o.lo && hi == o.hi; }
};

Key current_key() { return {hash_lo, hash_hi}; }

// Earlier occurrences of the current position (same side to move) since the
// last capture or pawn move, as the search and the root read them from the
// record: record k keeps the key of the position before move k.
int repetitions_in_record() {
  int seen = 0;
  for (int k = game_ply - 1; k >= 1 && k > last_irreversible_ply; k -= 2)
    if (game_record[k].hash_lo == hash_lo && game_record[k].hash_hi == hash_hi) ++seen;
  return seen;
}

// The first of the moves after which the opponent still has a move, so that
// a random game goes on (the last of them when every one ends the game).
MoveEntry playable_move(const std::vector<MoveEntry>& moves) {
  for (const MoveEntry& m : moves) {
    make_move(side_to_move, m);
    side_to_move ^= 1;
    generate_legal_moves(side_to_move);
    const bool goes_on = ply_first_move[ply] < ply_first_move[ply + 1];
    take_back();
    if (goes_on) return m;
  }
  return moves.back();
}

struct LongGame {
  const char* fen;  // nullptr: the initial position
  int plies;
  unsigned seed;
  int halfmove_clock;  // the FEN's
};

class LongGameRecord : public ::testing::TestWithParam<LongGame> {};

// A random legal game, mostly quiet moves so that it stays long, kept beside
// the record with every position's key: after every move the record must
// give the same half-move clock (exactly below 100, past 99 above it) and
// the same repetition count as the full history, and at the end the last
// moves are taken back to the very positions the history holds.
TEST_P(LongGameRecord, AGameOfAnyLengthKeepsTheFiftyMoveRuleRepetitionsAndTakeBack) {
  const LongGame& c = GetParam();
  new_game();
  if (c.fen != nullptr) {
    ASSERT_TRUE(set_position_from_fen(c.fen));
  }
  std::mt19937 rng(c.seed);
  std::vector<Key> history{current_key()};  // [ply]: the key after that many plies
  int clock = c.halfmove_clock;             // plies since the last capture or pawn move
  int last_irreversible = -1;               // its index in history, -1 for before it
  int compactions = 0;
  for (int made = 1; made <= c.plies; ++made) {
    if (compact_game_record()) ++compactions;
    ASSERT_TRUE(game_record_has_room()) << made;
    generate_legal_moves(side_to_move);
    const int first = ply_first_move[ply], end = ply_first_move[ply + 1];
    ASSERT_LT(first, end) << "the game ended at ply " << made;
    std::vector<MoveEntry> quiet, all(move_stack + first, move_stack + end);
    for (const MoveEntry& m : all)
      if ((m.flags & FLAG_QUIET) && piece_board[m.from] != PAWN) quiet.push_back(m);
    std::vector<MoveEntry> pool = quiet.empty() || rng() % 8 == 0 ? all : quiet;
    std::shuffle(pool.begin(), pool.end(), rng);
    const MoveEntry chosen = playable_move(pool);
    const bool irreversible = !(chosen.flags & (FLAG_QUIET | FLAG_CASTLE)) || piece_board[chosen.from] == PAWN;
    make_move(side_to_move, chosen);
    side_to_move ^= 1;
    history.push_back(current_key());
    if (irreversible) {
      clock = 0;
      last_irreversible = made;
    } else {
      ++clock;
    }

    SCOPED_TRACE("ply " + std::to_string(made));
    ASSERT_EQ(game_plies_dropped + game_ply, made);
    const int record_clock = game_ply - last_irreversible_ply;
    if (clock < 100) ASSERT_EQ(record_clock, clock);
    else ASSERT_GT(record_clock, 99);
    if (clock <= 100) {
      int seen = 0;
      const int oldest = last_irreversible >= 0 ? last_irreversible : 0;
      for (int j = made - 2; j >= oldest; j -= 2)
        if (history[j] == history[made]) ++seen;
      ASSERT_EQ(repetitions_in_record(), seen);
    }
  }
  EXPECT_GE(compactions, c.plies / (GAME_RECORD_SIZE - GAME_RECORD_SEARCH_ROOM - GAME_RECORD_KEPT) - 1);
  for (int back = 1; back <= GAME_RECORD_KEPT / 2; ++back) {
    take_back();
    ASSERT_EQ(current_key(), history[c.plies - back]) << "taken back " << back;
    ASSERT_TRUE(position_is_consistent());
  }
}

INSTANTIATE_TEST_SUITE_P(
    LongGames, LongGameRecord,
    ::testing::Values(LongGame{nullptr, 1000, 7, 0},
                      LongGame{"r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 37 150", 700, 11, 37},
                      // a bare ending that shuffles for good: the clock passes 100 and the record keeps
                      // compacting without an irreversible move
                      LongGame{"8/8/4k3/8/8/3K4/8/8 w - - 90 300", 1000, 3, 90}),
    [](const ::testing::TestParamInfo<LongGame>& game) {
      return std::string(game.param.fen ? "FromAFen" : "FromTheStart") + std::to_string(game.index);
    });

}  // namespace
