/*
 * Hands the search's reports and input polls to the installed front end through function pointers,
 * which start out silent. start_reports has to run first in a think, since send_report measures
 * its time from there. Each report sent restarts the one-second interval after which poll_input
 * sends a progress report.
 */
#include "search/front_end.h"

#include "board/movegen.h"
#include "eval/scores.h"
#include "platform/platform.h"
#include "search/root.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/time_control.h"
#include "search/tt.h"

namespace {
constexpr int64_t PROGRESS_INTERVAL_MS = 1000;  // a report at least this often while searching

int64_t last_report_ms;  // steady-clock milliseconds of the last report

void show_nothing(const ThinkingReport&) {}
void announce_nothing(const ThinkResult&) {}
void read_no_input() {}
}  // namespace

FrontEnd front_end = {show_nothing, announce_nothing, read_no_input};
int64_t think_start_ms;

void ignore_information(const ThinkingReport&) {}

void start_reports() {
  think_start_ms = steady_ms();
  last_report_ms = think_start_ms;
}

void send_report(ThinkingReport report) {
  const int64_t now = steady_ms();
  if (report.depth == 0) report.depth = iteration_depth;
  // A deepest_ply of 12 is reported as 11; 0 and 1 both give 1.
  report.seldepth = deepest_ply > 1 ? deepest_ply - 1 : 1;
  report.nodes = searched_nodes();  // every search thread's nodes
  report.ms = now > think_start_ms ? now - think_start_ms : 0;
  report.hashfull = tt_hashfull();
  last_report_ms = now;
  if (report.kind >= REPORT_PROGRESS) front_end.report_information(report);
  else front_end.report_thinking(report);
}

void poll_input(Poll what) {
  const int64_t elapsed = wall_clock_seconds() - search_start_time;
  // A wall clock set back during the think gives 0, not a negative time.
  elapsed_seconds = elapsed > 0 ? static_cast<int32_t>(elapsed) : 0;
  update_elapsed_ms();
  if (what == Poll::clock_only) return;
  front_end.look_at_input();
  next_poll_nodes = node_count + POLL_INTERVAL;
  // The test compares addresses: a different empty function would still be handed progress
  // reports.
  if (front_end.report_information != ignore_information &&
      steady_ms() - last_report_ms >= PROGRESS_INTERVAL_MS) {
    static const uint16_t none[2] = {0, 0};
    send_report(ThinkingReport{REPORT_PROGRESS, SCORE_NONE, none, none});
  }
}
