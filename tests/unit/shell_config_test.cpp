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

// Checks what start-up derives before play: table sizes from a memory figure, the rating table,
// the settings read from vornak.ini, and the folder a file is taken from. The settings tests build
// a five-line text with config_text, and read_config_text writes it to a scratch directory and
// runs the reader there. Parsed values land in globals, with the memory size returned through a
// pointer, so tests check the globals after each read. The folder tests use three real
// directories, listed in order of preference.
TEST(SizeHashTables, GivesEntriesThatFillTheConfiguredMemory) {
  struct {
    int megabytes;
    uint32_t tt_entries, score_entries;
  } const cases[] = {
      {0, 2, 1},            {1, 32768, 21845},      {2, 65536, 43690},      {3, 65536, 131072},
      {4, 131072, 87381},   {6, 131072, 262144},    {7, 262144, 87381},     {8, 262144, 174762},
      {13, 262144, 611669}, {14, 524288, 174762},   {26, 1048576, 174762},  {51, 1048576, 2359296},
      {52, 2097152, 349525}, {80, 2097152, 2796202}, {104, 2097152, 4893354}, {105, 4194304, 786432},
      {128, 4194304, 2796202},
  };
  // The figures fit 12 bytes an entry, with the transposition entries counted once for each side
  // to move. At 8 MB that is 2 * 262144 * 12 = 6291456 bytes, and the remaining 2097152 bytes hold
  // 174762 score entries. From 13 to 14 MB the first table doubles, so the score table shrinks
  // from 611669 to 174762.
  for (const auto& c : cases) {
    size_hash_tables(c.megabytes);
    // The mask is one less than the entry count, which works as an index mask only because that
    // count is a power of two. The score table has no such limit, as 21845 shows.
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
  // The index is a percentage score. At p = 50 the mirror compares an entry with its own negative,
  // which forces it to be 0.
  for (int p = 0; p <= 100; ++p) EXPECT_EQ(rating_difference_table[p], -rating_difference_table[100 - p]) << p;
  // The loop ends at 99 because it reads p + 1. Together with the mirror, a strict rise in the
  // upper half proves one in the lower half too.
  for (int p = 50; p < 100; ++p) EXPECT_LT(rating_difference_table[p], rating_difference_table[p + 1]) << p;
}

}  // namespace

namespace {

// Runs read_configuration on a vornak.ini of the given text in a fresh directory.
bool read_config_text(const std::string& text, int* megabytes) {
  // mkdtemp overwrites the X characters in place, so the pattern has to be a writable array.
  char pattern[] = "/tmp/vornak_config_XXXXXX";
  const std::string directory = mkdtemp(pattern);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream("vornak.ini") << text;
  const bool valid = read_configuration(megabytes);
  // The old working directory comes back before the scratch one is removed, so the process is not
  // left standing in a deleted directory.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(directory);
  return valid;
}

// Puts each value after the equals sign of its line, in the fixed order the reader expects. With
// the hash value "8" the first line is 24 characters long, line feed included, which the
// line-length test relies on.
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
  // The order of preference among words is fixed and does not follow their place in the text:
  // OFFON counts as ON, "CSS1 CSS3" gives variant 3 and "ON MAX" gives level 2. A hash value is
  // read up to its first non-digit, so "+1x" is 1 and "abc" is 0.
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
  // The reader sets this global, and a value left on would carry logging into later tests.
  log_enabled = 0;
}

TEST(ReadConfiguration, LineLongerThan255CharactersIsReadAsTwo) {
  // substr(24) drops the helper's own HASHSIZE line, so the padded one takes its place. At 310
  // characters it passes the limit of 255.
  int megabytes = 0;
  // the key line's tail becomes the second line, which holds no '='
  EXPECT_FALSE(read_config_text("HASHSIZE=8" + std::string(300, ' ') + "\n" +
                                    config_text("8", "OFF", "ON", "OFF", "OFF").substr(24),
                                &megabytes));
  // The same text with 210 characters in its first line stays under the limit and is read as one
  // line.
  EXPECT_TRUE(read_config_text("HASHSIZE=8" + std::string(200, ' ') + "\n" +
                                   config_text("8", "OFF", "ON", "OFF", "OFF").substr(24),
                               &megabytes));
}

}  // namespace

namespace {

// Three folders of their own standing for the working, the per-user and the
// installed folder.
class SearchOrder : public ::testing::Test {
 protected:
  // The array order is the order of preference, so index 0 is the working folder, 1 the per-user
  // one and 2 the installed one.
  void SetUp() override {
    const FolderKind kinds[3] = {FOLDER_WORKING, FOLDER_USER, FOLDER_INSTALLED};
    folders_.count = 3;
    for (int i = 0; i < 3; ++i) {
      char pattern[] = "/tmp/vornak_folder_XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      folders_.kind[i] = kinds[i];
      std::snprintf(folders_.path[i], PATH_SIZE, "%s", pattern);
    }
  }
  void TearDown() override {
    for (int i = 0; i < folders_.count; ++i) std::filesystem::remove_all(folders_.path[i]);
  }
  // Creates an empty file, which is enough because the search looks at presence and not at
  // content.
  void put(int folder, const char* name) { std::ofstream(std::string(folders_.path[folder]) + "/" + name) << ""; }

