// The command-line conventions of the four programs: --help and --version
// print to standard output and end with 0, an unknown option is refused with
// a usage line on standard error and status 2; the engine's own arguments
// (negative numbers, setboard) are not options.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/version.h"

namespace {

struct ProgramRun {
  int status;
  std::string out;  // standard output, or standard error when asked
};

// Runs the command in an empty folder of its own, with a home of its own.
ProgramRun run(const std::string& command, bool standard_error) {
  char pattern[] = "/tmp/vornak_cli_XXXXXX";
  const std::string folder = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
  const std::string redirected = "cd " + folder + " && HOME=" + folder + " XDG_CONFIG_HOME=" + folder + " " +
                                 command + (standard_error ? " 2>&1 >/dev/null </dev/null" : " 2>/dev/null </dev/null") +
                                 "; status=$?; rm -rf " + folder + "; exit $status";
  FILE* pipe = popen(redirected.c_str(), "r");
  ProgramRun result{-1, ""};
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, count);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

struct Program {
  const char* name;
  const char* binary;
};

const Program PROGRAMS[] = {{"vornak", VORNAK_BINARY},
                            {"vornak-perft", VORNAK_PERFT_BINARY},
                            {"vornak-bench", VORNAK_BENCH_BINARY},
                            {"vornak-book", VORNAK_BOOK_BINARY}};

TEST(CommandLine, HelpVersionAndUnknownOptionsInEveryProgram) {
  for (const Program& p : PROGRAMS) {
    SCOPED_TRACE(p.name);
    const std::string binary = p.binary;
    const ProgramRun help = run(binary + " --help", false);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(std::string("usage: ") + p.name, 0), 0u) << help.out;
    const ProgramRun version = run(binary + " --version", false);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string(p.name) + " " + VORNAK_VERSION + "\n");
    const ProgramRun unknown = run(binary + " --no-such-option", true);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find("unknown option --no-such-option"), std::string::npos) << unknown.out;
    EXPECT_NE(unknown.out.find("usage: "), std::string::npos) << unknown.out;
  }
}

TEST(CommandLine, TheEnginesNumbersAndSetboardAreNotOptions) {
  const std::string engine = VORNAK_BINARY;
  const std::string settings = "printf 'HASHSIZE=1\\nBOOK=OFF\\nPB=ON\\nHS=OFF\\nLOG=OFF\\n' >vornak.ini && ";
  // a negative table size is the engine's own "invalid value" message
  const ProgramRun negative = run(engine + " -5 60000", false);
  EXPECT_EQ(negative.status, 1);
  EXPECT_EQ(negative.out.rfind("Ung\x81ltiger Wert (     -5)", 0), 0u) << negative.out;
  // whatever follows a setboard position is not read
  const ProgramRun setboard = run(settings + engine + " 'setboard 8/8/8/8/8/8/8/8 w' --bogus", false);
  EXPECT_EQ(setboard.status, 0);
  EXPECT_EQ(setboard.out.rfind("Hello from VORNAK", 0), 0u) << setboard.out;
  // a bench depth that is not a number stays the bench's own error
  EXPECT_EQ(run(std::string(VORNAK_BENCH_BINARY) + " 0", true).status, 1);
}

TEST(CommandLine, TheEngineRunsTheBenchAndEnds) {
  // the bench of vornak-bench, its count the last line's, and no file made:
  // the folder stays empty
  const ProgramRun bench = run(std::string(VORNAK_BINARY) + " bench 3 && echo files: $(ls -A)", false);
  EXPECT_EQ(bench.status, 0);
  const ProgramRun tool = run(std::string(VORNAK_BENCH_BINARY) + " 3", false);
  const size_t at = tool.out.find("bench: ");
  ASSERT_NE(at, std::string::npos) << tool.out;
  const std::string nodes = tool.out.substr(at + 7, tool.out.find(" nps", at) - at - 7);  // "N nodes M"
  const std::string count = nodes.substr(0, nodes.find(' '));
  const size_t last = bench.out.rfind(count + " nodes ");
  ASSERT_NE(last, std::string::npos) << bench.out;
  EXPECT_EQ(bench.out.substr(last, bench.out.find('\n', last) - last).find(" nps"),
            count.size() + 7 + bench.out.substr(last + count.size() + 7).find(' '));
  EXPECT_EQ(bench.out.substr(bench.out.find('\n', last)), "\nfiles:\n");
  EXPECT_EQ(bench.out.find("Hello"), std::string::npos);
  // a depth that is no number is refused
  EXPECT_EQ(run(std::string(VORNAK_BINARY) + " bench six", true).status, 2);
}

}  // namespace
