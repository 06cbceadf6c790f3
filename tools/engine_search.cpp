#include "engine_search.h"

#include <cstdio>
#include <string>

#include "board/makemove.h"
#include "board/position.h"
#include "engine/config.h"
#include "board/notation.h"
#include "engine/move_names.h"
#include "tool_io.h"
#include "platform/platform.h"
#include "search/front_end.h"
#include "search/search.h"
#include "search/threads.h"

namespace {

// What the front end has collected of the running search.
struct Collected {
  SearchOutcome outcome;
  bool have_result = false;
  ThinkResult result{};
};
Collected collected;

void note_line(const ThinkingReport& report) {
  SearchOutcome& o = collected.outcome;
  if (report.line == nullptr || report.line[1] == 0) return;
  if (o.changes.empty() || o.changes.back().move != report.line[1])
    o.changes.push_back(BestMoveChange{report.line[1], report.depth, report.ms, report.nodes});
  o.line.clear();
  o.line_flags.clear();
  for (int i = 1; i <= MAX_PLY && report.line[i] != 0; ++i) {
    o.line.push_back(report.line[i]);
    o.line_flags.push_back(report.line_flags[i]);
  }
  if (report.score != SCORE_NONE && report.score != SCORE_UNKNOWN) {
    o.score = report.score;
    o.has_score = true;
  }
  o.depth = report.depth;
  o.nodes = report.nodes;
  o.ms = report.ms;
}

// The reports that name the best move so far with its score: a new best
// move, an iteration's end, a later move that failed high, the final line.
void collect_thinking(const ThinkingReport& report) {
  switch (report.kind) {
    case REPORT_NEW_BEST:
    case REPORT_ITERATION_END:
    case REPORT_LATER_FAIL_HIGH:
      note_line(report);
      break;
    default:
      break;
  }
}

void collect_information(const ThinkingReport& report) {
  if (report.kind == REPORT_FINAL && report.line_number == 1) note_line(report);
  if (report.kind == REPORT_PROGRESS) {
    collected.outcome.nodes = report.nodes;
    collected.outcome.ms = report.ms;
  }
}

void collect_result(const ThinkResult& result) {
  collected.have_result = true;
  collected.result = result;
}

void read_no_input() {}

}  // namespace

int64_t clock_ms() { return steady_milliseconds(); }

int mate_moves(int score) {
  if (score > MATE_BOUND) return (MATE_SCORE - score + 1) / 2;
  if (score < -MATE_BOUND) return -((MATE_SCORE + score) / 2);
  return 0;
}

bool read_search_option(const char* program, int argc, char** argv, int* i, engine::SearchLimits* limits,
                        EngineChoices* choices, bool* bad) {
  struct NumberOption {
    const char* name;
    int64_t min, max;
  };
  static const NumberOption OPTIONS[] = {{"--time", 1, 86400000},        {"--depth", 1, MAX_PLY - 1},
                                         {"--nodes", 1, INT64_MAX / 2},   {"--threads", 1, MAX_SEARCH_THREADS},
                                         {"--hash", 0, MAX_HASH_MEGABYTES}};
  const std::string name = argv[*i];
  const NumberOption* option = nullptr;
  for (const NumberOption& o : OPTIONS)
    if (name == o.name) option = &o;
  if (option == nullptr) return false;
  int64_t value = 0;
  if (*i + 1 >= argc || !read_number(argv[*i + 1], option->min, option->max, &value)) {
    std::fprintf(stderr, "%s: %s needs a number from %lld to %lld\n", program, name.c_str(),
                 static_cast<long long>(option->min), static_cast<long long>(option->max));
    *bad = true;
    return true;
  }
  ++*i;
  if (name == "--time" || name == "--depth" || name == "--nodes") {
    limits->move_time_ms = 0;
    limits->depth = 0;
    limits->nodes = 0;
  }
  if (name == "--time") limits->move_time_ms = value;
  if (name == "--depth") limits->depth = static_cast<int>(value);
  if (name == "--nodes") limits->nodes = static_cast<uint64_t>(value);
  if (name == "--threads") choices->threads = static_cast<int>(value);
  if (name == "--hash") choices->hash_mb = static_cast<int>(value);
  return true;
}

