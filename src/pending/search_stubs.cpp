// Minimal stand-ins for the shell, evaluation and book symbols the search
// uses, until those modules land.
#include <algorithm>
#include <ctime>

#include "board/position.h"
#include "pending/search.h"
#include "search/search.h"

uint32_t tt_mask = 131071;
uint8_t analyze_mode;
uint8_t fritz_mode;
uint8_t background_search;
uint8_t stop_requested;
uint8_t abort_search;
uint16_t ponder_move;
uint8_t EngineMode = 3;
int16_t moves_per_control = 1;
int32_t base_minutes, base_seconds = 5;
int32_t increment_seconds;
int32_t clock_seconds[2] = {5, 5};
int16_t moves_to_go[2];
int32_t clock_in_use = 1;
int32_t elapsed_seconds;
int64_t search_start_time;
uint32_t next_poll_nodes;
uint8_t power_blitz_mode;
int16_t power_blitz_variant;
uint8_t selectivity;
uint8_t log_enabled;
FILE* log_file;
uint8_t book_enabled;

void poll_input(int) {
  elapsed_seconds = std::max<int32_t>(0, static_cast<int32_t>(std::time(nullptr) - search_start_time));
  next_poll_nodes = node_count + 15000;
}
void print_thinking(int, int, int, int, int, const uint16_t*, const uint16_t*, int) {}
void move_to_text(int, int, uint32_t) {}
void announce_move(int, int) {}

int16_t positional_at_ply[PLY_SLOTS];
int16_t material_at_ply[PLY_SLOTS];
int8_t full_eval_ply[PLY_SLOTS];
int16_t root_move_bonus[PLY_SLOTS];
uint8_t game_phase;

// The material difference from side's view: enough to search for real.
int16_t evaluate(int8_t side, int8_t, int16_t, int16_t, uint8_t* exact_out) {
  *exact_out = 1;
  const int total = piece_material[0] + piece_material[1];
  game_phase = total >= 5001 ? 0 : total >= 3900 ? 1 : total >= 1650 ? 2 : 3;
  material_at_ply[ply] = static_cast<int16_t>(total_material[side] - total_material[side ^ 1]);
  positional_at_ply[ply] = 0;
  full_eval_ply[ply] = ply;
  return material_at_ply[ply];
}
void prepare_root_counts() {}

uint8_t book_allowed = 1;
int16_t book_move_count;
int book_probe(int, int, int, int) { return 0; }
void clear_book_candidates() { book_move_count = 0; }
void book_set_check(int, int16_t) {}
uint16_t book_choose(int, int) { return 0; }
