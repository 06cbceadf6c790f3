// Entry of the engine: the command-line conventions, start-up, the front end
// the first line chooses (UCI when it is "uci", else the xboard/console
// shell), the clean-up.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/movegen.h"
#include "engine/bench.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "platform/version.h"
#include "shell/startup.h"
#include "uci/uci.h"

namespace {

const char USAGE[] =
    "usage: vornak [setboard FEN | TT_ENTRIES SCORE_ENTRIES [X] | bench [DEPTH]] | --help | --version\n";

const char HELP[] =
    "Vornak, a chess engine for the console, xboard and UCI interfaces.\n"
    "\n"
    "Started without arguments it waits for commands on standard input: xboard\n"
    "commands and moves (e2e4, Sf3, O-O; at a terminal also Nf3, exd5, e8=Q, and\n"
    "help lists the commands), or the UCI protocol when the first line is \"uci\".\n"
    "quit ends it.\n"
    "\n"
    "  vornak \"setboard FEN\"           searches the position once, plays, and ends\n"
    "  vornak TT_ENTRIES SCORE_ENTRIES  checks two table sizes (16384 to 4194304\n"
    "                                   hash entries, a power of 2) before starting\n"
    "  vornak bench [DEPTH]             searches the bench positions to DEPTH (default\n"
    "                                   6) with one thread and ends; the last line is\n"
    "                                   \"N nodes M nps\", N the search's signature\n"
    "  vornak --help                    this text\n"
    "  vornak --version                 the version\n"
    "\n"
    "Settings come from the first vornak.ini found in the working folder, the\n"
    "per-user folder ($XDG_CONFIG_HOME/vornak or ~/.config/vornak; %APPDATA%\\Vornak\n"
    "on Windows) or the installed data folder (<prefix>/share/vornak or\n"
    "<prefix>/share/games/vornak; the program's folder on Windows); the opening book\n"
    "(book.dat, book.ind) is found the same way. See man 6 vornak.\n";

// A command-line option rather than one of the engine's arguments: the
// numbers may be negative ("-5"), so a single dash before a digit is a number.
bool is_option(const char* argument) {
  return argument[0] == '-' && argument[1] != '\0' && !(argument[1] >= '0' && argument[1] <= '9');
}

// "vornak bench [DEPTH]": the bench of vornak-bench, for the test frameworks
// that only run the engine; its last line is "N nodes M nps". It reads no
// settings and touches no file.
int run_bench_command(int argc, char** argv) {
  engine::BenchRequest request;
  if (argc == 3) {
    char* end = nullptr;
    const long depth = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || depth < 1 || depth > MAX_PLY) {
      std::fprintf(stderr, "vornak: bench DEPTH must be a number from 1 to %d, not %s\n%s", MAX_PLY, argv[2], USAGE);
      return 2;
    }
    request.depth = static_cast<int>(depth);
  }
  engine::BenchResult result;
  if (const char* failure = engine::run_bench(request, stdout, &result)) {
    std::fprintf(stderr, "vornak: bench: %s\n", failure);
    return 1;
  }
  std::printf("%llu nodes %llu nps\n", static_cast<unsigned long long>(result.nodes),
              engine::bench_per_second(result.nodes, result.seconds));
  std::fflush(stdout);
  free_tables();
  return 0;
}

}  // namespace

// --help and --version print (status 0), an unknown option is refused
// (status 2); KEEP_RUNNING for the engine's own arguments.
static int command_line_options(int argc, char** argv) {
  // --help and --version print and end; any other option is refused with the
  // usage line, as command-line programs do, before any file is touched. A
  // setboard position takes the whole command line, whatever follows it.
  const bool setboard = argc > 1 && std::strncmp(argv[1], "setboard", 8) == 0 && argv[1][8] != '\0';
  for (int i = 1; i < argc && !setboard; ++i) {
    if (!is_option(argv[i])) continue;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(USAGE, stdout);
      std::fputs(HELP, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("vornak %s\n", VORNAK_VERSION);
      return 0;
    }
    std::fprintf(stderr, "vornak: unknown option %s\n%s", argv[i], USAGE);
    return 2;
  }
  return KEEP_RUNNING;
}

int main(int argc, char** argv) {
  int status = command_line_options(argc, argv);
  if (status != KEEP_RUNNING) return status;
  // "bench" is neither a position nor a table size: no other start takes it
  if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "bench") == 0) return run_bench_command(argc, argv);
  status = start_up(argc, argv);
  if (status != KEEP_RUNNING) return status;
  if (!run_command_line_position()) {
    if (first_line_is_uci()) uci_loop();
    else run_shell();
  }
  engine::shut_down();
  return 0;
}
