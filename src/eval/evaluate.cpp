// The evaluation driver: quick estimate, quick and lazy exits, the ScoreTable,
// and the full evaluation with its terms in their fixed order.
#include "eval/evaluate.h"

#include <cassert>
#include <cstdlib>

#include "board/position.h"
#include "board/rays.h"
#include "eval/attack_map.h"
#include "eval/bishop.h"
#include "eval/endgame.h"
#include "eval/king_safety.h"
#include "eval/knight.h"
#include "eval/material.h"
#include "eval/mobility.h"
#include "eval/passed_pawns.h"
#include "eval/pawn_control.h"
#include "eval/pawn_structure.h"
#include "eval/piece_safety.h"
#include "eval/queen.h"
#include "eval/rook.h"

// --- quick exits ---
constexpr int POWER_BLITZ_QUICK_VARIANT = 2;  // power-blitz level that estimates deep nodes
constexpr int POWER_BLITZ_QUICK_PLY = 5;      // ... above this ply
constexpr int QUICK_MATERIAL_LIMIT = 700;     // depth > 0 estimates only above this total material

// --- lazy exits ---
constexpr int LAZY_MIN_ITERATION = 2;         // no lazy exit in the first iteration
constexpr int LAZY_MATERIAL_MARGIN = 500;     // bare material far outside the window
constexpr int LAZY_MARGIN_OPENING = 150;      // margins around the estimate in phase 0
constexpr int LAZY_MARGIN = 110;              // ... and in phases 1 and 2
constexpr int LAZY_PASSER_WIDENING = 25;      // per rank of advance of a passed pawn

// --- bishop pair ---
constexpr int BISHOP_PAIR_BASE = 5;           // minus the pawns on the d- and e-files
constexpr int BISHOP_PAIR_WEIGHT = 4;

// --- phase-2 rules ---
constexpr int HEAVY_ENDING_FEW_PAWNS = 5;     // fewer pawns than this for the leader: penalty
constexpr int HEAVY_ENDING_VERY_FEW_PAWNS = 4;
constexpr int HEAVY_ENDING_PAWN_PENALTY = 20;
constexpr int HEAVY_ENDING_PASSER_BONUS = 30; // lone advanced pawn escorted by its king
constexpr int HEAVY_ENDING_PASSER_PENALTY = 10;
constexpr int HEAVY_ENDING_KING_REACH = 2;
constexpr int QUEEN_VS_QUEEN_MINOR_PENALTY = 200;

int16_t power_blitz_variant;

namespace {

// Step 3: the scratch every evaluation past the quick exits starts from.
void reset_scratch() {
  passer_flags = 0;
  for (int c = WHITE; c <= BLACK; ++c) {
    dark_pawn_count[c] = 0;
    pawn_file_min[c] = 0xFF;
    pawn_file_max[c] = 0xFF;
    passer_score[c] = 0;
    pawn_score[c] = 0;
    mobility_score[c] = 0;
    positional[c] = 0;
    material_adjust[c] = 0;
    queen_danger[c] = 0;
  }
}

// Lazy-exit margins grow by the advance of every passed front pawn.
int passer_widening() {
  int widening = 0;
  for (int f = 0; f < 8; ++f) {
    if ((passer_flags & PASSER_WHITE) && pawns_on_file[WHITE][f] && (pawn_file_info[WHITE][f] & PF_PASSED)) {
      widening += LAZY_PASSER_WIDENING * front_pawn_rank(WHITE, f);
    }
    if ((passer_flags & PASSER_BLACK) && pawns_on_file[BLACK][f] && (pawn_file_info[BLACK][f] & PF_PASSED)) {
      widening += LAZY_PASSER_WIDENING * (7 - front_pawn_rank(BLACK, f));
    }
  }
  return widening;
}

// Piece terms of one colour, from the last piece_list entry down to entry 1.
void piece_terms(int colour) {
  for (int i = piece_count[colour]; i >= 1; --i) {
    const int s = piece_list[colour][i];
    const int kind = piece_board[s];
    int term = 0;
    switch (kind) {
      case KNIGHT: term = knight_term(s); break;
      case BISHOP: term = bishop_term(s); break;
      case ROOK: term = rook_term(s); break;
      case QUEEN: term = queen_term(s); break;
      default: break;
    }
    piece_score[colour] = static_cast<int16_t>(piece_score[colour] + term);
    safety_score[colour] = static_cast<int16_t>(safety_score[colour] + piece_safety(s, kind));
  }
}

void bishop_pair() {
  const int centre_pawns = pawns_on_file[WHITE][3] + pawns_on_file[WHITE][4] + pawns_on_file[BLACK][3] +
                           pawns_on_file[BLACK][4];
  for (int c = WHITE; c <= BLACK; ++c) {
    if (piece_type_count[c][BISHOP] > 1) {
      piece_score[c] = static_cast<int16_t>(piece_score[c] + (BISHOP_PAIR_BASE - centre_pawns) * BISHOP_PAIR_WEIGHT);
    }
  }
}

void add_king_safety(int colour) {
  const int total = king_safety[colour] + king_safety_term(colour);
  king_safety[colour] = static_cast<int16_t>(total > 0 ? 0 : total);
}

// Heavy pieces only, the leader with few pawns: a lone pawn counts only when
// it is advanced and escorted by its king.
void heavy_ending_pawns(int leader) {
  int value = positional[leader];
  const int pawns = pawn_count[leader];
  if (pawns < HEAVY_ENDING_FEW_PAWNS) value -= HEAVY_ENDING_PAWN_PENALTY;
  if (pawns < HEAVY_ENDING_VERY_FEW_PAWNS) value -= HEAVY_ENDING_PAWN_PENALTY;
  if (pawns == 1) {
    const int pawn = pawn_list[leader][1];
    const int relative_rank = leader == WHITE ? rank_of(pawn) : 7 - rank_of(pawn);
    const bool escorted = relative_rank >= 4 && distance[piece_list[leader][0]][pawn] <= HEAVY_ENDING_KING_REACH;
    value += escorted ? HEAVY_ENDING_PASSER_BONUS : -HEAVY_ENDING_PASSER_PENALTY;
  }
  positional[leader] = static_cast<int16_t>(value);
}

}  // namespace

