// The configuration file, the book files, the learning file and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_process.h"
#include "test_support.h"
#include "search/search.h"

namespace {

// Runs the engine as a child process on prepared folders and checks which settings file it reads,
// which files it creates, keeps or rewrites, and what it reports about them. Files a test needs
// are in place before start(), because the settings are taken at the start; the files left behind
// are read after wait_exit(). five_lines() builds a settings text, and run_with_config() takes one
// through a whole start and quit. Expected texts are compared character for character, so a change
// of wording in the engine has to be made here too.
const char RESTART_MESSAGE[] = "\tINIT-FILE (VORNAK.INI) NOT VALID. NEW FILE WRITTEN. PLEASE RESTART NOW\n";
// Only the head of the file the engine writes is fixed here. Tests compare it with
// rfind(DEFAULT_HEAD, 0), which can match at position 0 only, so it means "starts with" and leaves
// the text after it open.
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
  // The text goes to the working folder and must be there before start(). Files a caller has put
  // beside it stay, which is how the book and log tests prepare their folders.
  engine.write_file("vornak.ini", config);
  engine.start();
  engine.send("quit");
  return engine.wait_exit();
}

std::string five_lines(const std::string& hash, const std::string& book = "OFF",
                       const std::string& blitz = "ON", const std::string& selectivity = "OFF",
                       const std::string& log = "OFF") {
  return "HASHSIZE [0 - 128 MB]=" + hash + "\nBOOK [ON or OFF]=" + book + "\nPOWER-BLITZ MODE [ON or OFF]=" +
         blitz + "\nHIGH SELECTIVITY [ON, OFF or MAX]=" + selectivity + "\nLOG-FILE [ON or OFF]=" + log + "\n";
}

using test_support::files_in;

// No settings file exists in either folder at the start. Reaching the move line "1. ... " shows
// that the engine plays at once, without asking for a restart.
TEST(Configuration, FirstStartRunsOnTheDefaultsAndWritesThemToTheUserFolderOnly) {
  EngineProcess engine;
  engine.start();
  engine.send("new");
  engine.send("go");
  ASSERT_TRUE(engine.read_until("1. ... ").has_value()) << engine.output();
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  // An empty list means that neither settings nor book, learning or log files were left in the
  // working folder.
  EXPECT_EQ(files_in(engine.directory()), std::vector<std::string>{});
  const std::string written = engine.read_file(engine.user_folder() + "/vornak.ini");
  EXPECT_EQ(written.rfind(DEFAULT_HEAD, 0), 0u) << written;
  // then three notice lines of the program's own
  EXPECT_EQ(std::count(written.begin() + sizeof DEFAULT_HEAD - 1, written.end(), '\n'), 3);

  // started again on the file it wrote, it runs
  EngineProcess again;
  // The second engine gets the text as a file in its working folder, so this also checks that the
  // explanations and notice lines after the five settings do not make a file invalid.
  EXPECT_EQ(run_with_config(again, written), 0);
  EXPECT_EQ(again.output(), "");
}

// The Hash default in the answer to uci tells which file was read: the user folder's file says 2
// in both halves, the working folder's says 3.
TEST(Configuration, TheWorkingFolderComesFirstThenTheUserFolder) {
  EngineProcess engine;
  std::filesystem::create_directories(engine.user_folder());
  engine.write_file(engine.user_folder() + "/vornak.ini", five_lines("2", "ON"));
  // With BOOK=ON the book files have to be found in the user folder, or the engine could make its
  // own elsewhere. They have no content, hence the "(empty)" expected in the info line.
  engine.write_file(engine.user_folder() + "/book.dat", "");
  engine.write_file(engine.user_folder() + "/book.ind", "");
  engine.start();
  engine.send("uci");
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  const std::string user = engine.user_folder();
  EXPECT_NE(engine.output().find("info string settings: " + user + "/vornak.ini\n"), std::string::npos)
      << engine.output();
  EXPECT_NE(engine.output().find("info string book: " + user + "/book.dat, " + user + "/book.ind (empty)\n"),
            std::string::npos)
      << engine.output();
  EXPECT_NE(engine.output().find("option name Hash type spin default 2 "), std::string::npos);
  EXPECT_EQ(files_in(engine.directory()), std::vector<std::string>{});

  // a vornak.ini in the working folder wins, and its book files are made beside it
  EngineProcess here;
  std::filesystem::create_directories(here.user_folder());
  here.write_file(here.user_folder() + "/vornak.ini", five_lines("2"));
  here.write_config("3");
  here.start();
  here.send("uci");
  here.send("quit");
  EXPECT_EQ(here.wait_exit(), 0);
  EXPECT_NE(here.output().find("info string settings: vornak.ini\n"), std::string::npos) << here.output();
  EXPECT_NE(here.output().find("option name Hash type spin default 3 "), std::string::npos);
  // The user folder has no book files this time. Besides the settings file written above, the list
  // holds the three files the engine made itself.
  EXPECT_EQ(files_in(here.directory()),
            (std::vector<std::string>{"book.dat", "book.ind", "vornak.ini", "vornak.lrn"}));
}

