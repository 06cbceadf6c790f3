// vornak-book never leaves a half-replaced book: killed before each of its
// file steps, made to fail at each, killed at random moments as a program,
// and on a full disk, the old book is found byte for byte every time (under
// its names, or under the .old names the builder gives it while it swaps),
// else the new book is there whole.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "book/book.h"
#include "book_builder.h"
#include "file_faults.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

const char OLD_GAMES[] = "[Result \"1-0\"]\n\n1. d4 d5 2. c4 e6 1-0\n";
const char NEW_GAMES[] =
    "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n\n[Result \"0-1\"]\n\n1. e4 c5 2. Nf3 d6 0-1\n";

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> folder_contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = read_file(entry.path());
  return files;
}

int run_builder(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return run_book_builder(static_cast<int>(arguments.size()), argv.data());
}

// A folder with the games and, in book/, the old book built from OLD_GAMES;
// the new book's bytes, built in another folder.
class BookFolder {
 public:
  BookFolder() {
    char pattern[] = "/tmp/vornak_bookfiles_XXXXXX";
    root_ = mkdtemp(pattern) != nullptr ? pattern : "";
    std::ofstream(root_ / "old.pgn") << OLD_GAMES;
    std::ofstream(root_ / "new.pgn") << NEW_GAMES;
    std::fflush(stderr);
    EXPECT_EQ(run_quietly({"vornak-book", (root_ / "book").string(), (root_ / "old.pgn").string()}), 0);
    old_book_ = folder_contents(root_ / "book");
    EXPECT_EQ(run_quietly({"vornak-book", (root_ / "fresh").string(), (root_ / "new.pgn").string()}), 0);
    new_book_ = folder_contents(root_ / "fresh");
    EXPECT_EQ(old_book_.size(), 2u);
    EXPECT_NE(old_book_, new_book_);
  }
  ~BookFolder() {
    if (!root_.empty()) fs::remove_all(root_);
  }
  // The builder with its output sent nowhere.
  static int run_quietly(const std::vector<std::string>& arguments) {
    const int saved = silence_standard_output();
    const int status = run_builder(arguments);
    restore_standard_output(saved);
    return status;
  }
  std::vector<std::string> new_build() const {
    return {"vornak-book", (root_ / "book").string(), (root_ / "new.pgn").string()};
  }
  fs::path book() const { return root_ / "book"; }

  // "old" or "new" when the book's names hold that book whole, "old kept"
  // when the names are mixed but the old book lies whole under the .old
  // names; "" otherwise (a book lost or cut).
  std::string state() const {
    const auto files = folder_contents(book());
    auto named = [&](const char* name) { return files.count(name) ? files.at(name) : std::string("(none)"); };
    const std::string data = named("book.dat"), index = named("book.ind");
    if (data == old_book_.at("book.dat") && index == old_book_.at("book.ind")) return "old";
    if (data == new_book_.at("book.dat") && index == new_book_.at("book.ind")) return "new";
    const bool data_whole = data == old_book_.at("book.dat") || data == new_book_.at("book.dat");
    const bool index_whole = index == old_book_.at("book.ind") || index == new_book_.at("book.ind");
    bool old_data = data == old_book_.at("book.dat"), old_index = index == old_book_.at("book.ind");
    for (const auto& [name, bytes] : files) {
      if (name.rfind("book.dat.old", 0) == 0 && bytes == old_book_.at("book.dat")) old_data = true;
      if (name.rfind("book.ind.old", 0) == 0 && bytes == old_book_.at("book.ind")) old_index = true;
    }
    return data_whole && index_whole && old_data && old_index ? "old kept" : "";
  }
  // No temporary or .old file is left beside the book.
  bool tidy() const { return folder_contents(book()).size() == 2; }

 private:
  fs::path root_;
  std::map<std::string, std::string> old_book_, new_book_;
};

