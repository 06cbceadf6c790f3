#include "search/time_control.h"

#include <algorithm>
#include <cstdio>

#include "board/makemove.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/scores.h"
#include "platform/platform.h"
#include "search/log.h"
#include "search/root.h"
#include "search/search.h"

TimeControl time_control;
int32_t move_overhead_ms = 0;

int32_t target_time;
int32_t extra_time;
int32_t max_time;
uint8_t time_extension;
int32_t borrowed_time;
int64_t hard_deadline_ms;
int64_t first_iteration_floor_ms;
uint8_t ms_plan;
int64_t target_ms;
int64_t extra_ms;
int64_t max_ms;
int8_t stoppable_from = 4;
int8_t node_limit_from = 1;

namespace {
constexpr int32_t ANALYSIS_TARGET = 9999999;  // no end in sight
constexpr int32_t BLITZ_TARGET = 20;          // targets up to this use the fast-game search
constexpr int32_t RECAPTURE_HARD_LIMIT = 180; // a stable recapture never thinks longer
// The interface may set any 32-bit clock; time is planned with the clocks
// taken as at most this many seconds either way, so the sums stay in range.
constexpr int32_t CLOCK_PLANNING_LIMIT = 10000000;

// The targets are planned in whole seconds and the reserve may reach half the
// clock, so near the end of a period the plan can outrun what is left. The
// hard limit keeps a margin for the interface's reaction and a minimum for
// every later move of the period.
constexpr int64_t MARGIN_MIN_MS = 100;       // the margin: a twentieth of the clock,
constexpr int64_t MARGIN_MAX_MS = 1000;      // but at least this and at most that
constexpr int64_t LATER_MOVE_MS = 200;       // kept for each later move before the clock is refilled
constexpr int64_t SUDDEN_DEATH_LATER_MOVES = 10;  // later moves kept for when no refill comes

// The millisecond plan (an increment, or a clock below the whole-second
// plan's): a share of the clock by the moves to go plus most of the
// increment, with the reserve, the extensions and the early stops of the
// whole-second plan scaled to milliseconds.
constexpr int64_t WHOLE_SECOND_CLOCK_MS = 30000;  // the whole-second plan from this clock on, without increment
constexpr int64_t SUDDEN_DEATH_MOVES = 25;        // sudden death: a share of the clock for this many moves
constexpr int64_t INCREMENT_SHARE = 4;            // ... plus INCREMENT_SHARE / 5 of the increment
constexpr int64_t SHORT_HARD_LIMIT_MS = 30000;    // below this hard limit iterations 2 and 3 may be stopped
constexpr int64_t FIXED_MARGIN_MIN_MS = 5;        // a fixed time in milliseconds (movetime) keeps a
constexpr int64_t FIXED_MARGIN_MAX_MS = 50;       // hundredth for the reply, within these bounds
constexpr int64_t FIRST_ITERATION_FLOOR_MAX_MS = 50;  // iteration 1 may run this long past a hard limit of nothing
constexpr int64_t LAG_LIMIT_MS = 1000;            // a larger difference of the clocks is not lag
constexpr int64_t FIXED_LAG_SHARE = 20;           // a fixed time loses at most this share of it to the lag
constexpr int64_t MS_LIMIT = int64_t{CLOCK_PLANNING_LIMIT} * 1000;

int32_t planning_seconds(int32_t clock) {
  return std::clamp(clock, -CLOCK_PLANNING_LIMIT, CLOCK_PLANNING_LIMIT);
}

int32_t clamped_seconds(int64_t seconds) {
  return static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
}

// A millisecond value beside its whole-second field: the milliseconds count
// while they agree with the whole seconds; whole seconds written on their own
// count as that many seconds.
int64_t ms_beside(int64_t ms, int32_t seconds) {
  return ms / 1000 == seconds ? ms : int64_t{seconds} * 1000;
}

// The milliseconds the search has used (from the steady clock) unless the
// whole seconds were set on their own; the two clocks tick apart by up to a
// second.
int64_t used_ms() {
  const TimeControl& c = time_control;
  const int64_t by_seconds = int64_t{c.elapsed_seconds} * 1000;
  return c.elapsed_ms > by_seconds - 1500 && c.elapsed_ms < by_seconds + 1500 ? c.elapsed_ms : by_seconds;
}

bool fixed_time() { return fixed_move_ms > 0 || fixed_move_seconds > 0; }

// Sudden death: a thirtieth of the clock. spare is set when the rest is worth a second more.
int32_t whole_game_target(int32_t m, int32_t o, bool& spare) {
  int32_t t = m / 30;
  spare = m - 30 * t >= 15;
  if (!fritz_mode) {
    if (t < 1 && (o <= m - 1 || m > 15)) {
      t = 1;
      spare = false;
    }
  } else {
    if (t < 1 && m - 1 >= 17) t = 1;
    if (t == 1 && m - 1 >= 35) t = 2;
    if (t == 2 && m - 1 >= 70) t = 3;
    if (t == 3 && m - 1 >= 90) t = 4;
  }
  if (m > 20) extra_time = std::min(m / 2, 3 * t);
  return t;
}

// Compares the two clocks: a little more when the engine is ahead, less when behind.
int32_t compare_clocks(int32_t t, int32_t m, int32_t o, bool spare) {
  const bool small = t <= BLITZ_TARGET;
  if (small) {
    blitz_active = 2;
    if ((spare && m - t - 1 >= 30) || (t < 3 && m - t - 1 > o) || m - t - 10 > o) ++t;
    if (m - t - 25 > o) ++t;
  } else {
    if (m - t > o) ++t;
    if (m - t - 10 > o) ++t;
  }
  if (t > 1) {
    if (2 * m <= o) {
      t = (t + 1) / 2;
    } else if (3 * o >= 4 * m) {
      if (!small) t -= t / 3;
      else if (m < 15) t = (t + 1) / 2;
      else if (t == 5) t = 3;
      else if (t == 8) t = 5;
      else t -= t / 3;
    }
  }
  return t;
}
}  // namespace

