#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct ToolRun {
  int status;
  std::string output;  // standard output and standard error together
};

ToolRun run_perft(const std::string& arguments) {
  // The shell splits this line, so a FEN carries its own single quotes to arrive as one argument.
  const std::string command = std::string(VORNAK_PERFT_BINARY) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ToolRun run{-1, ""};
  if (!pipe) return run;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  const int status = pclose(pipe);
  // pclose gives a wait status, not the exit code. A tool killed by a signal becomes -1, which
  // matches neither 0 nor 2.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

TEST(PerftTool, CountsAndDivides) {
  ToolRun run = run_perft("'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1' 3");
  EXPECT_EQ(run.status, 0);
  // The line end in the search text keeps a longer number such as 978620 from matching.
  EXPECT_NE(run.output.find("nodes 97862\n"), std::string::npos);
  run = run_perft("'8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1' 2 --divide");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("b4b1 16\n"), std::string::npos);
  EXPECT_NE(run.output.find("nodes 191\n"), std::string::npos);
}

TEST(PerftTool, RejectsUnreadablePositionsWithOneLineAndStatusTwo) {
  const char* bad[] = {
      "'8/8/8 w - - 0 1' 1",                                              // too few ranks
      "'rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1' 1",     // rank too long
      "'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1' 1",     // bad side
      "'rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1' 1",     // no black king
      "'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1' 1",     // unknown piece
      "'4k3/8/8/8/8/8/4R3/4K3 w - - 0 1' 2",                              // black in check, white to move
      "'4k3/8/8/3qP3/8/8/8/4K3 w - d6 0 1' 2",                            // no pawn passed d6
      "'' 1",
  };
  for (const char* arguments : bad) {
    const ToolRun run = run_perft(arguments);
    EXPECT_EQ(run.status, 2) << arguments;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << arguments << run.output;
  }
  EXPECT_EQ(run_perft("'8/8/8/8/8/8/8/8 w - - 0 1' zero").status, 2);
}

// A Chess960 position whose white king on b1 may castle both ways: the
// castlings are listed as the king taking its rook; without the switch the
// rights are refused.
TEST(PerftTool, ChessNineSixtyCastlesAsTheKingTakingItsRook) {
  ToolRun run = run_perft("'4k3/8/8/8/8/8/8/RK4R1 w GA - 0 1' 1 --divide --chess960");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.output.find("b1g1 1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("b1a1 1\n"), std::string::npos) << run.output;
  run = run_perft("'4k3/8/8/8/8/8/8/RK4R1 w GA - 0 1' 1");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find("Chess960 is off"), std::string::npos) << run.output;
}
