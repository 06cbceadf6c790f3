// Time management: the target for a move, its reserve, and the stop rules.
//
// Clocks, increments and fixed times are kept in milliseconds beside the
// whole seconds the rules of the whole-second plan read. That plan (a share
// of the clock by the time control, the reserve, the extensions and early
// stops, all in seconds) runs where it was made for: clocks of 30 s and more
// without increment, one move per period, the start-up mode. An increment or
// a shorter clock gets a plan in milliseconds of the same shape (a share of
// the clock by the moves to go, plus most of the increment); a fixed time
// per move (st, movetime) is used to within a small margin. A hard limit in
// milliseconds ends every search on the clock before the clock runs out.
#pragma once
#include <cstdint>
#include "board/movegen.h"

// --- the time control, set by the front end ---
// One family with its start-up values: `time_control = TimeControl{}`
// restores the start-up mode (5 s a move, no level).
struct TimeControl {
  uint8_t EngineMode = 3;          // 1 whole game, 2 one move, 3 start-up, 5 n moves per period
  int16_t moves_per_control = 1;
  int32_t base_minutes = 0, base_seconds = 5;
  int32_t increment_seconds = 0;
  int32_t clock_seconds[2] = {5, 5};  // [colour]: remaining whole seconds
  int16_t moves_to_go[2] = {0, 0};    // [colour]: moves left in the period
  int32_t clock_in_use = 1;           // 1 when a clock-based control is set
  int32_t elapsed_seconds = 0;        // whole wall-clock seconds used by the current search
  int64_t search_start_time = 0;      // wall-clock seconds when the search began
  int32_t fixed_move_seconds = 0;     // st N: every move is searched for N seconds; 0 none
  int16_t depth_limit = 0;            // sd N: no iteration beyond N; 0 none
  int32_t fixed_move_ms = 0;          // a fixed time per move in milliseconds (UCI movetime); 0 none
  uint64_t node_limit = 0;            // a search stops after this many nodes (UCI go nodes); 0 none

  // the same in milliseconds; a whole-second field written on its own (the
  // start-up values, edit mode) disagrees with its millisecond field and
  // then counts instead (see clock_ms_of)
  int64_t clock_ms[2] = {5000, 5000};  // [colour]: remaining milliseconds
  int64_t increment_ms = 0;            // added to the mover's clock after each move
  int64_t elapsed_ms = 0;              // milliseconds used by the current search (steady clock)
  int64_t search_start_ms = 0;         // steady-clock milliseconds when the search began
  int64_t lag_ms = 0;                  // the interface's measured lag: what its clock charged beyond the think
  int64_t expected_clock_ms = -1;      // the engine's clock as it should be reported next; -1 unknown
  int expected_colour = 0;             // whose clock that is
};
extern TimeControl time_control;

// The names of the time-control fields as the rest of the program reads them.
inline uint8_t& EngineMode = time_control.EngineMode;
inline int16_t& moves_per_control = time_control.moves_per_control;
inline int32_t& base_minutes = time_control.base_minutes;
inline int32_t& base_seconds = time_control.base_seconds;
inline int32_t& increment_seconds = time_control.increment_seconds;
inline int32_t (&clock_seconds)[2] = time_control.clock_seconds;
inline int16_t (&moves_to_go)[2] = time_control.moves_to_go;
inline int32_t& clock_in_use = time_control.clock_in_use;
inline int32_t& elapsed_seconds = time_control.elapsed_seconds;
inline int64_t& search_start_time = time_control.search_start_time;
inline int32_t& fixed_move_seconds = time_control.fixed_move_seconds;
inline int16_t& depth_limit = time_control.depth_limit;
inline int32_t& fixed_move_ms = time_control.fixed_move_ms;
inline uint64_t& node_limit = time_control.node_limit;

// --- a setting (Move Overhead): kept across games and resets ---
extern int32_t move_overhead_ms;  // milliseconds the interface and the way to it take per move, 0 to 5000;
                                  // kept back from every time planned, beside the margin and the lag

