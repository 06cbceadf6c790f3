// Symbols the search needs from modules that have not landed yet (shell,
// evaluation, book). Each is declared with the name and type it will have;
// search_stubs.cpp holds minimal stand-ins until the real modules replace them.
#pragma once
#include <cstdint>
#include <cstdio>

#include "board/movegen.h"

// --- shell: table size, modes, clocks, configuration ---
extern uint32_t tt_mask;              // TranspositionTable entries per array minus one
extern uint8_t analyze_mode;          // analysing continuously, nothing is played
extern uint8_t fritz_mode;            // fritz interface conventions
extern uint8_t background_search;     // pondering or analysing: no clock stops the search
extern uint8_t stop_requested;        // input asks the search to stop
extern uint8_t abort_search;          // the search unwinds
extern uint16_t ponder_move;          // the reply the engine expects, 0 none
extern uint8_t EngineMode;            // 1 whole game, 2 one move per period, 3 start-up, 5 n moves
extern int16_t moves_per_control;     // moves per period
extern int32_t base_minutes, base_seconds;  // the period's time
extern int32_t increment_seconds;     // seconds added per move
extern int32_t clock_seconds[2];      // [colour]: remaining seconds
extern int16_t moves_to_go[2];        // [colour]: moves left in the period
extern int32_t clock_in_use;          // a clock-based control is set
extern int32_t elapsed_seconds;       // seconds used by the current search
extern int64_t search_start_time;     // wall clock at the start of the search
extern uint32_t next_poll_nodes;      // node_count at which the search polls the input
extern uint8_t power_blitz_mode;      // POWER-BLITZ MODE switched on
extern int16_t power_blitz_variant;   // 0..3, its CSS level
extern uint8_t selectivity;           // 0 OFF, 1 ON, 2 MAX
extern uint8_t log_enabled;           // the log file is written
extern FILE* log_file;                // the log
extern uint8_t book_enabled;          // BOOK=ON in the configuration

// Brings elapsed_seconds up to date; with mode 1 also looks at waiting input.
void poll_input(int mode);
// Prints a thinking line of the given kind (0..7) for the variation moves/flags.
void print_thinking(int from, int to, int done, int legal, int score, const uint16_t* moves,
                    const uint16_t* flags, int kind);
// Fills the move texts of the man on from going to to.
void move_to_text(int from, int to, uint32_t flags);
// Prints the engine's move line from the move texts.
void announce_move(int from, int to);

// --- evaluation driver, material and root preparation ---
extern int16_t positional_at_ply[PLY_SLOTS];  // [ply]: positional part of the latest evaluation
extern int16_t material_at_ply[PLY_SLOTS];    // [ply]: material difference, side to move's view
extern int8_t full_eval_ply[PLY_SLOTS];       // [ply]: ply of the latest full evaluation on the path
extern int16_t root_move_bonus[PLY_SLOTS];    // [ply]: bonus of the root move under search
extern uint8_t game_phase;                    // 0..3 by the piece material on the board

int16_t evaluate(int8_t side, int8_t depth, int16_t alpha, int16_t beta, uint8_t* exact_out);
void prepare_root_counts();

// --- opening book ---
extern uint8_t book_allowed;     // the book may still be asked in this game
extern int16_t book_move_count;  // candidates found at this root

// With the candidate move made: fills candidate k + 1 when its position is in the book.
int book_probe(int from, int to, int k, int side);
// Empties the candidate table (check results -12000).
void clear_book_candidates();
// Records the check result d of candidate k (and whether the set is sound).
void book_set_check(int k, int16_t d);
// Weighs the candidates and marks the one to play; in mode 3 prints the book
// statistics. Returns the move word of candidate 1 after ordering.
uint16_t book_choose(int side, int mode);