void set_clock_ms(int colour, int64_t ms) {
  TimeControl& c = time_control;
  ms = std::clamp<int64_t>(ms, int64_t{INT32_MIN} * 1000, int64_t{INT32_MAX} * 1000);
  // the engine's own clock, reported after its move: what the interface
  // charged beyond the think is its lag (a decaying maximum of the samples);
  // a larger difference is a clock of another game or another control
  if (c.expected_clock_ms >= 0 && c.expected_colour == colour) {
    const int64_t lag = std::max<int64_t>(c.expected_clock_ms - ms, 0);
    if (lag <= LAG_LIMIT_MS) c.lag_ms = std::max(lag, c.lag_ms - c.lag_ms / 4);
    c.expected_clock_ms = -1;
  }
  c.clock_ms[colour] = ms;
  c.clock_seconds[colour] = clamped_seconds(ms / 1000);
}

void forget_expected_clock() { time_control.expected_clock_ms = -1; }

void set_increment_ms(int64_t ms) {
  TimeControl& c = time_control;
  c.increment_ms = std::clamp<int64_t>(ms, 0, MS_LIMIT);
  c.increment_seconds = clamped_seconds(c.increment_ms / 1000);
}

int64_t clock_ms_of(int colour) {
  return ms_beside(time_control.clock_ms[colour], time_control.clock_seconds[colour]);
}

int64_t increment_ms_of() { return ms_beside(time_control.increment_ms, time_control.increment_seconds); }

namespace {
// The millisecond plan for sudden death and n moves per period.
void plan_in_ms(int side) {
  const int64_t clock = std::clamp<int64_t>(clock_ms_of(side), 0, MS_LIMIT);
  const int64_t increment = std::clamp<int64_t>(increment_ms_of(), 0, MS_LIMIT);
  int64_t t = 0;
  if (EngineMode == 1) {
    t = clock / SUDDEN_DEATH_MOVES;
  } else if (moves_to_go[side] == 1) {
    t = clock / 2;
  } else {
    t = clock / moves_to_go[side];
    if (game_phase == 1) t += t / 10;
    else if (game_phase == 0) t += t / 5;
  }
  t += increment * INCREMENT_SHARE / 5;
  // the interface charges its lag on every move: the plan is what it charges
  t = std::max(t - time_control.lag_ms - move_overhead_ms, t / 4);
  const int64_t hard = hard_limit_ms(side);
  target_ms = std::min(t, hard);
  const bool last_of_period = EngineMode == 5 && moves_to_go[side] == 1;  // no reserve, as in seconds
  max_ms = std::min(t + (last_of_period ? 0 : std::min(clock / 2, 3 * t)), hard);
  extra_ms = max_ms - target_ms;
}
}  // namespace

