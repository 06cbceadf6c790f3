// The user's files under faults of the real engine: killed at random moments
// of its first start on a bad vornak.ini, two engines starting at once in one
// folder, a full disk (a small tmpfs), files that are not ordinary files.
// VORNAK_KILL_TRIES and VORNAK_RACE_TRIES set the number of tries (the
// "slow" label runs many more).
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine_process.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const char USER_FILE[] =
    "HASHSIZE [0 - 128 MB]=300\nBOOK [ON or OFF]=OFF\nPOWER-BLITZ MODE [ON or OFF]=ON\n"
    "HIGH SELECTIVITY [ON, OFF or MAX]=OFF\nLOG-FILE [ON or OFF]=OFF\n\nthe user's notes\n";
const char DEFAULT_START[] = "HASHSIZE [0 - 128 MB]=8\n";

int tries(const char* variable, int fallback) {
  const char* text = std::getenv(variable);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// Every file of the working folder with its bytes.
std::map<std::string, std::string> contents(const EngineProcess& engine) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(engine.directory()))
    files[entry.path().filename().string()] = engine.read_file(entry.path().filename().string());
  return files;
}

// Where the user's bytes are: "ini", "ini+bak", "bak" (the file rewritten), or "" when lost.
std::string where_user_bytes_are(const EngineProcess& engine, bool* ini_whole) {
  const auto files = contents(engine);
  std::string where;
  *ini_whole = true;
  if (files.count("vornak.ini")) {
    const std::string& ini = files.at("vornak.ini");
    if (ini == USER_FILE)
      where = "ini";
    else
      *ini_whole = ini.rfind(DEFAULT_START, 0) == 0 && ini.size() > 800;
  }
  for (const auto& [name, bytes] : files)
    if (name.rfind("vornak.ini.bak", 0) == 0 && bytes == USER_FILE) where += where.empty() ? "bak" : "+bak";
  return where;
}

// A start that runs to its end on what the kill left.
void start_again(EngineProcess& engine) {
  engine.start();
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
}

// The engine killed (SIGKILL) at a random moment of a first start that keeps
// and rewrites the user's bad file, then started again: the user's bytes are
// there every time.
TEST(KillAtStart, TheUsersSettingsSurviveAKillAtAnyMoment) {
  // when a start has kept the user's file, measured on this machine now: the
  // kills are spread over twice that time
  int64_t start_us = 0;
  for (int i = 0; i < 3; ++i) {
    EngineProcess engine;
    engine.write_file("vornak.ini", USER_FILE);
    const std::string backup = engine.path("vornak.ini.bak");
    const auto begin = std::chrono::steady_clock::now();
    engine.start();
    while (access(backup.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() - begin < std::chrono::seconds(5)) {
    }
    start_us += 2 * std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin)
                        .count();
    engine.send("quit");
    engine.wait_exit();
  }
  start_us /= 3;
  std::mt19937 random(12345);
  std::uniform_int_distribution<int64_t> delay(0, start_us);
  std::map<std::string, int> outcomes;
  const int count = tries("VORNAK_KILL_TRIES", 100);
  for (int i = 0; i < count; ++i) {
    EngineProcess engine;
    engine.write_file("vornak.ini", USER_FILE);
    engine.start();
    usleep(static_cast<useconds_t>(delay(random)));
    engine.send_signal(SIGKILL);
    engine.wait_exit();
    bool ini_whole;
    const std::string where = where_user_bytes_are(engine, &ini_whole);
    ++outcomes[where];
    ASSERT_NE(where, "") << "try " << i;
    ASSERT_TRUE(ini_whole) << "try " << i;
    start_again(engine);
    ASSERT_NE(where_user_bytes_are(engine, &ini_whole), "") << "try " << i << ", started again";
    ASSERT_TRUE(ini_whole);
  }
  std::printf("kill tests: %d tries over 0 to %lld us; user's bytes in", count, static_cast<long long>(start_us));
  for (const auto& [where, n] : outcomes) std::printf(" %s: %d", where.c_str(), n);
  std::printf("\n");
}