void apply_phase_two_rules() {
  if (piece_material[WHITE] == queen_value && piece_material[BLACK] == queen_value) {
    positional[WHITE] = static_cast<int16_t>(positional[WHITE] >> 1);
    positional[BLACK] = static_cast<int16_t>(positional[BLACK] >> 1);
    if (total_material[WHITE] > total_material[BLACK]) heavy_ending_pawns(WHITE);
    if (total_material[BLACK] > total_material[WHITE]) heavy_ending_pawns(BLACK);
  }
  if (pawn_count[WHITE] == 0 && pawn_count[BLACK] == 0) {
    // a queen against a queen and a minor piece holds
    const auto queen_plus_minor = [](int c) {
      return total_material[c] > queen_value && total_material[c] <= queen_value + bishop_value;
    };
    if (total_material[WHITE] == queen_value && queen_plus_minor(BLACK)) {
      positional[WHITE] = 0;
      positional[BLACK] = -QUEEN_VS_QUEEN_MINOR_PENALTY;
    } else if (total_material[BLACK] == queen_value && queen_plus_minor(WHITE)) {
      positional[WHITE] = -QUEEN_VS_QUEEN_MINOR_PENALTY;
      positional[BLACK] = 0;
    }
  }
}

int16_t evaluate(int8_t side, int8_t depth, int16_t alpha, int16_t beta, uint8_t* exact_out) {
  const int s = side;
  const int p = ply;
  assert(p >= 0 && p < PLY_SLOTS);

  // 1. prologue: the quick estimate carried down the path
  *exact_out = 0;
  positional_at_ply[p] = static_cast<int16_t>(p > 0 ? -positional_at_ply[p - 1] : 0);
  material_at_ply[p] = static_cast<int16_t>(colour_diff(total_material, s));
  const int16_t quick = static_cast<int16_t>(material_at_ply[p] + positional_at_ply[p]);
  update_game_phase();

  // 2. quick exits
  if (power_blitz_variant == POWER_BLITZ_QUICK_VARIANT && p > POWER_BLITZ_QUICK_PLY && full_eval_ply[p] > 1) {
    return quick;
  }
  if (depth > 0 && total_material[WHITE] + total_material[BLACK] > QUICK_MATERIAL_LIMIT) return quick;

  // 3. scratch, 4. material adjustment
  reset_scratch();
  adjust_material(s);

  // 5. ScoreTable probe
  int16_t cached;
  if (probe_score_entry(s, &cached)) {
    *exact_out = 1;
    positional_at_ply[p] = cached;
    full_eval_ply[p] = static_cast<int8_t>(p);
    return static_cast<int16_t>(colour_diff(material_adjust, s) + colour_diff(total_material, s) + cached);
  }

  // 6. endgame
  if (game_phase == ENDGAME_PHASE) return evaluate_endgame(side, alpha, beta, exact_out);

  // 7. lazy evaluation
  if (iteration_depth >= LAZY_MIN_ITERATION) {
    const int m = material_at_ply[p];
    if (m - LAZY_MATERIAL_MARGIN > beta || m + LAZY_MATERIAL_MARGIN < alpha) return static_cast<int16_t>(m);
    int margin_high = game_phase == 0 ? LAZY_MARGIN_OPENING : LAZY_MARGIN;
    int margin_low = margin_high;
    evaluate_pawn_structure();
    queen_danger_term();
    const int estimate = m + colour_diff(material_adjust, s) + colour_diff(pawn_score, s) + colour_diff(queen_danger, s) +
                         colour_diff(positional, s);
    if (!(estimate - margin_high > beta && estimate + margin_low < alpha)) {
      const int widening = passer_widening();
      margin_high += widening;
      margin_low += widening;
    }
    if (estimate - margin_high > beta || estimate + margin_low < alpha) return static_cast<int16_t>(estimate);
  } else {
    evaluate_pawn_structure();
  }

  // 8. full evaluation
  *exact_out = 1;
  for (int c = WHITE; c <= BLACK; ++c) {
    piece_score[c] = 0;
    safety_score[c] = 0;
    king_safety[c] = 0;
  }
  full_eval_ply[p] = static_cast<int8_t>(p);
  map_all_attacks(s);
  reset_piece_term_scratch();
  runaway_moves[WHITE] = NO_RUNAWAY;
  runaway_moves[BLACK] = NO_RUNAWAY;
  if (passer_flags != 0) evaluate_passed_pawns(side);
  middle_game_pawn_pass();
  piece_terms(WHITE);
  piece_terms(BLACK);
  bishop_pair();
  add_king_safety(WHITE);
  add_king_safety(BLACK);
  centre_and_development();
  safety_score[engine_side] = static_cast<int16_t>(safety_score[engine_side] * 2);
  for (int c = WHITE; c <= BLACK; ++c) {
    positional[c] = static_cast<int16_t>(positional[c] + mobility_score[c] + passer_score[c] + pawn_score[c] +
                                         safety_score[c] + piece_score[c] + king_safety[c]);
  }
  if (game_phase == 2) apply_phase_two_rules();

  // store
  const int16_t score = positional_diff(s);
  store_score_entry(s, score);
  positional_at_ply[p] = score;
  return full_score(s);
}
