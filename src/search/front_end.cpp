#include "search/front_end.h"

#include "board/movegen.h"
#include "platform/platform.h"
#include "search/root.h"
#include "search/time_control.h"

namespace {
void show_nothing(const ThinkingReport&) {}
void announce_nothing(const ThinkResult&) {}
void read_no_input() {}
}  // namespace

FrontEnd front_end = {show_nothing, announce_nothing, read_no_input};

void poll_input(int mode) {
  const int64_t elapsed = wall_clock_seconds() - search_start_time;
  elapsed_seconds = elapsed > 0 ? static_cast<int32_t>(elapsed) : 0;
  update_elapsed_ms();
  if (mode == 2) return;
  front_end.look_at_input();
  next_poll_nodes = node_count + POLL_INTERVAL;
}