// Two engines started at once in one folder on the same bad file: the
// user's bytes are kept exactly once, and both run on the defaults.
TEST(TwoEnginesAtOnce, NeverLoseTheUsersFile) {
  const int count = tries("VORNAK_RACE_TRIES", 30);
  int both_rewrote = 0;
  for (int i = 0; i < count; ++i) {
    EngineProcess first;
    first.write_file("vornak.ini", USER_FILE);
    EngineProcess second;
    second.binary = first.binary;
    // the second engine in the first one's folder
    second.in_child = [folder = first.directory()] {
      if (chdir(folder.c_str()) != 0) _exit(CHILD_SET_UP_FAILED);
    };
    first.start();
    second.start();
    first.send("quit");
    second.send("quit");
    ASSERT_EQ(first.wait_exit(), 0);
    ASSERT_EQ(second.wait_exit(), 0);
    const auto files = contents(first);
    int kept = 0;
    for (const auto& [name, bytes] : files) {
      ASSERT_EQ(name.find(".new-"), std::string::npos) << "a temporary file left: " << name;
      if (name.rfind("vornak.ini.bak", 0) == 0 && bytes == USER_FILE) ++kept;
    }
    ASSERT_EQ(kept, 1) << "try " << i;
    ASSERT_EQ(files.at("vornak.ini").rfind(DEFAULT_START, 0), 0u);
    both_rewrote += files.count("vornak.ini.bak.1");
  }
  EXPECT_EQ(both_rewrote, 0) << "the second engine found the file already rewritten";
}

// A tmpfs of a few kilobytes, filled up: the engine cannot write the
// default file and leaves the user's as it is. Needs root (mount).
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0 || mount("tmpfs", engine.directory().c_str(), "tmpfs", 0, "size=16k,mode=0777") != 0)
      GTEST_SKIP() << "a tmpfs cannot be mounted here";
    mounted = true;
  }
  void TearDown() override {
    if (mounted) umount2(engine.directory().c_str(), MNT_DETACH);
  }
  // Fills what space is left with a file "filler".
  void fill() {
    FILE* filler = std::fopen(engine.path("filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(512, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
  }
  EngineProcess engine;
  bool mounted = false;
};

TEST_F(FullDisk, LeavesTheUsersBadSettingsAsTheyAreAndSaysSo) {
  engine.write_file("vornak.ini", USER_FILE);
  fill();
  const auto before = contents(engine);
  engine.start();
  engine.send("uci");
  engine.send("isready");
  ASSERT_TRUE(engine.read_until("readyok").has_value()) << engine.output();
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_NE(engine.output().find(std::string("info string vornak.ini") +
                                 " line 1 (HASHSIZE) is not valid: HASHSIZE [0 - 128 MB]=300; the defaults are used "
                                 "and the file is left as it is: the defaults cannot be written beside it (No space "
                                 "left on device)\n"),
            std::string::npos)
      << engine.output();
  auto after = contents(engine);
  after.erase("book.dat");  // the empty files made beside a working folder's vornak.ini
  after.erase("book.ind");
  after.erase("vornak.lrn");
  EXPECT_EQ(after, before);
}

// A read-only bad file under xboard's protocol 2: left as it is, and the
// user is told why.
TEST(ReadOnlySettings, AreNotMovedAndTheUserIsToldWhy) {
  EngineProcess engine;
  engine.write_file("vornak.ini", USER_FILE);
  chmod(engine.path("vornak.ini").c_str(), 0444);
  engine.start();
  engine.send("xboard");
  engine.send("protover 2");
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_NE(engine.output().find("telluser vornak.ini line 1 (HASHSIZE) is not valid: HASHSIZE [0 - 128 MB]=300; the "
                                 "defaults are used and the file is left as it is: it is read-only\n"),
            std::string::npos)
      << engine.output();
  EXPECT_EQ(engine.read_file("vornak.ini"), USER_FILE);
  EXPECT_FALSE(engine.file_exists("vornak.ini.bak"));
}

// --- damaged book files ---

void put32(std::string* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<char>(value >> (8 * i)));
}
// book.dat records with the keys (one game each, black to move), in that order.
std::string book_data(const std::vector<uint32_t>& keys) {
  std::string bytes;
  for (uint32_t key : keys) {
    put32(&bytes, key);
    put32(&bytes, 1);
    put32(&bytes, 0);
    put32(&bytes, 0);
    bytes += std::string("\xd0\x07\xd0\x07\x01\x00\x00\x00", 8);
  }
  return bytes;
}
// book.ind entries (key, record number), in that order.
std::string book_index(const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
  std::string bytes;
  for (const auto& [key, number] : entries) {
    put32(&bytes, key);
    put32(&bytes, number);
  }
  return bytes;
}

struct DamagedBook {
  const char* name;
  std::string index, data;  // "fifo" or "folder": book.ind is one
  const char* note;         // the start note that names it
};