bool start_engine(const char* program, const EngineChoices& choices) {
  // the start may print notes for a console user: they go to standard error
  // here, standard output being the tool's own
  std::fflush(stdout);
  const int saved = silence_standard_output();
  const int failure = engine::start();
  std::fflush(stdout);
  restore_standard_output(saved);
  bool for_user = false;
  for (int i = 0; engine::start_note(i, &for_user) != nullptr; ++i)
    if (for_user) std::fprintf(stderr, "%s: %s\n", program, engine::start_note(i, &for_user));
  if (failure != 0) {
    std::fprintf(stderr, "%s: the engine cannot start (failure %d)\n", program, failure);
    return false;
  }
  engine::set_front_end(FrontEnd{collect_thinking, collect_result, read_no_input, collect_information});
  engine::set_option("OwnBook", "false");
  engine::set_option("Log File", "false");
  engine::set_option("Ponder", "false");
  char number[16];
  std::snprintf(number, sizeof number, "%d", choices.threads);
  if (engine::set_option("Threads", number) != engine::OptionStatus::applied) {
    std::fprintf(stderr, "%s: threads must be 1..%d\n", program, MAX_SEARCH_THREADS);
    return false;
  }
  if (choices.hash_mb >= 0) {
    std::snprintf(number, sizeof number, "%d", choices.hash_mb);
    if (engine::set_option("Hash", number) != engine::OptionStatus::applied) {
      std::fprintf(stderr, "%s: hash must be 0..%d megabytes\n", program, MAX_HASH_MEGABYTES);
      return false;
    }
  }
  engine::prepare_for_commands();
  return true;
}

SearchOutcome search_position(engine::SearchLimits limits) {
  collected = Collected{};
  limits.keep_position = true;
  limits.lines = 1;
  const engine::ThinkStatus status = engine::think(engine::ThinkMode::play, limits);
  SearchOutcome outcome = collected.outcome;
  outcome.searched = status == engine::ThinkStatus::searched;
  if (!outcome.searched) return outcome;
  // the move played, as UCI's bestmove names it; else the best line's first
  if (collected.have_result && collected.result.played) {
    const MoveEntry& m = collected.result.move;
    outcome.has_move = find_line_move(move_word(m.from, m.to), m.flags, &outcome.move);
  } else if (!outcome.line.empty()) {
    outcome.has_move = find_line_move(outcome.line[0], outcome.line_flags[0], &outcome.move);
  }
  return outcome;
}

std::string move_name(const MoveEntry& move) {
  char name[16];
  engine::english_move_name(move, name, sizeof name);
  return name;
}

std::string coordinate_text(const MoveEntry& move) {
  move_to_text(move.from, move.to, move.flags);
  return move_texts.coordinate;
}

bool find_named_move(const std::string& text, MoveEntry* move) {
  const engine::MoveLookup lookup = engine::find_any_move(text.c_str());
  if (lookup.match != engine::MoveMatch::one) return false;
  *move = lookup.moves[0];
  return true;
}

bool find_line_move(uint16_t word, uint32_t flags, MoveEntry* move) {
  const int from = word >> 6 & 63, to = word & 63;
  if (from == to || color_board[from] != side_to_move) return false;
  // the promotion bit alone with the piece: the root's own marks are no part of the move
  move_to_text(from, to, flags & (FLAG_PROMOTION | 7));
  return find_named_move(move_texts.coordinate, move);
}

std::vector<std::string> line_names(const SearchOutcome& outcome, size_t most) {
  std::vector<std::string> names;
  for (size_t k = 0; k < outcome.line.size() && names.size() < most; ++k) {
    MoveEntry move;
    if (!find_line_move(outcome.line[k], outcome.line_flags[k], &move)) break;
    names.push_back(move_name(move));
    compact_game_record();
    if (!engine::play_move(coordinate_text(move).c_str())) {
      names.pop_back();
      break;
    }
  }
  engine::take_back(static_cast<int>(names.size()));
  return names;
}