void allocate_time(int side) {
  time_control.search_start_ms = steady_ms();
  time_control.elapsed_ms = 0;
  long_think = 0;
  borrowed_time = 0;
  extra_time = 0;
  ms_plan = 0;
  target_ms = extra_ms = max_ms = 0;
  int32_t t = 0;
  if (analyze_mode) {
    t = ANALYSIS_TARGET;
  } else {
    if (!background_search) side_to_move = static_cast<uint8_t>(side);
    if (clock_in_use) {
      if (moves_to_go[side] < 1) moves_to_go[side] = 1;
      // the whole-second plan shares out the clock less the overhead
      const int32_t m = planning_seconds(
          move_overhead_ms > 0 ? clamped_seconds((clock_ms_of(side) - move_overhead_ms) / 1000) : clock_seconds[side]);
      const int32_t o = planning_seconds(clock_seconds[side ^ 1]);
      bool spare = false;
      switch (EngineMode) {
        case 1:
          t = whole_game_target(m, o, spare);
          break;
        case 2:
        case 3:
          t = std::max(m, 1);
          if (EngineMode == 2) extra_time = std::min(m / 2, 3 * t);
          break;
        case 5:
          if (moves_to_go[side] == 1) {
            t = m / 2;
          } else {
            t = m / moves_to_go[side];
            if (game_phase == 1) t += t / 10;
            else if (game_phase == 0) t += t / 5;
            if (t < 2) t = 1;
            extra_time = std::min(m / 2, 3 * t);
          }
          break;
        default:
          break;
      }
      if (!fritz_mode) {
        t = compare_clocks(t, m, o, spare);
      } else if (t <= BLITZ_TARGET) {
        blitz_active = 2;
        if (spare) ++t;
      }
      if (fixed_move_seconds > 0) {
        // st N: every move gets exactly N seconds, without a reserve
        t = fixed_move_seconds;
        extra_time = 0;
        blitz_active = t <= BLITZ_TARGET ? 2 : 0;
      }
      max_time = t + extra_time;

      // The whole-second plan never counted the increment and plans 0 s for
      // clocks of 15 s and less: an increment or a clock below 30 s in
      // sudden death or n moves per period is planned in milliseconds, and a
      // fixed time per move is used to its hard limit, measured in
      // milliseconds (not by the ticks of the wall clock's seconds).
      if (fixed_time()) {
        ms_plan = 1;
        target_ms = max_ms = std::max<int64_t>(hard_limit_ms(side), 0);
      } else if ((EngineMode == 1 || EngineMode == 5) &&
                 (increment_ms_of() > 0 || clock_ms_of(side) < WHOLE_SECOND_CLOCK_MS)) {
        ms_plan = 1;
        plan_in_ms(side);
      }
      if (log_enabled) {
        if (ms_plan && !fixed_time())
          std::fprintf(log_file, "%s about %ld ms to think about his next move.\n",
                       background_search ? "Pondering! Else Vornak would use" : "Vornak will use",
                       static_cast<long>(std::min<int64_t>(target_ms, INT32_MAX)));
        else if (background_search)
          std::fprintf(log_file, "Pondering! Else Vornak would use about %ld seconds to think about his next move.\n",
                       static_cast<long>(t));
        else
          std::fprintf(log_file, "Vornak will use about %ld seconds to think about his next move.\n",
                       static_cast<long>(t));
      }
    }
  }
  target_time = t;
  start_hard_limit(side);
  // The whole-second plan never stops iterations 1 to 3 (they take
  // milliseconds on a long clock). On a short clock, a fixed time or a node
  // limit they would overrun it (a crowded position needs seconds for
  // iteration 3): there the node poll may stop every iteration after the
  // first, which always completes so that the engine has a move.
  const int64_t hard = hard_limit_ms(side);
  const bool short_clock = ms_plan || (hard >= 0 && hard < SHORT_HARD_LIMIT_MS);
  stoppable_from = static_cast<int8_t>(short_clock || node_limit != 0 ? 2 : 4);
  node_limit_from = 1;
  if (!background_search) {
    if (t > 240) long_think = 1;
    if (t >= 300) long_think = 2;
    if (blitz_active == 0) power_blitz_variant = 0;
  }
}

