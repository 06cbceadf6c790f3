// The command loop seen from outside: moves, commands, edit mode and the
// log records they leave, over pipes as an interface drives the engine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "engine_process.h"

namespace {

TEST(Commands, MovesInEveryNotationAreMadeAndLogged) {
  // accepted moves are logged in coordinates, refused lines echoed as they came
  EXPECT_EQ(log_of({"force", "e4", "e7e5", "Sf3", "S8c6", "Lc4", "Lfc5", "0-0", "Sf6", "Nc3", "d2d4"}),
            "force\nWhite: e2e4\nBlack: e7e5\nWhite: g1f3\nBlack: b8c6\nWhite: f1c4\nBlack: f8c5\n"
            "White: e1g1\nBlack: g8f6\nNc3\nWhite: d2d4\nquit\n");
}

TEST(Commands, RefusedMoveLeavesThePositionAndTheSideToMove) {
  EXPECT_EQ(log_of({"force", "e2e5", "e7e5", "Be4", "e2e4"}),
            "force\ne2e5\ne7e5\nBe4\nWhite: e2e4\nquit\n");
}

TEST(Commands, UndoAndRemoveTakeMovesBackOnlyWhenThereAreSome) {
  EXPECT_EQ(log_of({"force", "undo", "e2e4", "undo", "d2d4", "d7d5", "remove", "remove", "c2c4"}),
            "force\nundo\nWhite: e2e4\nundo\nWhite: d2d4\nBlack: d7d5\nremove\nremove\nWhite: c2c4\nquit\n");
}

TEST(Commands, PrefixAndExactKeywordsMatchAsTheTableSays) {
  // timex is taken as time, epd as ep, Quit and "quit " are refused moves
  EXPECT_EQ(log_of({"timex 500", "epd", "Quit", "post ", "xboard"}),
            "Remaining time (Vornak):  0: 5\ntimex 500\nEP-Feld: -1\nepd\nQuit\npost \nxboard\nquit\n");
}

TEST(Commands, ClockCommandsAndTheirLogLines) {
  EXPECT_EQ(log_of({"time 30000", "time 99", "otim 12345", "level 40 5 0", "time 6000", "otim 100"}),
            "Remaining time (Vornak):  5: 0\ntime 30000\n"
            "Remaining time (Vornak):  0: 0\ntime 99\n"
            "Remaining time (opponent):  2: 3\notim 12345\n"
            "level 40 5 0\n"
            "Remaining time (Vornak):  1: 0 for 40 moves\ntime 6000\n"
            "Remaining time (opponent):  0: 1 for 40 moves\notim 100\nquit\n");
}

// An interface that plays the opening itself counts those moves toward the
// control: the engine's count of moves to go must follow, and a take-back
// gives the move back (white has made two moves, black one, after the remove).
TEST(Commands, MovesInForceModeCountTowardTheControl) {
  EXPECT_EQ(log_of({"level 40 1 0", "force", "e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "remove", "time 6000",
                    "otim 5000"}),
            "level 40 1 0\nforce\nWhite: e2e4\nBlack: e7e5\nWhite: g1f3\nBlack: b8c6\nWhite: f1b5\nremove\n"
            "Remaining time (Vornak):  1: 0 for 38 moves\ntime 6000\n"
            "Remaining time (opponent):  0:50 for 39 moves\notim 5000\nquit\n");
}

TEST(Commands, CastleAndEpCommandsChangeTheRights) {
  // castle -w00 denies the king side; the queen side stays
  EXPECT_EQ(log_of({"force", "edit", "#", "Ke1", "Ra1", "Rh1", "c", "ke8", "ra8", "rh8", ".", "white", "force",
                    "castle -w00", "O-O", "O-O-O"}),
            "force\n(Edit mode): #\n(Edit mode): Ke1\n(Edit mode): Ra1\n(Edit mode): Rh1\n(Edit mode): c\n"
            "(Edit mode): ke8\n(Edit mode): ra8\n(Edit mode): rh8\n(Edit mode): .\nedit\nwhite\nforce\ncastle -w00\n"
            "O-O\nWhite: e1c1\nquit\n");
}

TEST(Commands, EpCommandCanTakeTheEnPassantRightAway) {
  EXPECT_EQ(log_of({"force", "e2e4", "a7a6", "e4e5", "d7d5", "e5d6", "new", "force", "e2e4", "a7a6", "e4e5", "d7d5",
                    "ep x", "e5d6"}),
            "force\nWhite: e2e4\nBlack: a7a6\nWhite: e4e5\nBlack: d7d5\nWhite: e5d6\nnew\nforce\n"
            "White: e2e4\nBlack: a7a6\nWhite: e4e5\nBlack: d7d5\nEP-Feld: -1\nep x\ne5d6\nquit\n");
}

TEST(Commands, EditModeSetsUpAPositionWithCastlingAndEp) {
  // king and rook at home may castle; a pending e.p. square is logged and used
  EXPECT_EQ(log_of({"edit", "#", "Ke1", "Ra1", "Pe4", "Pe9", "Pi2", "c", "ke8", "pd4", "ep e3", "castle -w00", ".",
                    "black", "force", "d4e3", "O-O-O"}),
            "(Edit mode): #\n(Edit mode): Ke1\n(Edit mode): Ra1\n(Edit mode): Pe4\n(Edit mode): Pe9\n"
            "(Edit mode): Pi2\n(Edit mode): c\n(Edit mode): ke8\n(Edit mode): pd4\n(Edit mode): ep e3\n"
            "EP-Feld: 20\n(Edit mode): castle -w00\n(Edit mode): .\nedit\nblack\nforce\nBlack: d4e3\n"
            "White: e1c1\nquit\n");
}

TEST(Commands, EditModeQueenSideCastlingAndQuitAsPlacement) {
  EXPECT_EQ(log_of({"edit", "#", "Ke1", "Ra1", "quit", "c", "ke8", "xe4", ".", "white", "force", "O-O-O"}),
            "(Edit mode): #\n(Edit mode): Ke1\n(Edit mode): Ra1\n(Edit mode): quit\n(Edit mode): c\n"
            "(Edit mode): ke8\n(Edit mode): xe4\n(Edit mode): .\nedit\nwhite\nforce\nWhite: e1c1\nquit\n");
}

struct UnplayableCase {
  const char* name;
  std::vector<std::string> placements;  // after "#", white men, "c", black men
};

class UnplayablePositions : public ::testing::TestWithParam<UnplayableCase> {};

TEST_P(UnplayablePositions, AreRefusedInOneLineAndTakeNoMove) {
  std::vector<std::string> lines = {"edit", "#"};
  for (const std::string& placement : GetParam().placements) lines.push_back(placement);
  for (const char* line : {".", "white", "go", "a2a3", "Ka2", "Kd2"}) lines.push_back(line);
  std::string output;
  const std::string log = log_of(lines, &output);
  EXPECT_EQ(output, "tellusererror Illegal position\n");
  EXPECT_EQ(log.find("White:"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UnplayablePositions,
    ::testing::Values(UnplayableCase{"NoBlackKing", {"Ke1", "Pa2"}},
                      UnplayableCase{"TwoWhiteKings", {"Ke1", "Kd1", "Pa2", "c", "ke8"}},
                      UnplayableCase{"PawnOnEighthRank", {"Ke1", "Pa2", "Pa8", "c", "ke8"}},
                      UnplayableCase{"PawnOnFirstRank", {"Ke1", "Pa2", "c", "ke8", "ph1"}},
                      UnplayableCase{"BlackInCheckWithWhiteToMove", {"Ke1", "Pa2", "Qe2", "c", "ke8"}},
                      UnplayableCase{"TooManyQueens", {"Ke1", "Pa2", "Pb2", "Qa1", "Qb1", "Qc1", "Qd1", "Qf1", "Qg1",
                                                       "Qh1", "Qa3", "c", "ke8"}}),
    [](const ::testing::TestParamInfo<UnplayableCase>& tested) { return std::string(tested.param.name); });

TEST(Commands, PonderCommandPrintsTheHintAndLeavesThePosition) {
  EngineProcess engine;
  engine.write_config("1", "OFF", "ON", "OFF", "ON");
  engine.start();
  engine.send("hint");  // no expected move: nothing
  engine.send("force");
  engine.send("e2e4");
  engine.send("ponder e7e5");
  engine.send("hint");
  EXPECT_EQ(engine.read_line(), "Hint: e7e5");
  engine.send("e7e5");  // in force mode nothing was pondered: black still to move
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  EXPECT_EQ(engine.unread(), "");
  EXPECT_EQ(engine.read_file("VNK_LOG.001"), "hint\nforce\nWhite: e2e4\nponder e7e5\nhint\nBlack: e7e5\nquit\n");
}

TEST(Commands, NoPonderingOnPromotionsIllegalMovesOrWhenOff) {
  for (const std::vector<std::string>& lines :
       {std::vector<std::string>{"edit", "#", "Ke1", "Pa7", "c", "ke8", ".", "white", "ponder a7a8"},
        std::vector<std::string>{"ponder e2e5"}, std::vector<std::string>{"easy", "ponder e2e4"},
        // a pinned knight: the expected move would leave the king in check
        std::vector<std::string>{"edit", "#", "Ke1", "Ne2", "c", "ke8", "re7", ".", "white", "ponder e2c3"},
        std::vector<std::string>{"force", "ponder e2e4"}, std::vector<std::string>{"pb", "ponder e2e4"}, std::vector<std::string>{"ponder xyz", "hint"}}) {
    std::string output;
    log_of(lines, &output);
    EXPECT_EQ(output, "") << lines.back();
  }
}

TEST(Commands, PbTogglesPondering) {
  std::string output;
  log_of({"pb", "pb", "ponder e2e4"}, &output);
  EXPECT_EQ(output, "Hint: e2e4\n");
}

// Waits until the log holds the text; false after the timeout.
bool wait_for_log(EngineProcess& engine, const std::string& text, int timeout_ms = 15000) {
  for (int waited = 0; waited < timeout_ms; waited += 50) {
    if (engine.read_file("VNK_LOG.001").find(text) != std::string::npos) return true;
    usleep(50000);
  }
  return false;
}

TEST(Commands, AnalyzeModeTakesMovesForBothSidesUntilExit) {
  // Each move arrives while the analysis runs: the search stops, the move is
  // made, and the analysis goes on for the other side.
  EngineProcess engine;
  engine.write_config("1", "OFF", "ON", "OFF", "ON");
  engine.start();
  engine.send("analyze");
  ASSERT_TRUE(engine.read_line(15000).has_value());
  engine.send("e2e4");
  ASSERT_TRUE(wait_for_log(engine, "White: e2e4\n"));
  engine.send("e7e5");
  ASSERT_TRUE(wait_for_log(engine, "Black: e7e5\n"));
  for (const char* line : {"exit", "force", "Sf3", "quit"}) engine.send(line);
  EXPECT_EQ(engine.wait_exit(), 0);
  const std::string log = engine.read_file("VNK_LOG.001");
  EXPECT_EQ(log.rfind("analyze\n", 0), 0u) << log;
  EXPECT_NE(log.find("Unexpected move entered during PONDERING: White: e2e4\nWhite: e2e4\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Unexpected move entered during PONDERING: Black: e7e5\nBlack: e7e5\n"), std::string::npos) << log;
  EXPECT_NE(log.find("exit\nforce\nWhite: g1f3\nquit\n"), std::string::npos) << log;
}

TEST(Commands, OverlongLinesAndTokensAreCutWithoutHarm) {
  const std::string long_line(5000, 'x');
  const std::string long_token = "level 40 " + std::string(300, '7') + " 0";
  std::string output;
  const std::string log = log_of({long_line, "force", "e2e4" + std::string(3000, ' '), long_token, "e2e4"}, &output);
  EXPECT_EQ(output, "");
  EXPECT_EQ(log, std::string(2047, 'x') + "\nforce\n" + "e2e4" + std::string(2043, ' ') + "\n" +
                     std::string(long_token) + "\nWhite: e2e4\nquit\n");
}

TEST(Commands, EndOfInputInEditModeEndsTheProgram) {
  EngineProcess engine;
  engine.write_config();
  engine.start();
  engine.send("edit");
  engine.send("Ke1");
  EXPECT_EQ(engine.wait_exit(), 0);
}

TEST(Commands, ForceModeFillsTheGameRecordAndThenRefusesMoves) {
  // knights going back and forth: 448 half-moves fill the record
  std::vector<std::string> lines = {"force"};
  const char* cycle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < 452; ++i) lines.push_back(cycle[i % 4]);
  const std::string log = log_of(lines);
  size_t accepted = 0;
  for (size_t at = log.find("White: "); at != std::string::npos; at = log.find("White: ", at + 1)) ++accepted;
  for (size_t at = log.find("Black: "); at != std::string::npos; at = log.find("Black: ", at + 1)) ++accepted;
  EXPECT_EQ(accepted, 448u);
}

}  // namespace
