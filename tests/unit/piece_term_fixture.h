// Shared set-up for the piece-term tests: a position from a FEN string with
// everything a full evaluation has built before its piece terms run.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "board/fen.h"
#include "board/position.h"
#include "eval/mobility.h"
#include "eval/pawn_structure.h"
#include "eval/attack_map.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "eval/pawn_control.h"

// Sets up the position, the game phase, the attack maps in the driver's
// order, the pawn structure, the pawn pass and fresh piece-term scratch.
inline void prepare_piece_terms(const char* fen) {
  const char* error = nullptr;
  ASSERT_TRUE(set_position_from_fen(fen, &error)) << fen << ": " << (error ? error : "");
  update_game_phase();
  map_all_attacks(side_to_move);
  evaluate_pawn_structure();
  reset_pawn_control_scratch();
  middle_game_pawn_pass();
  reset_piece_term_scratch();
}

// A term's result and what it added to the accumulators, per colour.
struct TermEffects {
  int value;
  int mobility[2];
  int safety[2];
  int king[2];
};

inline TermEffects run_term(int16_t (*term)(int), int square) {
  const int16_t mobility[2] = {mobility_score[0], mobility_score[1]};
  const int16_t safety[2] = {safety_score[0], safety_score[1]};
  const int16_t king[2] = {king_safety[0], king_safety[1]};
  TermEffects effects{};
  effects.value = term(square);
  for (int colour = 0; colour < 2; ++colour) {
    effects.mobility[colour] = mobility_score[colour] - mobility[colour];
    effects.safety[colour] = safety_score[colour] - safety[colour];
    effects.king[colour] = king_safety[colour] - king[colour];
  }
  return effects;
}

// One position and the square of the piece under test, with a label for
// failure messages.
struct TermCase {
  const char* label;
  const char* fen;
  int square;
  int expected;
};

inline std::ostream& operator<<(std::ostream& out, const TermCase& c) { return out << c.label; }
