// Faults around the engine, over pipes: a working directory that cannot be
// written, a log that fails in the middle of a game, too little memory for
// the hash tables, the termination signal while thinking (it ends the program), and the end of the
// input while thinking.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cctype>
#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {


// A thinking line ("depth score seconds nodes moves"): the search is past
// its third iteration.
bool wait_for_thinking(EngineProcess& engine, int timeout_ms = 20000) {
  return engine
      .read_line_where(
          [](const std::string& line) {
            return !line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) &&
                   line.find(". ...") == std::string::npos;
          },
          timeout_ms)
      .has_value();
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// ---------------------------------------------------------------- files

struct UnwritableCase {
  const char* name;
  std::vector<std::string> files;  // present (and readable) before the start
  std::string log;                 // the LOG-FILE value
  int status;
  std::string output;              // the whole output
  const char* not_created;
};

class UnwritableDirectory : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableDirectory, StartsWithoutTheFilesItCannotCreate) {
  const UnwritableCase& c = GetParam();
  EngineProcess engine;
  for (const std::string& file : c.files) {
    if (file == "vornak.ini") engine.write_config("1", "ON", "ON", "OFF", c.log);
    else engine.write_file(file, "");
  }
  if (!make_directory_unwritable(engine)) GTEST_SKIP() << "no way to make a directory unwritable here";
  engine.start();
  engine.send("quit");
  const int status = engine.wait_exit();
  if (status == CHILD_SET_UP_FAILED || status == BINARY_NOT_RUN)
    GTEST_SKIP() << "the engine cannot be run as another user here";
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(engine.output(), c.output);
  EXPECT_FALSE(engine.file_exists(c.not_created));
}

// A folder that cannot be written never stops the start: what cannot be
// created is done without (the default file, the empty book files, the
// learning file, the log), and protocol 1 hears nothing of it.
INSTANTIATE_TEST_SUITE_P(
    Faults, UnwritableDirectory,
    ::testing::Values(
        UnwritableCase{"ConfigurationCannotBeWritten", {}, "OFF", 0, "", "vornak.ini"},
        UnwritableCase{"BookDataCannotBeCreated", {"vornak.ini"}, "OFF", 0, "", "book.dat"},
        UnwritableCase{"BookIndexCannotBeCreated", {"vornak.ini", "book.dat"}, "OFF", 0, "", "book.ind"},
        UnwritableCase{"LearningFileCannotBeCreated", {"vornak.ini", "book.dat", "book.ind"}, "OFF", 0, "",
                       "vornak.lrn"},
        UnwritableCase{"LogCannotBeCreated", {"vornak.ini", "book.dat", "book.ind"}, "ON", 0, "",
                       "VNK_LOG.001"}),
    [](const ::testing::TestParamInfo<UnwritableCase>& tested) { return std::string(tested.param.name); });

TEST(Faults, LogThatCannotGrowIsSwitchedOffAndTheGameGoesOn) {
  constexpr rlim_t FILE_LIMIT = 3000;  // bytes: a full disk, as far as the log can tell
  EngineProcess engine;
  engine.write_config("1", "OFF", "ON", "OFF", "ON");
  engine.in_child = [] {
    const rlimit limit{FILE_LIMIT, FILE_LIMIT};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(CHILD_SET_UP_FAILED);
    signal(SIGXFSZ, SIG_DFL);  // as an interface may leave it: ends the process unless handled
  };
  engine.start();
  // refused lines the log echoes, more than the file may hold
  for (int i = 0; i < 3; ++i) engine.send(std::string(1500, 'x'));
  engine.send("level 0 0 0");
  engine.send("e2e4");
  ASSERT_TRUE(engine.wait_for("2. ... ")) << engine.output();
  engine.send("?");  // ends the pondering before the next commands
  engine.send("new");
  engine.send("go");
  ASSERT_TRUE(engine.wait_for("1. ... ")) << engine.output();
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0) << engine.output();
  EXPECT_EQ(count_of(engine.output(), "telluser Vornak: the log file cannot be written any more"), 1u)
      << engine.output();
  EXPECT_LE(engine.read_file("VNK_LOG.001").size(), FILE_LIMIT);
}

// ---------------------------------------------------------------- memory

// The address space the running engine takes, in bytes (0 when unknown).
long address_space_of(const EngineProcess& engine) {
  std::ifstream status("/proc/" + std::to_string(engine.pid()) + "/status");
  std::string word;
  while (status >> word)
    if (word == "VmSize:") {
      long kilobytes = 0;
      status >> kilobytes;
      return kilobytes * 1024;
    }
  return 0;
}

// Starts the engine with the hash memory and an optional address-space limit
// and waits until it has started (the hint of a ponder command).
bool start_with_memory(EngineProcess& engine, const std::string& megabytes, rlim_t limit) {
  engine.write_config(megabytes);
  if (limit != 0) {
    engine.in_child = [limit] {
      const rlimit address_space{limit, limit};
      if (setrlimit(RLIMIT_AS, &address_space) != 0) _exit(CHILD_SET_UP_FAILED);
    };
  }
  engine.start();
  engine.send("ponder e2e4");
  return engine.read_line(20000) == std::string("Hint: e2e4");
}

