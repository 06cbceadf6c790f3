// The engine's start: command-line forms, messages, exit statuses, signals.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

const std::string TT_LINE_32768 = "Eintr\x84ge Hashtabelle:   32768 (default:  131072)\n";
const std::string VALID_LIST =
    "\n G\x81ltige Werte: 16384, 32768, 65536, 131072, 262144, 524288,\n 1048576, 2097152, 4194304";

struct ArgumentCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string output;  // everything printed up to the end, quit included
  int status;
};

class TableSizeArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(TableSizeArguments, PrintAndStopAsSpecified) {
  const ArgumentCase& c = GetParam();
  EngineProcess engine;
  engine.write_config();
  engine.start(c.arguments);
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), c.status);
  EXPECT_EQ(engine.output(), c.output);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, TableSizeArguments,
    ::testing::Values(
        ArgumentCase{"NoArguments", {}, "", 0},
        ArgumentCase{"Validated32768And60000", {"32768", "60000"},
                     TT_LINE_32768 + "Eintr\x84ge Scoretabelle:  60000 (default:  100000)\n", 0},
        ArgumentCase{"FirstTooSmall", {"12345", "60000"}, "Wert f\x81r Hashtabelle (  12345) ist zu klein!!\n", 1},
        ArgumentCase{"FirstNotAPowerOfTwo", {"20000", "60000"},
                     "Ung\x81ltiger Wert (  20000) f\x81r Hashtabelle!!\n" + VALID_LIST, 1},
        // negative numbers compare as large unsigned ones
        ArgumentCase{"FirstNegative", {"-5", "60000"}, "Ung\x81ltiger Wert (     -5) f\x81r Hashtabelle!!\n" + VALID_LIST, 1},
        ArgumentCase{"SecondNegative", {"32768", "-5"},
                     TT_LINE_32768 + "Eintr\x84ge Scoretabelle:     -5 (default:  100000)\n", 0},
        ArgumentCase{"SecondTooSmall", {"32768", "40000"},
                     TT_LINE_32768 + "Wert f\x81r 2. Hashtabelle (  40000) ist zu klein!!\n", 1},
        ArgumentCase{"ThreeUnvalidated", {"1", "2", "3"},
                     "Eintr\x84ge Hashtabelle:       1 (default:  131072)\n"
                     "Eintr\x84ge Scoretabelle:      2 (default:  100000)\n",
                     0},
        ArgumentCase{"FourArguments", {"1", "2", "3", "4"}, "", 0},
        ArgumentCase{"SetboardWithoutText", {"setboard"}, "", 0},
        // a setboard text whose side letter is neither w nor b
        ArgumentCase{"SetboardWithBadSide", {"setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x"}, "", 0}),
    [](const ::testing::TestParamInfo<ArgumentCase>& tested) { return std::string(tested.param.name); });

TEST(Startup, RejectedTableSizeTouchesNoFile) {
  EngineProcess engine;
  engine.start({"12345", "60000"});
  EXPECT_EQ(engine.wait_exit(), 1);
  EXPECT_FALSE(engine.file_exists("vornak.ini"));
  EXPECT_FALSE(engine.file_exists("book.dat"));
}

TEST(Startup, NoticeArgumentPrintsTheAuthorshipLineAndOneTelluserLine) {
  EngineProcess engine;
  engine.write_config();
  engine.start({"4242", "60000", "x"});
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  const std::string& out = engine.output();
  const size_t notice = out.find("telluser Vornak ONYX v1.0");
  ASSERT_NE(notice, std::string::npos) << out;
  EXPECT_NE(out.find("License", notice), std::string::npos);
  EXPECT_EQ(out.find("telluser", notice + 1), std::string::npos);
  // the authorship line comes right before it
  const size_t authorship = out.rfind('\n', notice - 2);
  EXPECT_EQ(out.substr(authorship + 1, notice - authorship - 1),
            "Vornak ONYX v1.0, a chess engine written by the Vornak developers\n")
      << out;
}

TEST(Startup, OneShotSetboardGreetsSearchesAndEndsWithoutInput) {
  EngineProcess engine;
  engine.write_config();
  // A mate in one: the search ends at once, without any clock. Standard
  // input stays open: the program must end without reading it.
  engine.start({"setboard 7k/8/6K1/8/8/8/8/5Q2 w"});
  EXPECT_EQ(engine.wait_exit(10000, false), 0);
  EXPECT_EQ(engine.output().rfind("Hello from VORNAK ONYX v1.0!\n", 0), 0u) << engine.output();
  EXPECT_NE(engine.output().find("1. ... f1f8\n"), std::string::npos) << engine.output();
}

TEST(Startup, OneShotPositionWithoutKingsIsRefusedInOneLine) {
  EngineProcess engine;
  engine.write_config();
  engine.start({"setboard 8/8/8/8/8/8/8/8 w"});
  EXPECT_EQ(engine.wait_exit(10000, false), 0);
  EXPECT_EQ(engine.output(), "Hello from VORNAK ONYX v1.0!\ntellusererror Illegal position\n");
}

TEST(Startup, InterruptSignalsDoNotEndTheProgramAndTheTerminationSignalDoes) {
  EngineProcess engine;
  engine.write_config();
  engine.start();
  // the Hint line shows that start-up is over and the signals are set
  engine.send("ponder e2e4");
  ASSERT_EQ(engine.read_line(), "Hint: e2e4");
  engine.send_signal(SIGINT);
  engine.send_signal(SIGINT);
  usleep(100000);
  // still there after the interrupts: it ends by the termination signal
  engine.send_signal(SIGTERM);
  EXPECT_EQ(engine.wait_exit(10000, false), 128 + SIGTERM);
}

TEST(Startup, EndOfInputEndsTheProgramLikeQuit) {
  EngineProcess engine;
  engine.write_config();
  engine.start();
  engine.send("e2e4");
  EXPECT_EQ(engine.wait_exit(), 0);
}

}  // namespace
