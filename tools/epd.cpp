// vornak-epd: runs test suites in EPD. Each position is searched within the
// limit asked for (a time, a depth or a node count a position); it is solved
// when the move the engine would play is one of its best moves (bm) and none
// of its moves to avoid (am). Prints each position's result with the move
// found and when it was first found and kept, then the number solved.
//
//   vornak-epd [--time MS | --depth D | --nodes N] [--threads N] [--hash MB] [--csv] SUITE.epd...
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/position.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "epd_reader.h"
#include "engine_search.h"
#include "platform/version.h"
#include "search/threads.h"
#include "tool_io.h"

namespace {

const char PROGRAM[] = "vornak-epd";
constexpr int64_t DEFAULT_TIME_MS = 1000;

const char USAGE[] =
    "usage: vornak-epd [--time MS | --depth D | --nodes N] [--threads N] [--hash MB] [--csv] SUITE.epd...\n";

struct Options {
  engine::SearchLimits limits;
  EngineChoices engine;
  bool csv = false;
  std::vector<std::string> files;
};

void print_help() {
  std::printf(
      "%s"
      "Searches every position of the EPD suites and says whether the engine finds a best\n"
      "move (bm) and avoids the moves to avoid (am), the move it found and when it first\n"
      "found it and kept it, then how many it solved and the time.\n"
      "  --time MS      search each position MS milliseconds (default %lld)\n"
      "  --depth D      search each position to iteration D instead\n"
      "  --nodes N      search each position N nodes instead\n"
      "  --threads N    search threads (default 1, at most %d)\n"
      "  --hash MB      hash tables of MB megabytes (default: vornak.ini's, at most %d)\n"
      "  --csv          one line of comma-separated values a position instead of the table\n"
      "  --help, --version\n"
      "See man 6 vornak-epd.\n",
      USAGE, static_cast<long long>(DEFAULT_TIME_MS), MAX_SEARCH_THREADS, MAX_HASH_MEGABYTES);
}

// -1: go on; else the exit status.
int read_options(int argc, char** argv, Options* o) {
  o->limits.move_time_ms = DEFAULT_TIME_MS;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      print_help();
      return 0;
    }
    if (a == "--version") {
      std::printf("%s %s\n", PROGRAM, VORNAK_VERSION);
      return 0;
    }
    if (a == "--csv") {
      o->csv = true;
      continue;
    }
    if (a.empty() || a[0] != '-' || a == "-") {
      o->files.push_back(a);
      continue;
    }
    bool bad = false;
    if (!read_search_option(PROGRAM, argc, argv, &i, &o->limits, &o->engine, &bad)) {
      std::fprintf(stderr, "%s: unknown option %s\n%s", PROGRAM, a.c_str(), USAGE);
      return 2;
    }
    if (bad) return 2;
  }
  if (o->files.empty()) {
    std::fprintf(stderr, "%s: no suite named\n%s", PROGRAM, USAGE);
    return 2;
  }
  return -1;
}

// A field for the CSV table: quoted when it holds a comma or a quote.
std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// One position's run.
struct Run {
  bool solved = false;
  std::string found;       // the move in SAN, "-" when none
  std::string coordinates;  // ... in coordinates
  int found_depth = 0;     // the iteration from which it stayed the best move
  int64_t found_ms = 0;
  uint64_t found_nodes = 0;
  int depth = 0;
  uint64_t nodes = 0;
  int64_t ms = 0;          // the search's wall-clock time
};

// Whether the move is among the texts, each read as a move of the position.
bool names_move(const std::vector<std::string>& texts, const MoveEntry& move) {
  for (const std::string& text : texts) {
    MoveEntry named;
    if (find_named_move(text, &named) && coordinate_text(named) == coordinate_text(move)) return true;
  }
  return false;
}

// The first text of the list that names no legal move, empty when all do.
std::string unknown_move(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    MoveEntry named;
    if (!find_named_move(text, &named)) return text;
  }
  return "";
}