TEST(Faults, HashTablesThatDoNotFitAreAllocatedSmallerAndTooLittleMemoryStopsTheStart) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves far more address space than any limit allows";
#endif
  constexpr long MB = 1024 * 1024;
  EngineProcess smallest;
  ASSERT_TRUE(start_with_memory(smallest, "0", 0)) << smallest.output();
  const long baseline = address_space_of(smallest);
  smallest.send("quit");
  ASSERT_EQ(smallest.wait_exit(), 0);
  ASSERT_GT(baseline, 0);

  // 80 MB asked, about 40 MB to be had: the memory is lowered in 2 MB steps
  // until the tables fit, and the engine plays
  const rlim_t limit = static_cast<rlim_t>(baseline + 40 * MB);
  EngineProcess lowered;
  ASSERT_TRUE(start_with_memory(lowered, "80", limit)) << lowered.output();
  const long taken = address_space_of(lowered);
  EXPECT_LE(taken, static_cast<long>(limit));
  EXPECT_GE(taken - baseline, 20 * MB) << "the tables were lowered further than needed";
  lowered.send("quit");
  EXPECT_EQ(lowered.wait_exit(), 0);

  // less than the engine takes with the smallest tables: it stops and says why
  EngineProcess starved;
  EXPECT_FALSE(start_with_memory(starved, "0", static_cast<rlim_t>(baseline - MB)));
  EXPECT_EQ(starved.wait_exit(), 1) << starved.output();
  EXPECT_NE(starved.output().find("tellusererror Vornak cannot start: not enough memory"), std::string::npos)
      << starved.output();
}

// ---------------------------------------------------------------- signals and the end of input

enum class Thinking { OWN_CLOCK, PONDERING, ANALYSIS };

// Starts the engine and brings it into a search of the given kind, past its
// third iteration.
void start_thinking(EngineProcess& engine, Thinking kind) {
  engine.write_config();
  engine.start();
  switch (kind) {
    case Thinking::OWN_CLOCK:
      engine.send("level 40 5 0");  // 7 seconds a move: still thinking when the test acts
      engine.send("e2e4");
      break;
    case Thinking::PONDERING:
      engine.send("level 40 5 0");
      engine.send("ponder e2e4");  // the engine thinks for black after the expected e2e4
      ASSERT_TRUE(engine.wait_for("Hint: e2e4"));
      break;
    case Thinking::ANALYSIS:
      engine.send("analyze");
      break;
  }
  ASSERT_TRUE(wait_for_thinking(engine)) << engine.output();
}

class WhileThinking : public ::testing::TestWithParam<Thinking> {};

// An interface ends a hung engine with the termination signal: it ends the
// program in every state, thinking or not.
TEST_P(WhileThinking, TerminationSignalEndsTheProgram) {
  EngineProcess engine;
  start_thinking(engine, GetParam());
  if (HasFatalFailure()) return;
  engine.send_signal(SIGTERM);
  EXPECT_EQ(engine.wait_exit(10000, false), 128 + SIGTERM) << engine.output();
}

TEST_P(WhileThinking, EndOfInputEndsTheProgramCleanly) {
  EngineProcess engine;
  start_thinking(engine, GetParam());
  if (HasFatalFailure()) return;
  EXPECT_EQ(engine.wait_exit(), 0) << engine.output();
  // a search on the engine's own clock still plays its move first
  if (GetParam() == Thinking::OWN_CLOCK) {
    EXPECT_NE(engine.output().find("2. ... "), std::string::npos);
  }
}

TEST(Faults, OverlongLineWhilePonderingIsCutWithoutRunningItsRest) {
  // The line is cut after 2047 characters and its rest dropped; the word that
  // stops the pondering goes back to the input and must not be dropped in
  // place of that rest, which would then run as a command of its own.
  EngineProcess engine;
  engine.write_config();
  engine.start();
  engine.send("ponder e2e4");
  ASSERT_TRUE(engine.wait_for("Hint: e2e4"));
  engine.send("hint" + std::string(2043, ' ') + "ping 99");
  engine.send("?");
  engine.send("ping 7");
  ASSERT_TRUE(engine.wait_for("pong 7")) << engine.output();
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(10000, false), 0);
  EXPECT_EQ(engine.output().find("pong 99"), std::string::npos) << engine.output();
  // the handed-back word still runs, before the lines sent after it
  EXPECT_EQ(count_of(engine.output(), "Hint: e2e4\n"), 2u) << engine.output();
}

INSTANTIATE_TEST_SUITE_P(Faults, WhileThinking,
                         ::testing::Values(Thinking::OWN_CLOCK, Thinking::PONDERING, Thinking::ANALYSIS),
                         [](const ::testing::TestParamInfo<Thinking>& tested) {
                           return std::string(tested.param == Thinking::OWN_CLOCK   ? "OnItsOwnClock"
                                              : tested.param == Thinking::PONDERING ? "Pondering"
                                                                                    : "Analysing");
                         });

}  // namespace
