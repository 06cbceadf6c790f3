// Start-up tables: hash-table sizes from the configured memory, rating differences.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "book/book.h"
#include "eval/evaluate.h"
#include "search/log.h"
#include "search/search.h"
#include "search/tt.h"
#include "engine/config.h"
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

namespace {

// Runs read_configuration on a vornak.ini of the given text in a fresh directory.
bool read_config_text(const std::string& text, int* megabytes) {
  char pattern[] = "/tmp/vornak_config_XXXXXX";
  const std::string directory = mkdtemp(pattern);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  std::ofstream("vornak.ini") << text;
  const bool valid = read_configuration(megabytes);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(directory);
  return valid;
}

std::string config_text(const char* hash, const char* book, const char* blitz, const char* selective,
                        const char* log) {
  return std::string("HASHSIZE [0 - 128 MB]=") + hash + "\nBOOK [ON or OFF]=" + book +
         "\nPOWER-BLITZ MODE [ON or OFF]=" + blitz + "\nHIGH SELECTIVITY [ON, OFF or MAX]=" + selective +
         "\nLOG-FILE [ON or OFF]=" + log + "\n\n";
}

TEST(ReadConfiguration, ReadsEachValueByTheFirstWordItContains) {
  struct {
    const char *hash, *book, *blitz, *selective, *log;
    int megabytes, book_on, blitz_on, variant, selectivity_level, log_on;
  } const cases[] = {
      {"8", "OFF", "ON", "OFF", "OFF", 8, 0, 1, 0, 0, 0},
      {"abc", "ON", "OFF", "ON", "ON", 0, 1, 0, 0, 1, 1},
      {" 80", "ONE", "CSS2", "MAX", "ON", 80, 1, 1, 2, 2, 1},
      {"+1x", "OFFON", "CSS1 CSS3", "ON MAX", "OFF", 1, 1, 1, 3, 2, 0},
      {"0", "OFF", "CSS1", "OFF", "OFF", 0, 0, 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    int megabytes = -1;
    ASSERT_TRUE(read_config_text(config_text(c.hash, c.book, c.blitz, c.selective, c.log), &megabytes)) << c.hash;
    EXPECT_EQ(megabytes, c.megabytes) << c.hash;
    EXPECT_EQ(book_enabled, c.book_on) << c.book;
    EXPECT_EQ(power_blitz_mode, c.blitz_on) << c.blitz;
    EXPECT_EQ(power_blitz_variant, c.variant) << c.blitz;
    EXPECT_EQ(selectivity, c.selectivity_level) << c.selective;
    EXPECT_EQ(log_enabled, c.log_on) << c.log;
  }
  log_enabled = 0;
}

TEST(ReadConfiguration, LineLongerThan255CharactersIsReadAsTwo) {
  int megabytes = 0;
  // the key line's tail becomes the second line, which holds no '='
  EXPECT_FALSE(read_config_text("HASHSIZE=8" + std::string(300, ' ') + "\n" +
                                    config_text("8", "OFF", "ON", "OFF", "OFF").substr(24),
                                &megabytes));
  EXPECT_TRUE(read_config_text("HASHSIZE=8" + std::string(200, ' ') + "\n" +
                                   config_text("8", "OFF", "ON", "OFF", "OFF").substr(24),
                               &megabytes));
}

}  // namespace
