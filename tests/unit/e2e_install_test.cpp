// The engine started as an installed program is: from any working folder,
// under an interface, the first time. It finds its files in the working
// folder, the per-user folder or the installed data folder, and leaves a
// working folder without a vornak.ini as it found it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine_process.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

using test_support::files_in;

// A UCI start, one search and quit: true when uciok, readyok and a bestmove came.
bool play_uci_move(EngineProcess& engine, const std::string& options = "") {
  engine.send("uci");
  if (!engine.read_until("uciok")) return false;
  if (!options.empty()) engine.send(options);
  engine.send("isready");
  if (!engine.read_until("readyok")) return false;
  engine.send("position startpos moves e2e4");
  engine.send("go depth 4");
  const bool moved = engine.read_until("bestmove ").has_value();
  engine.send("quit");
  return moved;
}

bool said(const EngineProcess& engine, const std::string& line) {
  return engine.output().find(line + "\n") != std::string::npos;
}

TEST(Installed, FirstUciStartInAnEmptyFolderPlaysAndLeavesItEmpty) {
  EngineProcess engine;
  engine.start();
  ASSERT_TRUE(play_uci_move(engine)) << engine.output();
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_EQ(files_in(engine.directory()), std::vector<std::string>{});
  const std::string written = engine.user_folder() + "/vornak.ini";
  EXPECT_TRUE(said(engine, "info string settings: none found, the defaults are used; written to " + written))
      << engine.output();
  EXPECT_TRUE(said(engine, "info string book: none found"));
  EXPECT_EQ(engine.read_file(written).rfind("HASHSIZE [0 - 128 MB]=8\n", 0), 0u);
}

TEST(Installed, UciStartInAFolderThatCannotBeWrittenPlays) {
  EngineProcess engine;
  if (!make_directory_unwritable(engine)) GTEST_SKIP() << "no way to make a directory unwritable here";
  engine.start();
  const bool moved = play_uci_move(engine, "setoption name Log File value true");
  const int status = engine.wait_exit();
  if (status == CHILD_SET_UP_FAILED || status == BINARY_NOT_RUN)
    GTEST_SKIP() << "the engine cannot be run as another user here (setuid to nobody failed)";
  EXPECT_TRUE(moved) << engine.output();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(files_in(engine.directory()), std::vector<std::string>{});
  EXPECT_TRUE(said(engine, "info string settings: none found, the defaults are used")) << engine.output();
  EXPECT_TRUE(said(engine, "info string Vornak: no log file can be opened; it runs without a log")) << engine.output();
}

TEST(Installed, XboardGameInAnEmptyFolderLeavesItEmpty) {
  EngineProcess engine;
  engine.start();
  for (const char* line : {"xboard", "new", "level 40 1 0", "post", "e2e4"}) engine.send(line);
  ASSERT_TRUE(engine.read_until("2. ... ").has_value()) << engine.output();
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_EQ(files_in(engine.directory()), std::vector<std::string>{});
}

struct Layout {
  const char* name;
  const char* program_folder;  // under the prefix
  const char* data_folder;     // likewise
};

class InstalledLayout : public ::testing::TestWithParam<Layout> {};

// The program copied into a prefix as cmake --install and Debian's games lay
// it out, its data beside: started from an empty folder it finds the default
// file and the book there, and plays a book move.
TEST_P(InstalledLayout, FindsTheInstalledSettingsAndBook) {
  const Layout& layout = GetParam();
  char pattern[] = "/tmp/vornak_prefix_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string prefix = pattern;
  const std::string data = prefix + "/" + layout.data_folder;
  fs::create_directories(prefix + "/" + layout.program_folder);
  fs::create_directories(data);
  const std::string program = prefix + "/" + layout.program_folder + "/vornak";
  fs::copy_file(VORNAK_BINARY, program);
  for (const char* name : {"vornak.ini", "book.dat", "book.ind"})
    fs::copy_file(std::string(VORNAK_SOURCE_DIR) + "/" + name, data + "/" + name);
  {
    EngineProcess engine;
    engine.binary = program;
    engine.start();
    const bool moved = play_uci_move(engine, "setoption name OwnBook value true");
    EXPECT_TRUE(moved) << engine.output();
    EXPECT_EQ(engine.wait_exit(), 0);
    EXPECT_TRUE(said(engine, "info string settings: " + data + "/vornak.ini")) << engine.output();
    EXPECT_TRUE(said(engine, "info string book: " + data + "/book.dat, " + data + "/book.ind")) << engine.output();
    EXPECT_EQ(engine.output().find("info string OwnBook"), std::string::npos) << engine.output();
    EXPECT_EQ(files_in(engine.directory()), std::vector<std::string>{});
    // the installed file was found: nothing is written to the user's folder
    EXPECT_FALSE(fs::exists(engine.user_folder()));
  }
  fs::remove_all(prefix);
}

INSTANTIATE_TEST_SUITE_P(Installed, InstalledLayout,
                         ::testing::Values(Layout{"CmakeInstall", "bin", "share/vornak"},
                                           Layout{"DebianGames", "games", "share/games/vornak"}),
                         [](const ::testing::TestParamInfo<Layout>& tested) { return std::string(tested.param.name); });

}  // namespace
