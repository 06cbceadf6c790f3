#include "shell/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/movegen.h"
#include "board/notation.h"
#include "eval/evaluate.h"
#include "platform/platform.h"
#include "search/front_end.h"
#include "search/log.h"
#include "search/root.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/time_control.h"
#include "shell/commands.h"
#include "engine/config.h"
#include "shell/console.h"
#include "shell/move_text.h"
#include "shell/protocol.h"
#include "shell/startup.h"

// Appends text to the line if it fits whole; false when it does not.
static bool append_field(char* line, const char* text) {
  size_t used = std::strlen(line);
  size_t length = std::strlen(text);
  if (used + length + 1 >= static_cast<size_t>(THINKING_LINE_SIZE)) return false;
  std::memcpy(line + used, text, length);
  line[used + length] = ' ';
  line[used + length + 1] = '\0';
  return true;
}

// Steady-clock milliseconds when the shell asked for the running (or last)
// think, and when that think ended (0 while it runs).
static int64_t shell_think_start_ms, shell_think_end_ms;
// The depth of the last thinking report: the search clears its own at the end.
static int last_report_depth;

void note_think_start() {
  shell_think_start_ms = steady_milliseconds();
  shell_think_end_ms = 0;
  last_report_depth = 0;
}

void note_think_end() { shell_think_end_ms = steady_milliseconds(); }

// Milliseconds the running (or last) think has taken.
static int64_t search_milliseconds() {
  return (shell_think_end_ms != 0 ? shell_think_end_ms : steady_milliseconds()) - shell_think_start_ms;
}

// A score in xboard's units: centipawns, and a mate as 100000 + N for a mate
// in N moves, -100000 - N for being mated in N (a side mated at ply p scores
// p - MATE_SCORE, and the root is ply 1).
static long xboard_score(int score) {
  if (score > MATE_BOUND) return 100000L + (MATE_SCORE - score) / 2;
  if (score < -MATE_BOUND) return -100000L - (MATE_SCORE + score) / 2;
  return score;
}

void print_thinking(const ThinkingReport& report) {
  const int kind = report.kind;
  // the line of an iteration's first move shows the iteration before it:
  // protocol 2 gives its score, protocol 1 the window's middle as it always did
  const int score = protocol_version >= 2 && kind == REPORT_FIRST_MOVE && report.previous_score != SCORE_NONE
                        ? report.previous_score
                        : report.score;
  const uint16_t* line_moves = report.line;
  const uint16_t* line_flags = report.line_flags;
  if (kind == REPORT_ITERATION_END) return;  // the xboard lines come with each new best move
  // After the handshake the lines are in the units the protocol-2 document
  // gives: the real depth, time in centiseconds, the real node count and
  // mate scores as 100000 + N, which the interfaces' engine-output panes read
  // (whole seconds showed there as a hundredth of the time, twice the nodes
  // as twice the speed, a mate as a score). The original lines stay for
  // protocol 1.
  const bool xboard_units = protocol_version >= 2;
  last_report_depth = iteration_depth;
  const unsigned long long searched = searched_nodes();  // every search thread's nodes
  unsigned long long nodes = xboard_units ? searched : 2ull * searched;
  std::fflush(stdout);
  bool known_kind = kind >= 1 && kind <= 7;
  if (iteration_depth < 4 && std::abs(score) < 9000) return;
  if (one_shot_mode && !known_kind) return;
  if (score == SCORE_NONE) return;

  int shown = score;
  if (fritz_mode && std::abs(score) > 9000) shown += score > 0 ? FRITZ_MATE_SHIFT : -FRITZ_MATE_SHIFT;

  char line[THINKING_LINE_SIZE] = "";
  char field[32];
  std::snprintf(field, sizeof field, "%d", xboard_units ? iteration_depth : iteration_depth + 2);
  append_field(line, field);
  if (score == SCORE_UNKNOWN) {
    append_field(line, "??");
  } else {
    std::snprintf(field, sizeof field, "%ld", xboard_units ? xboard_score(score) : static_cast<long>(shown));
    append_field(line, field);
  }
  if (xboard_units) std::snprintf(field, sizeof field, "%lld", static_cast<long long>(search_milliseconds() / 10));
  else std::snprintf(field, sizeof field, "%d", static_cast<int>(elapsed_seconds));
  append_field(line, field);
  std::snprintf(field, sizeof field, "%llu", nodes);
  append_field(line, field);
  // the principal variation, cut after the last move that fits the line
  if (score != SCORE_UNKNOWN && line_moves != nullptr) {
    for (int i = 1; i <= MAX_PLY && line_moves[i] != 0; ++i) {
      move_to_text(line_moves[i] >> 6 & 63, line_moves[i] & 63, line_flags != nullptr ? line_flags[i] : 0);
      if (!append_field(line, move_texts.coordinate)) break;
    }
  }
  std::printf("%s\n", line);
  std::fflush(stdout);

  if (known_kind && (iteration_depth > 3 || std::abs(score) > 9000)) {
    write_log("%s\n", line);
    flush_log();
  }
}

void print_lines(const ThinkingReport& report) {
  if (report.kind != REPORT_LINE || protocol_version < 2) return;
  ThinkingReport line = report;
  line.kind = REPORT_NEW_BEST;
  print_thinking(line);
}

void announce_result(const ThinkResult& result) {
  const MoveEntry& m = result.move;
  if (!result.played) {
    move_to_text(0, 0, 0);
    if (result.stalemate) {
      if (!console_in_words()) std::printf("1/2-1/2 {Stalemate}\n");
      std::fflush(stdout);
      write_log("Stalemate !!!\n");
    }
  } else {
    print_thinking(ThinkingReport{REPORT_MOVE_PLAYED, m.score, pv, pv_flags});
    if (result.resigns) {
      std::printf("resign\n");
      std::fflush(stdout);
      write_log("Vornak resigns\n");
    }
    log_elapsed_time();
    if (result.offers_draw) {
      std::printf("offer draw\n");
      std::fflush(stdout);
    }
    move_to_text(m.from, m.to, m.flags);
  }
  announce_move(result.played ? m.from : 0, result.played ? m.to : 0);
  if (console_in_words()) tell_think_result(result);
}

void print_analysis_status() {
  // stat01: time nodes ply mvleft mvtot mvname, the protocol-2 answer to "."
  char name[8] = "";
  if (root_move != nullptr && legal_count > 0) {
    move_to_text(root_move->from, root_move->to, root_move->flags);
    std::snprintf(name, sizeof name, "%s", move_texts.coordinate);
  }
  const int left = legal_count > done_count ? legal_count - done_count : 0;
  std::printf("stat01: %lld %llu %d %d %d%s%s\n", static_cast<long long>(search_milliseconds() / 10),
              static_cast<unsigned long long>(node_count), shell_think_end_ms != 0 ? last_report_depth : iteration_depth, left, static_cast<int>(legal_count),
              name[0] != '\0' ? " " : "", name);
  std::fflush(stdout);
}
