// Shared set-up for the search tests: a TranspositionTable, a position from a
// FEN, moves played from coordinate text, and an analysis to a fixed depth.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <string>

#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pawn_structure.h"
#include "search/game.h"
#include "search/game_end.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/root.h"
#include "search/search.h"
#include "search/time_control.h"
#include "search/tt.h"
#include "shell/commands.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "shell/input.h"
#include "shell/startup.h"

namespace search_test {

constexpr uint32_t TEST_TT_ENTRIES = 1u << 16;

inline uint16_t word(const char* text) {
  const int from = (text[1] - '1') * 8 + (text[0] - 'a');
  const int to = (text[3] - '1') * 8 + (text[2] - 'a');
  return move_word(from, to);
}

// Makes the move named by coordinate text for side_to_move and flips the side.
inline bool play_move(const std::string& text) {
  const int side = side_to_move;
  const int8_t saved_ply = ply;
  ply = 1;
  generate_moves(side);
  ply = saved_ply;
  for (int i = ply_first_move[1]; i < ply_first_move[2]; ++i) {
    const MoveEntry m = move_stack[i];
    if (move_word(m.from, m.to) != word(text.c_str())) continue;
    if (is_promotion(m.flags) && text.size() > 4 && " pnbrqk"[m.flags & 7] != text[4]) continue;
    make_move(side, m);
    if (in_check(side)) {
      unmake_move(side, m);
      return false;
    }
    side_to_move = static_cast<uint8_t>(side ^ 1);
    return true;
  }
  return false;
}

// Plays a blank-separated list of moves.
inline bool play_moves(const std::string& moves) {
  std::istringstream in(moves);
  std::string text;
  while (in >> text)
    if (!play_move(text)) return false;
  return true;
}

class SearchTest : public ::testing::Test {
 protected:
  // The evaluation's caches as start-up has them, released after the suite.
  // Standard input becomes a pipe that stays silent, so that the search's
  // input polls neither read the test runner's input nor meet its end.
  static void SetUpTestSuite() {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    saved_stdin = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    silent_writer = fds[1];
    if (!transposition_table.entries[0]) {
      ASSERT_EQ(allocate_tt_tables(TEST_TT_ENTRIES), 0);
    }
    tt_mask = TEST_TT_ENTRIES - 1;
    saved_score_table_size = score_table_size;
    score_table_size = TEST_TT_ENTRIES;
    ASSERT_TRUE(allocate_score_table());
    ASSERT_TRUE(allocate_pawn_table());
  }
  static void TearDownTestSuite() {
    dup2(saved_stdin, STDIN_FILENO);
    close(saved_stdin);
    close(silent_writer);
    free_score_table();
    free_pawn_table();
    score_table_size = saved_score_table_size;
  }
  static inline uint32_t saved_score_table_size = 0;
  static inline int saved_stdin = -1;
  static inline int silent_writer = -1;

  void SetUp() override {
    tt_mask = TEST_TT_ENTRIES - 1;
    engine::reset();  // the modes, the time control and limits, a new game
    clear_tt_tables();
    clear_score_table();
    clear_pawn_table();
    tt_age = 0;
    pending_input[0] = '\0';
    stop_requested = 0;
    // what the search tests fix beside the start's values: no clock, the
    // settings off, shallow searches
    clock_in_use = 0;
    power_blitz_mode = 0;
    power_blitz_variant = 0;
    selectivity = 0;
    book_enabled = 0;
    max_iteration_depth = 6;
  }

  void TearDown() override { engine::reset(); }

  static void set_up(const char* fen) {
    const char* error = nullptr;
    ASSERT_TRUE(set_position_from_fen(fen, &error)) << fen << ": " << (error ? error : "");
  }

  // Analyses the position to the given iteration and returns the root move's score.
  static int analyse(int depth) {
    analyze_mode = 1;
    max_iteration_depth = static_cast<int8_t>(depth);
    think(side_to_move, THINK_PLAY);
    analyze_mode = 0;
    return root_move->score;
  }

  // The root entry of a move after a think, or null.
  static MoveEntry* root_entry(const char* text) {
    for (int i = ply_first_move[1]; i < ply_first_move[2]; ++i)
      if (move_word(move_stack[i].from, move_stack[i].to) == word(text)) return &move_stack[i];
    return nullptr;
  }

  // Prepares a search from the root position as think does, for calling
  // search or quiesce at ply 2 directly.
  static void prepare_direct_search(int horizon) {
    reset_search_state();
    for (int p = 1; p < PLY_SLOTS; ++p) capture_square[p] = 0;  // quiet moves led here
    static MoveEntry root_stand_in{};
    root_move = &root_stand_in;
    iteration_depth = static_cast<int8_t>(horizon - 1);
    extension_horizon = static_cast<int8_t>(horizon);
    null_reduction = 2;
    floor_odd = floor_even = -MATE_BOUND;
    node_count = 0;
    next_poll_nodes = 0xFFFFFFFFu;
    abort_search = 0;
    stop_requested = 0;
    tt_age = 1;
  }
};

}  // namespace search_test