// --- the plan of the current think ---
extern int32_t target_time;     // seconds planned for this move (the whole-second plan)
extern int32_t extra_time;      // reserve that may be added to the target
extern int32_t max_time;        // target + reserve at allocation: the limit while time_extension is set
extern uint8_t time_extension;  // the search may run past target_time up to max_time
extern int32_t borrowed_time;   // reserve lent to the target for the current root move only
extern int64_t hard_deadline_ms;  // steady-clock milliseconds at which a search on the clock stops at the latest; 0: none
extern int64_t first_iteration_floor_ms;  // milliseconds iteration 1 may run on a clock whose hard limit is shorter
extern uint8_t ms_plan;         // 1 when the millisecond plan below decides (increment, short clock, fixed time)
extern int64_t target_ms;       // the millisecond plan: milliseconds planned for this move
extern int64_t extra_ms;        // its reserve
extern int64_t max_ms;          // the limit while time_extension is set
extern int8_t node_limit_from;  // the first iteration a node limit stops: 1, or 2 for a node budget (its first iteration completes)
extern int8_t stoppable_from;   // the first iteration the node poll may stop (4, or 2 on a short clock)

// --- what a front end sets ---
// The clock of colour in milliseconds (a negative clock is kept as the
// interface sent it and planned as 0).
void set_clock_ms(int colour, int64_t ms);
// The next clock report starts no lag sample: the game it would compare
// with is left (a new game or position).
void forget_expected_clock();
// The increment added to the mover's clock after each move, in milliseconds.
void set_increment_ms(int64_t ms);
// The clock of colour in milliseconds as the plan reads it.
int64_t clock_ms_of(int colour);
// The increment in milliseconds as the plan reads it.
int64_t increment_ms_of();

// Fixes target_time, extra_time, max_time, blitz_active and long_think for a
// think of side (not for the book command), and the millisecond plan.
void allocate_time(int side);
// After allocate_time, for a think that a node budget ends (a chosen
// strength): the clock stops it only near its hard limit, and what the
// search reads of the plan (the whole-second target, the fast-game search,
// a long think) is that of a notional target of BUDGET_TARGET seconds, so
// that the budget plays alike on every clock and every computer.
constexpr int32_t BUDGET_TARGET = 10;
void plan_for_node_budget(int side);
// The milliseconds a move of side may take at the most: its clock less a
// safety margin and a minimum for each later move due before the clock is
// refilled; -1 when no clock limits the search.
int64_t hard_limit_ms(int side);
// Milliseconds of a steady clock (for intervals only).
int64_t steady_ms();
// Starts the stopwatch of the hard limit for a move of side.
void start_hard_limit(int side);
// True when a search on the clock has run into its hard limit.
bool past_hard_limit();
// True when the clock ends the search at a node poll: the target (or, under
// a time extension, its limit) is reached, or the hard limit.
bool time_is_up();
// True when an iteration before stoppable_from has run past the plan: the
// hard limit, or the target once a root move has a score from the search
// (scored), else the target with the whole reserve (the most the plan gives
// a move), measured in milliseconds in both plans.
bool early_time_is_up(bool scored);
// Brings elapsed_ms up to date.
void update_elapsed_ms();
// The expected move arrived while pondering: from now on the search is a
// normal one on the engine's clock, its target raised by 1 to 3 seconds.
void ponder_hit_on_clock();
// Lends `seconds` of the reserve to the target.
void lend_time(int32_t seconds);
// Returns the loan of the current root move; after iteration 3 an empty
// target aborts the search instead.
void give_back_time();
// Moves a share of the reserve into the target for good.
void add_reserve_share(int divisor);

// The rules after the first root move of an iteration above 4: may clear or
// keep time_extension, lend time, shorten the target or abort the search.
// s: the move's score; p1: the previous iteration's score; stable: the best
// move has not changed; root_in_check: side is in check at the root.
void first_move_time_rules(const MoveEntry& first, int s, int p1, bool stable, bool root_in_check);
// The rules after a completed iteration: true when the search should stop.
// s: the iteration's score; p1, p2: the two iterations before; same_best:
// the best move equals the previous iteration's.
bool iteration_end_stop(int s, int p1, int p2, bool same_best);
// The deepest iteration the root may finish: max_iteration_depth, or the
// depth set by sd when that is lower.
int deepest_iteration();
// A move entered in force mode counts toward its colour's period as the
// interface counts it (an opening the interface plays before the engine
// joins in), so that the engine's count of moves to the control stays right.
void count_forced_move(int mover);
// Charges the engine's clock after its move and starts a new period when due.
void keep_clocks(int side);
