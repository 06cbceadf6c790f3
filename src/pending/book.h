// Symbols the book needs from modules that have not landed yet. Each is
// declared with its final name and type; the definitions in book_stubs.cpp
// are placeholders until the owning module provides them.
#pragma once
#include <cstdint>
#include <cstdio>
#include "board/movegen.h"

// --- configuration and start-up (shell) ---
extern FILE* book_index_file;                 // book.ind, opened for binary reading at start-up
extern FILE* book_data_file;                  // book.dat, opened for binary reading at start-up
extern uint32_t book_index_entries;           // length of book.ind / 8
extern uint8_t book_enabled;                  // BOOK=ON in the configuration and both files readable
extern int16_t rating_difference_table[101];  // [score percentage]: rating difference
extern const char* version_text;              // shown by the book statistics
extern uint8_t selectivity;                   // 0 OFF, 1 ON, 2 MAX

// --- command loop and edit mode (shell) ---
extern uint8_t book_allowed;  // cleared by edit mode, set by a new game
extern uint8_t analyze_mode;  // analysis mode is on

// --- move text (shell) ---
struct MoveTexts {
  char coordinate[6];
  char brief[6];
  char with_rank[6];
  char with_file[6];
};
extern MoveTexts move_texts;  // the texts of the last move given to move_to_text
void move_to_text(int from, int to, uint32_t flags);

// --- search ---
extern int8_t iteration_depth;    // current iteration, 0 outside a search
extern int8_t extension_horizon;  // plies below which most extensions are granted
extern int8_t null_reduction;     // R of the null move
extern int16_t floor_odd;         // root score - 75 for the side to move at odd plies
extern int16_t floor_even;        // -75 - root score, for even plies
extern uint8_t abort_search;      // set: no further search, the root plays what it has
extern MoveEntry* root_move;      // the root entry under search
int16_t search(int side, int8_t depth, int16_t alpha, int16_t beta, int null_kind);
void pick_best(int first, int last);
