// Start-up tables: hash-table sizes from the configured memory, rating differences.
#include <gtest/gtest.h>

#include "shell/config.h"
#include "shell/startup.h"

namespace {

TEST(SizeHashTables, GivesEntriesThatFillTheConfiguredMemory) {
  struct {
    int megabytes;
    uint32_t tt_entries, score_entries;
  } const cases[] = {
      {0, 2, 1},            {1, 32768, 21845},      {2, 65536, 43690},      {3, 65536, 131072},
      {4, 131072, 87381},   {6, 131072, 262144},    {7, 262144, 87381},     {8, 262144, 174762},
      {13, 262144, 611669}, {14, 524288, 174762},   {26, 1048576, 174762},  {51, 1048576, 2359296},
      {52, 2097152, 349525}, {80, 2097152, 2796202},
  };
  for (const auto& c : cases) {
    size_hash_tables(c.megabytes);
    EXPECT_EQ(tt_mask + 1, c.tt_entries) << c.megabytes;
    EXPECT_EQ(score_table_size, c.score_entries) << c.megabytes;
  }
}

TEST(RatingDifferenceTable, IsTheFideTableWithItsNegativeMirror) {
  fill_rating_difference_table();
  EXPECT_EQ(rating_difference_table[50], 0);
  EXPECT_EQ(rating_difference_table[51], 7);
  EXPECT_EQ(rating_difference_table[91], 383);
  EXPECT_EQ(rating_difference_table[9], -383);
  EXPECT_EQ(rating_difference_table[99], 677);
  EXPECT_EQ(rating_difference_table[100], 874);
  EXPECT_EQ(rating_difference_table[1], -677);
  EXPECT_EQ(rating_difference_table[0], -874);
  for (int p = 0; p <= 100; ++p) EXPECT_EQ(rating_difference_table[p], -rating_difference_table[100 - p]) << p;
  for (int p = 50; p < 100; ++p) EXPECT_LT(rating_difference_table[p], rating_difference_table[p + 1]) << p;
}

}  // namespace
