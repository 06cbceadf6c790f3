// The configuration file, the book files, the learning file and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine_process.h"
#include "search/search.h"

namespace {

const char RESTART_MESSAGE[] = "\tINIT-FILE (VORNAK.INI) NOT VALID. NEW FILE WRITTEN. PLEASE RESTART NOW\n";
const char DEFAULT_HEAD[] =
    "HASHSIZE [0 - 128 MB]=8\n"
    "BOOK [ON or OFF]=OFF\n"
    "POWER-BLITZ MODE [ON or OFF]=ON\n"
    "HIGH SELECTIVITY [ON, OFF or MAX]=OFF\n"
    "LOG-FILE [ON or OFF]=OFF\n"
    "\n"
    "** HASHSIZE: \n"
    "   Best settings: 1, 2, 5, 7, 15, 28, 52, 105 MB\n"
    "   Example: 8-14 is better than 7, but 15 is MUCH better than 7\n"
    "** BOOK: \n"
    "   (=ON): 'BOOK.DAT' and 'BOOK.IND' needed\n"
    "   Rename old books (LBOOK= old standard book, TBOOK= old tournament book)\n"
    "** POWER-BLITZ MODE: \n"
    "   (=ON): Engine uses a special selective search if not much time is\n"
    "   left or if a fast time control is selected (average <= 20 sec./move)\n"
    "** HIGH SELECTIVITY: \n"
    "   (=ON): Much more selectivity. Best (?) setting for tactical searches.\n"
    "   (=MAX): Very high selectivity for deepest searches. \n";

// Starts the engine on a configuration text and ends it with quit.
int run_with_config(EngineProcess& engine, const std::string& config) {
  engine.write_file("vornak.ini", config);
  engine.start();
  engine.send("quit");
  return engine.wait_exit();
}

TEST(Configuration, MissingFileIsWrittenWithDefaultsAndTheProgramStops) {
  EngineProcess engine;
  engine.start();
  EXPECT_EQ(engine.wait_exit(), 1);
  EXPECT_EQ(engine.output(), RESTART_MESSAGE);
  const std::string written = engine.read_file("vornak.ini");
  EXPECT_EQ(written.rfind(DEFAULT_HEAD, 0), 0u) << written;
  // then three notice lines of the program's own
  EXPECT_EQ(std::count(written.begin() + sizeof DEFAULT_HEAD - 1, written.end(), '\n'), 3);

  // started again on the file it wrote, it runs
  EngineProcess again;
  EXPECT_EQ(run_with_config(again, written), 0);
  EXPECT_EQ(again.output(), "");
}

struct ConfigCase {
  const char* name;
  std::string text;
  bool valid;
};

std::string five_lines(const std::string& hash, const std::string& book = "OFF",
                       const std::string& blitz = "ON", const std::string& selectivity = "OFF",
                       const std::string& log = "OFF") {
  return "HASHSIZE [0 - 128 MB]=" + hash + "\nBOOK [ON or OFF]=" + book + "\nPOWER-BLITZ MODE [ON or OFF]=" +
         blitz + "\nHIGH SELECTIVITY [ON, OFF or MAX]=" + selectivity + "\nLOG-FILE [ON or OFF]=" + log + "\n";
}

class ConfigurationValues : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigurationValues, AreAcceptedOrMakeTheFileRewritten) {
  const ConfigCase& c = GetParam();
  EngineProcess engine;
  const int status = run_with_config(engine, c.text);
  if (c.valid) {
    EXPECT_EQ(status, 0);
    EXPECT_EQ(engine.output(), "");
    EXPECT_EQ(engine.read_file("vornak.ini"), c.text);
  } else {
    EXPECT_EQ(status, 1);
    EXPECT_EQ(engine.output(), RESTART_MESSAGE);
    EXPECT_EQ(engine.read_file("vornak.ini").rfind(DEFAULT_HEAD, 0), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Configuration, ConfigurationValues,
    ::testing::Values(ConfigCase{"Hash80", five_lines("80"), true},
                      ConfigCase{"Hash81", five_lines("81"), false},
                      ConfigCase{"HashMinus1", five_lines("-1"), false},
                      ConfigCase{"HashWithoutDigitsIsZero", five_lines("abc"), true},
                      ConfigCase{"HashLeadingBlanksAndSign", five_lines("  +8MB"), true},
                      ConfigCase{"BookMaybe", five_lines("8", "MAYBE"), false},
                      ConfigCase{"BookOneCountsAsOn", five_lines("8", "ONE"), true},
                      ConfigCase{"BlitzCss2", five_lines("8", "OFF", "CSS2"), true},
                      ConfigCase{"BlitzNo", five_lines("8", "OFF", "NO"), false},
                      ConfigCase{"SelectivityMax", five_lines("8", "OFF", "ON", "MAX"), true},
                      ConfigCase{"SelectivityLow", five_lines("8", "OFF", "ON", "LOW"), false},
                      ConfigCase{"LogYes", five_lines("8", "OFF", "ON", "OFF", "YES"), false},
                      ConfigCase{"FourLines", five_lines("8").substr(0, five_lines("8").rfind("LOG")), false},
                      ConfigCase{"EqualsAtColumn61", std::string(60, 'H') + "=8\n" + five_lines("8").substr(24),
                                 true},
                      ConfigCase{"EqualsAtColumn62", std::string(61, 'H') + "=8\n" + five_lines("8").substr(24),
                                 false},
                      ConfigCase{"EmptyFile", "", false}),
    [](const ::testing::TestParamInfo<ConfigCase>& tested) { return std::string(tested.param.name); });

TEST(Configuration, MissingBookFilesAreCreatedEmptyPresentOnesKept) {
  EngineProcess engine;
  engine.write_file("book.dat", std::string(24, 'x'));
  EXPECT_EQ(run_with_config(engine, five_lines("1", "ON")), 0);
  EXPECT_EQ(engine.read_file("book.dat"), std::string(24, 'x'));
  ASSERT_TRUE(engine.file_exists("book.ind"));
  EXPECT_EQ(engine.read_file("book.ind"), "");
}

TEST(Configuration, LearningFileIsEmptyAndNoLogIsWrittenWhenTheLogIsOff) {
  EngineProcess engine;
  engine.write_file("vornak.ini", five_lines("1"));
  engine.start();
  for (const char* line : {"e2e4", "e7e5", "time 3000", "ep e3", "nonsense", "edit", "#", "."}) engine.send(line);
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  ASSERT_TRUE(engine.file_exists("vornak.lrn"));
  EXPECT_EQ(engine.read_file("vornak.lrn"), "");
  EXPECT_FALSE(engine.file_exists("VNK_LOG.001"));
}

TEST(Configuration, LogTakesTheFirstFreeNumber) {
  EngineProcess engine;
  engine.write_file("VNK_LOG.001", "old");
  engine.write_file("VNK_LOG.002", "old");
  EXPECT_EQ(run_with_config(engine, five_lines("1", "OFF", "ON", "OFF", "ON")), 0);
  EXPECT_EQ(engine.read_file("VNK_LOG.001"), "old");
  EXPECT_EQ(engine.read_file("VNK_LOG.003"), "quit\n");
  EXPECT_FALSE(engine.file_exists("vornak.lrn"));
}

TEST(Configuration, AllLogNamesTakenRunsWithoutLogAndSaysSo) {
  EngineProcess engine;
  for (int n = 1; n <= 999; ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "VNK_LOG.%03d", n);
    engine.write_file(name, "");
  }
  engine.write_file("vornak.ini", five_lines("1", "OFF", "ON", "OFF", "ON"));
  engine.start();
  const auto notice = engine.read_line();
  ASSERT_TRUE(notice.has_value());
  EXPECT_EQ(notice->rfind("telluser", 0), 0u);
  engine.send("force");
  engine.send("e2e4");
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_EQ(engine.unread(), "");
  EXPECT_EQ(engine.read_file("VNK_LOG.001"), "");
  EXPECT_EQ(engine.read_file("vornak.lrn"), "");
}

}  // namespace