  SearchFolders folders_;
};

TEST_F(SearchOrder, TheFirstFolderHoldingEveryNamedFileIsTaken) {
  static const char* const settings[] = {"vornak.ini"};
  static const char* const book[] = {"book.dat", "book.ind"};
  EXPECT_EQ(first_folder_holding(folders_, settings, 1), -1);
  // Files are added from the last folder to the first and none is removed, so each step shows an
  // earlier folder winning over a later one that still matches.
  put(2, "vornak.ini");
  EXPECT_EQ(first_folder_holding(folders_, settings, 1), 2);
  put(1, "vornak.ini");
  EXPECT_EQ(first_folder_holding(folders_, settings, 1), 1);
  put(0, "vornak.ini");
  EXPECT_EQ(first_folder_holding(folders_, settings, 1), 0);

  // the book's two files must lie in one folder: halves in two are no book
  put(0, "book.dat");
  put(1, "book.ind");
  EXPECT_EQ(first_folder_holding(folders_, book, 2), -1);
  put(2, "book.dat");
  put(2, "book.ind");
  EXPECT_EQ(first_folder_holding(folders_, book, 2), 2);
  put(1, "book.dat");
  EXPECT_EQ(first_folder_holding(folders_, book, 2), 1);
}

TEST_F(SearchOrder, WithoutAPerUserFolderTheInstalledOneFollowsTheWorkingFolder) {
  static const char* const settings[] = {"vornak.ini"};
  // the working folder is named by the names alone
  std::filesystem::remove_all(folders_.path[1]);
  // The installed folder's path moves into slot 1 and the count drops to 2. TearDown walks the
  // same count, so it still removes both remaining directories.
  folders_.count = 2;
  std::snprintf(folders_.path[1], PATH_SIZE, "%s", folders_.path[2]);
  folders_.kind[1] = FOLDER_INSTALLED;
  put(1, "vornak.ini");
  EXPECT_EQ(first_folder_holding(folders_, settings, 1), 1);
  char path[PATH_SIZE];
  ASSERT_TRUE(folder_file(path, sizeof path, "", "vornak.ini"));
  EXPECT_STREQ(path, "vornak.ini");
  ASSERT_TRUE(folder_file(path, sizeof path, "/usr/share/vornak", "book.dat"));
  EXPECT_STREQ(path, "/usr/share/vornak/book.dat");
}

TEST(ReadConfiguration, NamesTheFirstLineThatIsNotValid) {
  struct {
    std::string text;
    int line;
    const char* key;
    const char* shown;
  } const cases[] = {
      {config_text("129", "OFF", "ON", "OFF", "OFF"), 1, "HASHSIZE", "HASHSIZE [0 - 128 MB]=129"},
      {config_text("8", "YES", "ON", "OFF", "MAYBE"), 2, "BOOK", "BOOK [ON or OFF]=YES"},
      {config_text("8", "OFF", "ON", "OFF", "MAYBE"), 5, "LOG-FILE", "LOG-FILE [ON or OFF]=MAYBE"},
      {"HASHSIZE=8\r\nBOOK without its sign\r\n", 2, "BOOK", "BOOK without its sign"},
      {"HASHSIZE=8\nBOOK=ON\n", 3, "POWER-BLITZ MODE", ""},
      {"", 1, "HASHSIZE", ""},
  };
  for (const auto& c : cases) {
    char pattern[] = "/tmp/vornak_config_XXXXXX";
    const std::string directory = mkdtemp(pattern);
    const std::string path = directory + "/vornak.ini";
    std::ofstream(path, std::ios::binary) << c.text;
    int megabytes = 0;
    ConfigProblem problem;
    EXPECT_FALSE(read_configuration_file(path.c_str(), &megabytes, &problem)) << c.text;
    EXPECT_EQ(problem.line, c.line) << c.text;
    EXPECT_STREQ(problem.key, c.key) << c.text;
    EXPECT_STREQ(problem.text, c.shown) << c.text;
    std::filesystem::remove_all(directory);
  }
  log_enabled = 0;
}

TEST(ReadConfiguration, SmallLettersAreTakenForAWordStandingAlone) {
  int megabytes = -1;
  // Blanks around a word do not stop it from standing alone, so " css3 " is accepted.
  ASSERT_TRUE(read_config_text(config_text("105", "on", " css3 ", "max", "off"), &megabytes));
  EXPECT_EQ(megabytes, 105);
  EXPECT_EQ(book_enabled, 1);
  EXPECT_EQ(power_blitz_variant, 3);
  EXPECT_EQ(selectivity, 2);
  EXPECT_EQ(log_enabled, 0);
  // within other text only capitals count, as before
  EXPECT_FALSE(read_config_text(config_text("8", "none", "ON", "OFF", "OFF"), &megabytes));
  EXPECT_FALSE(read_config_text(config_text("8", "on please", "ON", "OFF", "OFF"), &megabytes));
}

TEST(DefaultSettings, AreTheDefaultFilesValues) {
  int megabytes = -1;
  // Values other than the defaults are set first, so the checks show that the call overwrites
  // them.
  book_enabled = 1;
  selectivity = 2;
  use_default_settings(&megabytes);
  EXPECT_EQ(megabytes, 8);
  EXPECT_EQ(book_enabled, 0);
  EXPECT_EQ(power_blitz_mode, 1);
  EXPECT_EQ(power_blitz_variant, 0);
  EXPECT_EQ(selectivity, 0);
  EXPECT_EQ(log_enabled, 0);
}

}  // namespace
