// Minimal stand-ins for the shell, evaluation and book symbols the search
// uses, until those modules land.
#include "pending/search.h"

int16_t book_move_count;
int book_probe(int, int, int, int) { return 0; }
void clear_book_candidates() { book_move_count = 0; }
void book_set_check(int, int16_t) {}
uint16_t book_choose(int, int) { return 0; }