TEST(BookKill, BeforeEachFileStepTheOldBookOrTheNewIsWhole) {
  std::map<std::string, int> states;
  for (int step = 1;; ++step) {
    BookFolder folder;
    const bool ended = file_faults::run_killed_before(step, [&] { BookFolder::run_quietly(folder.new_build()); });
    const std::string state = folder.state();
    ASSERT_NE(state, "") << "killed before step " << step;
    ++states[state];
    if (state == "old kept") {
      // the names mixed: a pair the engine refuses
      FILE* data = std::fopen((folder.book() / "book.dat").c_str(), "rb");
      FILE* index = std::fopen((folder.book() / "book.ind").c_str(), "rb");
      ASSERT_TRUE(data != nullptr && index != nullptr);
      uint32_t entries = 0;
      char reason[160];
      EXPECT_FALSE(check_book_files(data, index, &entries, reason, sizeof reason));
      std::fclose(data);
      std::fclose(index);
    }
    if (ended) {
      EXPECT_EQ(state, "new");
      EXPECT_TRUE(folder.tidy());
      std::printf("vornak-book killed before each of its %d file steps:", step - 1);
      for (const auto& [where, n] : states) std::printf(" %s %d", where.c_str(), n);
      std::printf("\n");
      break;
    }
    ASSERT_LT(step, 50);
  }
  EXPECT_GE(states["old kept"], 1) << "a kill between the two renames";
}

TEST(BookKill, AFailureAtEachFileStepLeavesTheOldBookAsItWas) {
  for (int step = 1;; ++step) {
    BookFolder folder;
    file_faults::arm(step, false);
    const int status = BookFolder::run_quietly(folder.new_build());
    file_faults::disarm();
    if (file_faults::step_not_reached()) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(folder.state(), "new");
      break;
    }
    if (file_faults::failed_step == FileStep::remove) {
      // the old book's second names after the swap: the new book stands
      EXPECT_EQ(status, 0) << "step " << step;
      EXPECT_EQ(folder.state(), "new") << "step " << step;
      continue;
    }
    EXPECT_EQ(status, 1) << "step " << step;
    EXPECT_EQ(folder.state(), "old") << "step " << step;
    EXPECT_TRUE(folder.tidy()) << "step " << step;
    ASSERT_LT(step, 50);
  }
}

// The program killed (SIGKILL) at random moments of its run.
TEST(BookKill, TheOldBookSurvivesAKillAtAnyMoment) {
  const std::string builder = [] {
    std::string engine = VORNAK_BINARY;
    return engine.substr(0, engine.rfind('/') + 1) + "vornak-book";
  }();
  auto launch = [&](const std::vector<std::string>& arguments) {
    const pid_t child = fork();
    if (child == 0) {
      if (freopen("/dev/null", "w", stdout) == nullptr || freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
      execl(builder.c_str(), builder.c_str(), arguments[1].c_str(), arguments[2].c_str(), nullptr);
      _exit(127);
    }
    return child;
  };
  // how long a whole run takes here now; the kills are spread over it
  BookFolder folder;
  const auto begin = std::chrono::steady_clock::now();
  int status = 0;
  waitpid(launch(folder.new_build()), &status, 0);
  const int64_t run_us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin).count();
  std::mt19937 random(2027);
  std::uniform_int_distribution<int64_t> delay(0, run_us);
  const char* count_text = std::getenv("VORNAK_KILL_TRIES");
  const int count = count_text != nullptr && std::atoi(count_text) > 0 ? std::atoi(count_text) : 30;
  std::map<std::string, int> states;
  for (int i = 0; i < count; ++i) {
    BookFolder fresh;
    const pid_t child = launch(fresh.new_build());
    usleep(static_cast<useconds_t>(delay(random)));
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    const std::string state = fresh.state();
    ASSERT_NE(state, "") << "try " << i;
    ++states[state];
  }
  std::printf("book kill tests: %d tries over 0 to %lld us; the book's names hold", count,
              static_cast<long long>(run_us));
  for (const auto& [state, n] : states) std::printf(" %s: %d", state.c_str(), n);
  std::printf("\n");
}

