// Symbols the search needs from the opening book, which has not landed yet. Each is declared with the name and type it will have;
// search_stubs.cpp holds minimal stand-ins until the real modules replace them.
#pragma once
#include <cstdint>
#include <cstdio>

#include "board/movegen.h"

// --- opening book ---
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