// The text is the whole content of vornak.ini, and valid says whether the engine must leave it as
// it is. The name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
struct ConfigCase {
  const char* name;
  std::string text;
  bool valid;
};

class ConfigurationValues : public ::testing::TestWithParam<ConfigCase> {};

// A file that is not valid under an interface (a pipe): the engine runs on
// the defaults and says nothing on protocol 1; the file is rewritten with the
// defaults and the user's kept as vornak.ini.bak.
TEST_P(ConfigurationValues, AreAcceptedOrTheFileIsKeptAndRewritten) {
  const ConfigCase& c = GetParam();
  EngineProcess engine;
  const int status = run_with_config(engine, c.text);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(engine.output(), "");
  if (c.valid) {
    // An accepted file must stay byte for byte as the user wrote it, odd spelling included. The
    // value the engine took from it is not looked at here.
    EXPECT_EQ(engine.read_file("vornak.ini"), c.text);
    EXPECT_FALSE(engine.file_exists("vornak.ini.bak"));
  } else {
    EXPECT_EQ(engine.read_file("vornak.ini").rfind(DEFAULT_HEAD, 0), 0u);
    EXPECT_EQ(engine.read_file("vornak.ini.bak"), c.text);
  }
}

// The cases lie on both sides of each limit: 128 and 129 for the hash size, "=" in column 61 and
// 62. five_lines("8") opens with a line of 22 characters up to "=", then "8" and the line break,
// 24 in all, so substr(24) drops exactly that line and the long one takes its place. FourLines
// cuts the text at its last "LOG", the start of the fifth line. "ONE" passes as ON, but "none"
// does not, although it contains "on".
INSTANTIATE_TEST_SUITE_P(
    Configuration, ConfigurationValues,
    ::testing::Values(ConfigCase{"Hash80", five_lines("80"), true},
                      ConfigCase{"Hash105TheLabelsBestSetting", five_lines("105"), true},
                      ConfigCase{"Hash128", five_lines("128"), true},
                      ConfigCase{"Hash129", five_lines("129"), false},
                      ConfigCase{"HashMinus1", five_lines("-1"), false},
                      ConfigCase{"HashWithoutDigitsIsZero", five_lines("abc"), true},
                      ConfigCase{"HashLeadingBlanksAndSign", five_lines("  +8MB"), true},
                      ConfigCase{"BookMaybe", five_lines("8", "MAYBE"), false},
                      ConfigCase{"BookOneCountsAsOn", five_lines("8", "ONE"), true},
                      ConfigCase{"LowerCaseWords", five_lines("8", "on", "css2", "max", "off"), true},
                      ConfigCase{"LowerCaseWordInText", five_lines("8", "none"), false},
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

// The bad line is named where the interface shows it: an info string in UCI,
// a telluser line after the protocol-2 handshake; the working folder's file
// is kept as vornak.ini.bak and rewritten, and the engine plays on the defaults.
TEST(Configuration, BadLineIsNamedToTheInterface) {
  const std::string bad = five_lines("8", "OFF", "ON", "LOW");
  const std::string named =
      "vornak.ini line 4 (HIGH SELECTIVITY) is not valid: HIGH SELECTIVITY [ON, OFF or MAX]=LOW; the defaults are "
      "used and written to vornak.ini, yours is kept as vornak.ini.bak";
  EngineProcess uci;
  uci.write_file("vornak.ini", bad);
  uci.start();
  uci.send("uci");
  uci.send("position startpos");
  uci.send("go depth 3");
  uci.send("isready");
  // A search that ends in a bestmove shows that the engine plays on after the complaint.
  EXPECT_TRUE(uci.read_until("bestmove ").has_value()) << uci.output();
  uci.send("quit");
  EXPECT_EQ(uci.wait_exit(), 0);
  EXPECT_NE(uci.output().find("info string " + named + "\n"), std::string::npos) << uci.output();
  EXPECT_NE(uci.output().find("info string settings: the defaults (vornak.ini is not valid)\n"), std::string::npos);
  EXPECT_EQ(uci.read_file("vornak.ini.bak"), bad);

  EngineProcess xboard;
  xboard.write_file("vornak.ini", bad);
  xboard.start();
  xboard.send("xboard");
  xboard.send("protover 2");
  xboard.send("quit");
  EXPECT_EQ(xboard.wait_exit(), 0);
  const std::string& out = xboard.output();
  // "feature done=1" and its line break are 15 characters, so the comparison starts right after
  // the handshake. It covers the whole rest of the output: the telluser line must come once and
  // nothing may follow it.
  EXPECT_EQ(out.substr(out.find("feature done=1\n") + 15), "telluser " + named + "\n") << out;
}

// A console start (standard input a terminal) keeps the old rule for a bad
// file in the working folder: it is kept and rewritten, and the program asks
// for a restart; the restart runs on the rewritten file.
TEST(Configuration, ConsoleStartWithABadFileStopsOnceAfterKeepingIt) {
  const std::string bad = five_lines("200");
  EngineProcess engine;
  engine.terminal_input = true;
  engine.write_file("vornak.ini", bad);
  engine.start();
  // No quit is sent: the program must end by itself, with status 1 where a normal end gives 0.
  EXPECT_EQ(engine.wait_exit(10000, false), 1);
  EXPECT_EQ(engine.output(),
            "vornak.ini line 1 (HASHSIZE) is not valid: HASHSIZE [0 - 128 MB]=200; the defaults are used and written "
            "to vornak.ini, yours is kept as vornak.ini.bak\n" +
                std::string(RESTART_MESSAGE));
  EXPECT_EQ(engine.read_file("vornak.ini.bak"), bad);
  const std::string rewritten = engine.read_file("vornak.ini");
  EXPECT_EQ(rewritten.rfind(DEFAULT_HEAD, 0), 0u);

  // A new process with the rewritten text plays the part of the restart. Empty output means that
  // the restart message does not come a second time.
  EngineProcess again;
  again.terminal_input = true;
  again.write_file("vornak.ini", rewritten);
  again.start();
  again.send("quit");
  EXPECT_EQ(again.wait_exit(), 0);
  EXPECT_EQ(again.output(), "");

  // a console start with no file anywhere runs on the defaults
  EngineProcess first;
  first.terminal_input = true;
  first.start();
  first.send("quit");
  EXPECT_EQ(first.wait_exit(), 0);
  EXPECT_EQ(first.output(), "");
  EXPECT_TRUE(std::filesystem::exists(first.user_folder() + "/vornak.ini"));
}

TEST(Configuration, MissingBookFilesAreCreatedEmptyPresentOnesKept) {
  EngineProcess engine;
  // Only one of the two files is present, so a single start shows both rules: book.dat keeps its
  // 24 bytes and book.ind is created with none.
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
  // Moves, a clock command, a refused line and edit mode would each leave a record if the log were
  // on, so a log written by mistake would show.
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
  // Numbers 001 and 002 are taken, so the log goes to 003. It holds the quit line alone, since the
  // settings came from the working folder and no file names have to be recorded. With a log open,
  // no learning file is made.
  EXPECT_EQ(engine.read_file("VNK_LOG.003"), "quit\n");
  EXPECT_FALSE(engine.file_exists("vornak.lrn"));
}

TEST(Configuration, LogNamesTheFilesUsedWhenTheyAreNotTheWorkingFolders) {
  EngineProcess engine;
  std::filesystem::create_directories(engine.user_folder());
  engine.write_file(engine.user_folder() + "/vornak.ini", five_lines("1", "OFF", "ON", "OFF", "ON"));
  engine.start();
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  // The two lines about files come before the first command. The book line is written even though
  // BOOK is OFF here.
  EXPECT_EQ(engine.read_file("VNK_LOG.001"),
            "settings: " + engine.user_folder() + "/vornak.ini\nbook: none found\nquit\n");
}

TEST(Configuration, AllLogNamesTakenRunsWithoutLogAndSaysSo) {
  EngineProcess engine;
  // The number in the name has three digits, so 001 to 999 are all the names there are; %03d keeps
  // the leading zeros.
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
  // In force mode the engine does not answer e2e4, so any output left at the end could only be a
  // further notice.
  engine.send("force");
  engine.send("e2e4");
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_EQ(engine.unread(), "");
  EXPECT_EQ(engine.read_file("VNK_LOG.001"), "");
  // The learning file appears although LOG-FILE is ON: without a log the engine starts as it does
  // with the log off.
  EXPECT_EQ(engine.read_file("vornak.lrn"), "");
}

}  // namespace
