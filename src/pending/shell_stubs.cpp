// Minimal stand-ins for symbols of modules that have not landed yet.
#include "pending/shell.h"

int8_t iteration_depth;
uint8_t engine_side;
uint8_t game_over;
int32_t target_time;
int16_t max_iteration_depth;
int16_t draw_score;
uint8_t book_allowed = 1;

void think(int, int) {}

bool allocate_tt_array(int) { return true; }
void free_tt_tables() {}
void clear_tt_tables() {}