void plan_for_node_budget(int side) {
  const int64_t hard = hard_limit_ms(side);
  ms_plan = 1;
  target_ms = max_ms = hard >= 0 ? hard : INT64_MAX / 2;
  extra_ms = 0;
  target_time = max_time = BUDGET_TARGET;
  extra_time = 0;
  blitz_active = 0;
  long_think = 0;
  stoppable_from = 2;
  node_limit_from = 2;
}

int64_t hard_limit_ms(int side) {
  if (analyze_mode || !clock_in_use) return -1;
  const int64_t lag = 2 * time_control.lag_ms;
  if (fixed_move_ms > 0) {
    // movetime: the time less a hundredth for the reply, the overhead and
    // the lag, which the clocks measured and which takes at most a twentieth
    // of a time that no clock charges
    const int64_t ms = fixed_move_ms;
    return std::max<int64_t>(ms - std::clamp(ms / 100, FIXED_MARGIN_MIN_MS, FIXED_MARGIN_MAX_MS) -
                                 std::min(lag, ms / FIXED_LAG_SHARE) - move_overhead_ms,
                             0);
  }
  const int64_t clock_ms = fixed_move_seconds > 0 ? int64_t{fixed_move_seconds} * 1000
                                                  : std::clamp<int64_t>(clock_ms_of(side), -MS_LIMIT, MS_LIMIT);
  int64_t kept = 0;
  if (fixed_move_seconds == 0) {
    const int64_t increment = std::clamp<int64_t>(increment_ms_of(), 0, MS_LIMIT);
    const int64_t later_move = std::max<int64_t>(LATER_MOVE_MS - increment, 0);
    if (EngineMode == 5) {
      kept = (std::max<int64_t>(moves_to_go[side], 1) - 1) * later_move;
    } else if (EngineMode == 1) {
      // the ten later moves of sudden death are a guess, not a count: on a
      // clock below 4 s they keep half of it, so that this move gets a share
      kept = std::min(SUDDEN_DEATH_LATER_MOVES * later_move, std::max<int64_t>(clock_ms, 0) / 2);
    }
  }
  const int64_t margin = std::clamp(clock_ms / 20, MARGIN_MIN_MS, MARGIN_MAX_MS) + lag + move_overhead_ms;
  return std::max<int64_t>(clock_ms - margin - kept, 0);
}

int64_t steady_ms() { return steady_milliseconds(); }

void start_hard_limit(int side) {
  const int64_t limit = hard_limit_ms(side);
  hard_deadline_ms = limit < 0 ? 0 : steady_ms() + limit;
  // a clock so short that its margins leave no time (150 ms and an
  // increment) still lets iteration 1 finish in a quarter of what is on it,
  // up to a few milliseconds: a move from every root move scored, not from
  // the first one alone
  first_iteration_floor_ms = 0;
  if (limit >= 0 && fixed_move_ms == 0 && fixed_move_seconds == 0)
    first_iteration_floor_ms = std::clamp<int64_t>(clock_ms_of(side) / 4, 0, FIRST_ITERATION_FLOOR_MAX_MS);
}

bool past_hard_limit() { return hard_deadline_ms != 0 && steady_ms() >= hard_deadline_ms; }

void update_elapsed_ms() { time_control.elapsed_ms = steady_ms() - time_control.search_start_ms; }

bool time_is_up() {
  if (past_hard_limit()) return true;
  if (ms_plan) {
    update_elapsed_ms();
    const int64_t e = time_control.elapsed_ms;
    return target_ms <= e && (!time_extension || max_ms <= e);
  }
  return target_time <= elapsed_seconds && (!time_extension || max_time <= elapsed_seconds);
}