// A full disk (a tmpfs of a few kilobytes, filled): the run fails and the
// old book stays as it was. Needs root (mount).
TEST(BookFullDisk, TheRunFailsAndTheOldBookStays) {
  BookFolder folder;
  const fs::path mounted = folder.book().parent_path() / "small";
  fs::create_directory(mounted);
  if (geteuid() != 0 || mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "a tmpfs cannot be mounted here";
  fs::copy(folder.book(), mounted / "book");
  const auto before = folder_contents(mounted / "book");
  {
    std::ofstream filler(mounted / "filler", std::ios::binary);
    const std::string block(512, 'f');
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }
  testing::internal::CaptureStderr();
  const int status = BookFolder::run_quietly({"vornak-book", (mounted / "book").string(), folder.new_build()[2]});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("No space left on device; the old book is left as it was"), std::string::npos) << err;
  EXPECT_EQ(folder_contents(mounted / "book"), before);
  umount2(mounted.c_str(), MNT_DETACH);
}

}  // namespace

namespace {

// An index past BOOK_FULL_CHECK_ENTRIES is checked at spread places: a good
// one passes, damage at those places is found (the first and the last pair,
// a record number at the end past the data).
TEST(BookCheck, ALongIndexIsCheckedAtSpreadPlaces) {
  const uint32_t count = BOOK_FULL_CHECK_ENTRIES + 5;
  std::vector<uint8_t> index(size_t{count} * BOOK_INDEX_RECORD_SIZE), data(size_t{count} * BOOK_DATA_RECORD_SIZE);
  for (uint32_t i = 0; i < count; ++i) {
    encode_book_index(&index[size_t{i} * BOOK_INDEX_RECORD_SIZE], 2 * i + 1, i);
    BookRecord record{};
    record.key = 2 * i + 1;
    record.white_wins = 1;
    encode_book_record(&data[size_t{i} * BOOK_DATA_RECORD_SIZE], record);
  }
  auto check = [&](const std::vector<uint8_t>& index_bytes, const std::vector<uint8_t>& data_bytes,
                   std::string* why) {
    FILE* index_file = std::tmpfile();
    FILE* data_file = std::tmpfile();
    std::fwrite(index_bytes.data(), 1, index_bytes.size(), index_file);
    std::fwrite(data_bytes.data(), 1, data_bytes.size(), data_file);
    std::fflush(index_file);
    std::fflush(data_file);
    uint32_t entries = 0;
    char reason[160] = "";
    const bool taken = check_book_files(data_file, index_file, &entries, reason, sizeof reason);
    std::fclose(index_file);
    std::fclose(data_file);
    *why = reason;
    return taken && entries == count;
  };
  std::string why;
  EXPECT_TRUE(check(index, data, &why)) << why;

  auto first_pair_swapped = index;
  std::swap_ranges(first_pair_swapped.begin(), first_pair_swapped.begin() + 4, first_pair_swapped.begin() + 8);
  EXPECT_FALSE(check(first_pair_swapped, data, &why));
  EXPECT_EQ(why, "book.ind is not sorted (entry 1)");

  auto last_pair_swapped = index;
  const size_t last = size_t{count - 1} * BOOK_INDEX_RECORD_SIZE;
  std::swap_ranges(last_pair_swapped.begin() + last, last_pair_swapped.begin() + last + 4,
                   last_pair_swapped.begin() + last - 8);
  EXPECT_FALSE(check(last_pair_swapped, data, &why));
  EXPECT_EQ(why, "book.ind is not sorted (entry " + std::to_string(count - 1) + ")");

  auto data_cut = data;
  data_cut.resize(data.size() - BOOK_DATA_RECORD_SIZE);
  EXPECT_FALSE(check(index, data_cut, &why));
  EXPECT_EQ(why, "book.ind entry " + std::to_string(count - 1) + " names record " + std::to_string(count - 1) +
                     ", book.dat has " + std::to_string(count - 1));
}

}  // namespace
