// The TranspositionTable: mate distances, the replacement rule, clearing.
#include "search/tt.h"
#include "search_test_fixture.h"

namespace search_test {
namespace {

using TTable = SearchTest;

TEST_F(TTable, AMateStoredAtOnePlyReadsAsTheSameDistanceFromAnother) {
  tt_age = 1;
  tt_store(WHITE, 4, MATE_SCORE - 10, TT_EXACT, 0, 6);  // mated at ply 10, found at ply 6
  const TTEntry& e = tt_slot(WHITE);
  EXPECT_EQ(e.score, MATE_SCORE - 4);           // four plies from the stored node
  EXPECT_EQ(tt_read_score(e, 3), MATE_SCORE - 7);  // seen from ply 3: mate at ply 7
  tt_store(BLACK, 4, 7 - MATE_SCORE, TT_EXACT, 0, 2);
  EXPECT_EQ(tt_read_score(tt_slot(BLACK), 4), 9 - MATE_SCORE);
  tt_store(WHITE, 4, 8999, TT_EXACT, 0, 6);  // not a mate score: unchanged
  EXPECT_EQ(tt_read_score(tt_slot(WHITE), 30), 8999);
}

TEST_F(TTable, TheReplacementRuleKeepsDeeperEntriesOfThisThinkOrThisPosition) {
  struct Case {
    const char* what;
    int8_t old_depth;
    uint8_t old_age;
    bool same_position;
    int new_depth;
    bool replaced;
  };
  const Case cases[] = {
      {"shallower entry", 3, 5, false, 4, true},
      {"equal depth", 4, 5, true, 4, true},
      {"deeper, this think, other position", 6, 5, false, 4, false},
      {"deeper, older think, other position", 6, 4, false, 4, true},
      {"deeper, older think, same position", 6, 4, true, 4, false},
      {"deeper, later age after a wrap", 6, 250, false, 4, false},
      {"empty entry", TT_EMPTY_DEPTH, 1, false, 0, true},
      {"quiescence entry under a positive depth of this think", 1, 5, false, 0, false},
  };
  for (const Case& c : cases) {
    clear_tt_tables();
    tt_age = 5;
    if (c.what == std::string("deeper, later age after a wrap")) tt_age = 1;
    TTEntry old{c.same_position ? hash_hi : hash_hi ^ 1, 77, 0, 0, c.old_depth, c.old_age};
    tt_put(WHITE, old);
    tt_store(WHITE, c.new_depth, 12, TT_LOWER, 99, 2);
    const TTEntry e = tt_slot(WHITE);
    EXPECT_EQ(e.move == 99, c.replaced) << c.what;
    if (c.replaced) {
      EXPECT_EQ(e.check, hash_hi) << c.what;
      EXPECT_EQ(e.depth, c.new_depth) << c.what;
      EXPECT_EQ(e.age, tt_age) << c.what;
      EXPECT_EQ(e.flags, TT_LOWER) << c.what;
    }
  }
}

TEST_F(TTable, EachSideToMoveHasItsOwnArray) {
  tt_age = 1;
  tt_store(WHITE, 3, 40, TT_EXACT, 11, 2);
  EXPECT_EQ(tt_slot(WHITE).move, 11);
  EXPECT_EQ(tt_slot(BLACK).depth, TT_EMPTY_DEPTH);
  const TTEntry e = tt_entry_at(WHITE, hash_lo & tt_mask);
  EXPECT_EQ(e.move, 11);
  EXPECT_EQ(e.check, hash_hi);
}

TEST_F(TTable, AnEntryMixedFromTwoWritesFailsTheCheck) {
  // Threads write the three words of a slot without a lock: a reader may see
  // words of two different stores. Each mix of one store's words with the
  // other's must read as another position, not as either stored one.
  tt_age = 3;
  const TTEntry first{hash_hi, 11, 40, TT_EXACT, 5, 3};
  const TTEntry second{hash_hi ^ 0x5A5A, 22, -70, TT_LOWER, 2, 3};
  TTSlot& slot = transposition_table.entries[WHITE][hash_lo & tt_mask];
  tt_put(WHITE, first);
  const TTSlot a = slot;
  tt_put(WHITE, second);
  const TTSlot b = slot;
  for (int mix = 1; mix < 7; ++mix) {  // bit k: word k from the second store
    slot.lock = (mix & 1) ? b.lock : a.lock;
    slot.data1 = (mix & 2) ? b.data1 : a.data1;
    slot.data2 = (mix & 4) ? b.data2 : a.data2;
    const TTEntry e = tt_slot(WHITE);
    EXPECT_NE(e.check, first.check) << mix;
    EXPECT_NE(e.check, second.check) << mix;
  }
  slot = b;
  EXPECT_EQ(tt_slot(WHITE).check, second.check);
  EXPECT_EQ(tt_slot(WHITE).move, 22);
}

TEST_F(TTable, ClearingEmptiesEveryEntryAndFritzAgeingOnlyZeroesTheAge) {
  tt_age = 9;
  tt_store(WHITE, 3, 40, TT_EXACT, 11, 2);
  tt_store(BLACK, 2, -40, TT_UPPER, 12, 2);
  reset_tt_ages();
  EXPECT_EQ(tt_slot(WHITE).age, 0);
  EXPECT_EQ(tt_slot(WHITE).depth, 3);
  EXPECT_EQ(tt_slot(BLACK).move, 12);
  clear_tt_tables();
  for (int side : {WHITE, BLACK}) {
    for (uint32_t i : {0u, 1u, tt_mask}) {
      const TTEntry e = tt_entry_at(side, i);
      EXPECT_EQ(e.depth, TT_EMPTY_DEPTH);
      EXPECT_EQ(e.check, 0u);
      EXPECT_EQ(e.age, 1);
    }
  }
}

}  // namespace
}  // namespace search_test