bool early_time_is_up(bool scored) {
  update_elapsed_ms();
  if (iteration_depth == 1 && time_control.elapsed_ms < first_iteration_floor_ms) return false;
  if (past_hard_limit()) return true;
  const int64_t target = ms_plan ? target_ms : int64_t{target_time} * 1000;
  const int64_t most = ms_plan ? max_ms : int64_t{max_time} * 1000;
  return time_control.elapsed_ms >= (scored ? target : std::max(target, most));
}

void ponder_hit_on_clock() {
  background_search = 0;
  // the millisecond plan counts from the hit: the time pondered was the opponent's
  if (ms_plan) {
    update_elapsed_ms();
    target_ms += time_control.elapsed_ms;
    max_ms += time_control.elapsed_ms;
  }
  start_hard_limit(engine_side);
  if (target_time > 1) target_time += target_time <= 5 ? 1 : target_time <= 15 ? 2 : 3;
}

void lend_time(int32_t seconds) {
  borrowed_time = seconds;
  target_time += seconds;
  extra_time -= seconds;
}

void give_back_time() {
  if (target_time - borrowed_time <= 0) {
    // the millisecond plan does not stop on the whole-second target
    if (iteration_depth > 3 && !ms_plan) abort_search = 1;
    return;
  }
  target_time -= borrowed_time;
  extra_time += borrowed_time;
  borrowed_time = 0;
}

void add_reserve_share(int divisor) {
  const int32_t share = extra_time / divisor;
  target_time += share;
  extra_time -= share;
  const int64_t share_ms = extra_ms / divisor;
  target_ms += share_ms;
  extra_ms -= share_ms;
}

namespace {
// The first-move rules of the millisecond plan: those of the whole-second
// plan for targets of 7 s and more, in milliseconds.
void first_move_rules_in_ms(const MoveEntry& first, int s, int p1, bool stable, bool root_in_check) {
  if (time_extension) {
    if (s > p1 - 25 || (s > 0 && p1 - s < 50)) {
      time_extension = 0;
    } else if (s > p1 - 75) {
      time_extension = 0;
      const int64_t loan = extra_ms / 3;
      target_ms += loan;
      extra_ms -= loan;
    }
    return;
  }
  const bool may_abort = iteration_depth > 3 && !background_search;
  update_elapsed_ms();
  const int64_t t = target_ms;
  const int64_t e = time_control.elapsed_ms;
  if (stable) {
    const GameRecord& last = game_record[game_ply];
    const bool recapture = game_ply > 1 && (first.flags & FLAG_CAPTURE) && first.to == (last.move & 63) &&
                           last.captured_piece != 0;
    const int k = root_in_check ? 2 : 1;
    if (may_abort && recapture && (k * e >= t * 3 / 10 || e > int64_t{RECAPTURE_HARD_LIMIT} * 1000)) abort_search = 1;
    return;
  }
  if (s > p1 - 25 && s > -50) {
    bool stop = t * 8 / 10 <= e;
    if (!stop && s > p1) stop = t * 7 / 10 <= e;
    if (stop && may_abort) {
      abort_search = 1;
      return;
    }
    if (s >= 150) target_ms -= target_ms / 10;
  }
}
}  // namespace

void first_move_time_rules(const MoveEntry& first, int s, int p1, bool stable, bool root_in_check) {
  if (fixed_move_seconds > 0) return;  // st: the time is used whole, nothing is lent
  if (fixed_move_ms > 0) return;       // movetime: the same
  if (ms_plan) {
    if (time_extension || EngineMode == 1 || EngineMode == 5) first_move_rules_in_ms(first, s, p1, stable, root_in_check);
    return;
  }
  if (time_extension) {
    if (s > p1 - 25 || (s > 0 && p1 - s < 50)) {
      time_extension = 0;
    } else if (s > p1 - 75) {
      time_extension = 0;
      lend_time(extra_time / 3);
    }
    return;
  }
  if (EngineMode != 1 && EngineMode != 2 && EngineMode != 5) return;
  const bool may_abort = iteration_depth > 3 && !background_search;
  const int32_t t = target_time;
  const int32_t e = elapsed_seconds;
  if (stable) {
    const GameRecord& last = game_record[game_ply];
    const bool recapture = game_ply > 1 && (first.flags & FLAG_CAPTURE) && first.to == (last.move & 63) &&
                           last.captured_piece != 0;
    const int k = root_in_check ? 2 : 1;
    if (may_abort && recapture && (k * e >= t * 3 / 10 || e > RECAPTURE_HARD_LIMIT)) abort_search = 1;
    return;
  }
  if (e > 1 && s > p1 - 25 && s > -50) {
    bool stop = (t == 6 && e >= 5) || (t == 5 && e >= 4) || (t == 4 && e >= 3) || (t >= 7 && t * 8 / 10 <= e);
    if (!stop && s > p1 && (s > 100 || t >= 7))
      stop = (t == 6 && e >= 4) || (t == 5 && e >= 4) || (t == 4 && e >= 3) || (t == 3 && e >= 2) ||
             (t >= 7 && t * 7 / 10 <= e);
    if (stop && may_abort) {
      abort_search = 1;
      return;
    }
    if (s >= 150 && t - e > 1 && iteration_depth > 4) --target_time;
  }
}

