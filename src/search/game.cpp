#include "search/game.h"

#include <cstdlib>

#include "board/movegen.h"
#include "board/position.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pawn_structure.h"
#include "platform/platform.h"
#include "search/game_end.h"
#include "search/root.h"
#include "search/strength.h"
#include "search/time_control.h"
#include "search/tt.h"

void new_game() {
  game_over = 0;
  background_search = 0;
  ponder_move = 0;
  iteration_depth = 0;
  tt_age = 0;
  book_allowed = 1;
  game_phase = NO_PHASE;
  if (max_iteration_depth == 0) max_iteration_depth = MAX_PLY;
  std::srand(static_cast<unsigned>(wall_clock_seconds()));
  new_strength_game();
  if (fritz_mode) {
    reset_tt_ages();
  } else {
    clear_hash_tables();
  }
  reset_board();
  search_start_time = wall_clock_seconds();
  elapsed_seconds = 0;
}

void clear_hash_tables() {
  clear_tt_tables();
  clear_pawn_table();
  clear_score_table();
}