Run run_position(const EpdPosition& position, const engine::SearchLimits& limits) {
  Run run;
  const int64_t start = clock_ms();
  const SearchOutcome outcome = search_position(limits);
  run.ms = clock_ms() - start;
  run.depth = outcome.depth;
  run.nodes = outcome.nodes;
  run.found = run.coordinates = "-";
  if (!outcome.has_move) return run;
  run.found = move_name(outcome.move);
  run.coordinates = coordinate_text(outcome.move);
  run.solved = (position.best.empty() || names_move(position.best, outcome.move)) &&
               !names_move(position.avoid, outcome.move);
  // the first change to the move that stayed best
  const uint16_t word = move_word(outcome.move.from, outcome.move.to);
  for (auto change = outcome.changes.rbegin(); change != outcome.changes.rend() && change->move == word; ++change) {
    run.found_depth = change->depth;
    run.found_ms = change->ms;
    run.found_nodes = change->nodes;
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int status = read_options(argc, argv, &options); status >= 0) return status;
  std::vector<std::string> texts(options.files.size());
  for (size_t f = 0; f < options.files.size(); ++f)
    if (!read_input_file(PROGRAM, options.files[f], &texts[f])) return 1;
  if (!start_engine(PROGRAM, options.engine)) return 1;

  if (options.csv)
    std::printf("file,number,id,best,avoid,found,found_coordinates,solved,found_depth,found_ms,found_nodes,depth,nodes,ms\n");
  int solved = 0, total = 0, refused = 0;
  int64_t search_ms = 0;
  const int64_t start = clock_ms();
  for (size_t f = 0; f < options.files.size(); ++f) {
    const std::string& file = options.files[f];
    const std::string& text = texts[f];
    int line_number = 0;
    for (size_t begin = 0; begin < text.size();) {
      size_t end = text.find('\n', begin);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(begin, end - begin);
      begin = end + 1;
      ++line_number;
      EpdPosition position;
      std::string error;
      if (!read_epd_line(line, &position, &error)) {
        if (!error.empty()) {
          std::fprintf(stderr, "%s: %s:%d: %s: left out\n", PROGRAM, file.c_str(), line_number, error.c_str());
          ++refused;
        }
        continue;
      }
      const char* reason = "";
      if (!engine::set_position(position.fen.c_str(), &reason)) {
        std::fprintf(stderr, "%s: %s:%d: the position %s cannot be searched%s%s: left out\n", PROGRAM, file.c_str(),
                     line_number, position.fen.c_str(), reason[0] != '\0' ? ": " : "", reason);
        ++refused;
        continue;
      }
      const std::string unknown = unknown_move(position.best) + unknown_move(position.avoid);
      if (!unknown.empty()) {
        std::fprintf(stderr, "%s: %s:%d: %s is no legal move of the position: left out\n", PROGRAM, file.c_str(),
                     line_number, unknown.c_str());
        ++refused;
        continue;
      }
      ++total;
      const std::string id = position.id.empty() ? file + ":" + std::to_string(line_number) : position.id;
      const Run run = run_position(position, options.limits);
      search_ms += run.ms;
      if (run.solved) ++solved;
      if (options.csv) {
        std::printf("%s,%d,%s,%s,%s,%s,%s,%d,%d,%lld,%llu,%d,%llu,%lld\n", csv_field(file).c_str(), total,
                    csv_field(id).c_str(), csv_field(joined(position.best)).c_str(),
                    csv_field(joined(position.avoid)).c_str(), run.found.c_str(), run.coordinates.c_str(),
                    run.solved ? 1 : 0,
                    run.found_depth, static_cast<long long>(run.found_ms),
                    static_cast<unsigned long long>(run.found_nodes), run.depth,
                    static_cast<unsigned long long>(run.nodes), static_cast<long long>(run.ms));
      } else {
        std::string wanted = position.best.empty() ? "" : "bm " + joined(position.best);
        if (!position.avoid.empty()) wanted += (wanted.empty() ? "am " : ", am ") + joined(position.avoid);
        std::printf("%4d %-16s %-7s %-7s %-18s found at depth %2d, %6.2f s; searched to depth %2d, %llu nodes\n",
                    total, id.c_str(), run.solved ? "solved" : "missed", run.found.c_str(), wanted.c_str(),
                    run.found_depth, static_cast<double>(run.found_ms) / 1000, run.depth,
                    static_cast<unsigned long long>(run.nodes));
      }
      std::fflush(stdout);
    }
  }
  const int64_t elapsed = clock_ms() - start;
  const double overhead = elapsed > 0 ? 100.0 * static_cast<double>(elapsed - search_ms) / static_cast<double>(elapsed) : 0;
  std::fprintf(options.csv ? stderr : stdout, "solved %d of %d in %.1f s (searches %.1f s, %.2f%% beside them)%s\n",
               solved, total, static_cast<double>(elapsed) / 1000, static_cast<double>(search_ms) / 1000, overhead,
               refused > 0 ? (", " + std::to_string(refused) + " left out").c_str() : "");
  engine::shut_down();
  // positions left out were named; a run of none is a failure
  return total > 0 ? 0 : 1;
}