bool iteration_end_stop(int s, int p1, int p2, bool same_best) {
  if (stop_requested || stop_now || iteration_depth >= deepest_iteration() || s > MATE_BOUND) return true;
  if (fixed_time()) return false;  // st, movetime: only the clock ends the search
  if (!clock_in_use || background_search || iteration_depth < 3 || EngineMode == 3) return false;
  if (ms_plan) {
    // the rule of the whole-second plan for targets of 10 s and more, in milliseconds
    update_elapsed_ms();
    const int64_t t = target_ms;
    const int64_t e = time_control.elapsed_ms;
    if (t * 70 / 100 > e) return false;
    if ((s > 200 && p1 + 30 > p2) || (s > p1 - 20 && p1 + 20 > p2 && s > -30) || (s > p1 && s >= 0)) return true;
    if (s + 30 < p2) {
      add_reserve_share(5);
      return false;
    }
    return same_best && s > 0;
  }
  const int32_t t = target_time;
  const int32_t e = elapsed_seconds;
  if (t >= 10) {
    if (t * 70 / 100 > e) return false;
    if ((s > 200 && p1 + 30 > p2) || (s > p1 - 20 && p1 + 20 > p2 && s > -30) || (s > p1 && s >= 0)) return true;
    if (s + 30 < p2) {
      add_reserve_share(5);
      return false;
    }
    return same_best && s > 0;
  }
  if ((t == 9 && e >= 7) || (t == 8 && e >= 6) || (t == 7 && e >= 5) || (t == 6 && e >= 4) || (t == 5 && e >= 4)) {
    if (s + 30 >= p2 || iteration_depth <= 4) return true;
    add_reserve_share(4);
  }
  return false;
}

int deepest_iteration() {
  return depth_limit > 0 && depth_limit < max_iteration_depth ? depth_limit : max_iteration_depth;
}

void count_forced_move(int mover) {
  if (!clock_in_use || EngineMode != 5 || moves_per_control <= 1) return;
  if (--moves_to_go[mover] <= 0) moves_to_go[mover] = static_cast<int16_t>(moves_per_control);
}

void keep_clocks(int side) {
  if (!clock_in_use) return;
  TimeControl& c = time_control;
  const int64_t clock = clock_ms_of(side) - used_ms() + increment_ms_of();
  c.clock_ms[side] = std::clamp<int64_t>(clock, int64_t{INT32_MIN} * 1000, int64_t{INT32_MAX} * 1000);
  c.clock_seconds[side] = clamped_seconds(c.clock_ms[side] / 1000);
  c.expected_clock_ms = c.clock_ms[side];
  c.expected_colour = side;
  if (--moves_to_go[side] == 0) {
    if (EngineMode == 1) {
      moves_to_go[0] = moves_to_go[1] = 0;
      c.clock_seconds[0] = c.clock_seconds[1] = 0;
      c.clock_ms[0] = c.clock_ms[1] = 0;
    } else {
      moves_to_go[0] = moves_to_go[1] = moves_per_control;
      const int32_t base = clamped_seconds(int64_t{base_minutes} * 60 + base_seconds);
      c.clock_seconds[0] = c.clock_seconds[1] = base;
      c.clock_ms[0] = c.clock_ms[1] = int64_t{base} * 1000;
    }
  }
  elapsed_seconds = 0;
  c.elapsed_ms = 0;
}