class DamagedBooks : public ::testing::TestWithParam<DamagedBook> {};

// Each damage is named with its reason in the start notes and the log, the
// start never waits on a FIFO, and the engine plays without the book.
TEST_P(DamagedBooks, AreNamedAndNotUsed) {
  const DamagedBook& c = GetParam();
  EngineProcess engine;
  engine.write_config("1", "ON", "ON", "OFF", "ON");
  engine.write_file("book.dat", c.data);
  if (c.index == "fifo")
    ASSERT_EQ(mkfifo(engine.path("book.ind").c_str(), 0644), 0);
  else if (c.index == "folder")
    fs::create_directory(engine.path("book.ind"));
  else
    engine.write_file("book.ind", c.index);
  engine.start();
  engine.send("uci");
  engine.send("isready");
  ASSERT_TRUE(engine.read_until("readyok", 5000).has_value()) << engine.output();
  engine.send("position startpos");
  engine.send("go depth 1");
  ASSERT_TRUE(engine.read_until("bestmove ").has_value()) << engine.output();
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_NE(engine.output().find(std::string("info string ") + c.note + "; Vornak plays without a book\n"),
            std::string::npos)
      << engine.output();
  EXPECT_NE(engine.read_file("VNK_LOG.001").find(std::string(c.note) + "; Vornak plays without a book\n"),
            std::string::npos)
      << engine.read_file("VNK_LOG.001");
}

INSTANTIATE_TEST_SUITE_P(
    Book, DamagedBooks,
    ::testing::Values(
        DamagedBook{"RandomBytes", "\x93\x11garbage..", book_data({10}),
                    "book: book.dat, book.ind not used: book.ind is 11 bytes long, not a whole number of 8-byte "
                    "entries"},
        DamagedBook{"TruncatedData", book_index({{10, 0}, {20, 1}}), book_data({10, 20}).substr(0, 40),
                    "book: book.dat, book.ind not used: book.dat is 40 bytes long, not a whole number of 24-byte "
                    "records"},
        DamagedBook{"DataCutAtARecord", book_index({{10, 0}, {20, 1}, {30, 2}}), book_data({10, 20}),
                    "book: book.dat, book.ind not used: book.ind entry 2 names record 2, book.dat has 2"},
        DamagedBook{"UnsortedIndex", book_index({{30, 2}, {10, 0}, {20, 1}}), book_data({10, 20, 30}),
                    "book: book.dat, book.ind not used: book.ind is not sorted (entry 1)"},
        DamagedBook{"KeysDiffer", book_index({{10, 1}, {20, 0}}), book_data({10, 20}),
                    "book: book.dat, book.ind not used: book.ind entry 0 and its record 1 have different keys"},
        DamagedBook{"IndexIsAFifo", "fifo", book_data({10}), "book: book.ind not used: not a regular file"},
        DamagedBook{"IndexIsAFolder", "folder", book_data({10}), "book: book.ind not used: not a regular file"}),
    [](const ::testing::TestParamInfo<DamagedBook>& tested) { return std::string(tested.param.name); });

// Switched on later (UCI's OwnBook), a damaged book is named too and stays off.
TEST(Book, ADamagedBookSwitchedOnLaterIsNamedAndStaysOff) {
  EngineProcess engine;
  engine.write_config("1", "OFF");
  engine.write_file("book.dat", book_data({10, 20}));
  engine.write_file("book.ind", book_index({{20, 1}, {10, 0}}));
  engine.start();
  engine.send("uci");
  engine.send("setoption name OwnBook value true");
  engine.send("isready");
  ASSERT_TRUE(engine.read_until("readyok").has_value()) << engine.output();
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_NE(engine.output().find("info string Vornak: the book book.dat, book.ind is not used: book.ind is not sorted "
                                 "(entry 1)\n"),
            std::string::npos)
      << engine.output();
}

TEST(Book, AGoodBookIsStillNamedAsItWas) {
  EngineProcess engine;
  engine.write_config("1", "ON");
  engine.write_file("book.dat", book_data({10, 20}));
  engine.write_file("book.ind", book_index({{10, 0}, {20, 1}}));
  engine.start();
  engine.send("uci");
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_NE(engine.output().find("info string book: book.dat, book.ind\n"), std::string::npos) << engine.output();
  EXPECT_EQ(engine.output().find("not used"), std::string::npos) << engine.output();
}

}  // namespace
