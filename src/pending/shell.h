// Symbols the shell uses whose modules have not landed yet; each has a
// minimal definition in shell_stubs.cpp until its owner provides it.
#pragma once
#include <cstdint>

// --- search (root search, time management, game end) ---
extern int8_t iteration_depth;      // current iteration, 0 outside a search
extern uint8_t engine_side;         // the colour the last think searched for
extern uint8_t game_over;           // the engine's last move ended the game
extern int32_t target_time;         // seconds planned for the current move
extern int16_t max_iteration_depth; // deepest iteration the root may start
extern int16_t draw_score;          // score of a drawn position
// Searches for side: mode 1 think and play, 2 ponder, 3 book information.
void think(int side, int mode);

// --- hash tables (TranspositionTable, ScoreTable, PawnTable) ---
// Each allocation uses the current size (tt_mask, score_table_size,
// pawn_table_mask) and reports false when the memory cannot be had.
bool allocate_tt_array(int index);  // index 0 white to move, 1 black
void free_tt_tables();              // releases both arrays, each if allocated
bool allocate_score_table();
void free_score_table();
bool allocate_pawn_table();
void free_pawn_table();
void clear_tt_tables();
void clear_score_table();
void clear_pawn_table();

// --- opening book ---
extern uint8_t book_allowed;  // the book may still be asked in this game
