// Time management: the target for a move, its reserve, and the stop rules.
#pragma once
#include <cstdint>
#include "board/movegen.h"

extern int32_t target_time;     // seconds planned for this move
extern int32_t extra_time;      // reserve that may be added to the target
extern int32_t max_time;        // target + reserve at allocation: the limit while time_extension is set
extern uint8_t time_extension;  // the search may run past target_time up to max_time
extern int32_t borrowed_time;   // reserve lent to the target for the current root move only
extern int64_t hard_deadline_ms;  // steady-clock milliseconds at which a search on the clock stops at the latest; 0: none

// --- the time control, set by the front end ---
extern uint8_t EngineMode;        // 1 whole game, 2 one move, 3 start-up, 5 n moves per period
extern int16_t moves_per_control;
extern int32_t base_minutes, base_seconds;
extern int32_t increment_seconds;
extern int32_t clock_seconds[2];  // [colour]: remaining seconds
extern int16_t moves_to_go[2];    // [colour]: moves left in the period
extern int32_t clock_in_use;      // 1 when a clock-based control is set
extern int32_t elapsed_seconds;   // seconds used by the current search
extern int64_t search_start_time; // wall-clock seconds when the search began
extern int32_t fixed_move_seconds;  // st N: every move is searched for N seconds; 0 none
extern int16_t depth_limit;         // sd N: no iteration beyond N; 0 none
extern int32_t fixed_move_ms;       // a fixed time per move in milliseconds (UCI movetime); 0 none
extern uint64_t node_limit;         // a search stops after this many nodes (UCI go nodes); 0 none

// Fixes target_time, extra_time, max_time, blitz_active and long_think for a
// think of side (not for the book command).
void allocate_time(int side);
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
