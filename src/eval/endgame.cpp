// Endgame evaluation with pieces and pawns, and the hand-over from the driver.
#include "eval/endgame.h"

#include <cstdlib>

#include "board/position.h"
#include "board/rays.h"
#include "eval/attack_map.h"
#include "eval/knight.h"
#include "eval/material.h"
#include "eval/passed_pawns.h"
#include "eval/pawn_control.h"
#include "eval/pawn_endings.h"
#include "eval/pawn_structure.h"
#include "eval/piece_safety.h"
#include "eval/rook.h"
#include "eval/score_table.h"
#include "eval/scores.h"

// --- lazy exits ---
constexpr int LAZY_MARGIN_NO_PASSERS = 100;
constexpr int LAZY_MARGIN_PASSERS = 80;

// --- one minor piece each ---
constexpr int MINOR_PAWN_MAJORITY_BASE = 70;

// --- bishop and rook pawn ---
constexpr int RIGHT_BISHOP_BONUS = 200;  // also for pawns on more than one file
constexpr int DRAWN_ONE_PAWN = 10;
constexpr int DRAWN_TWO_PAWNS = 20;

// --- rook endings ---
constexpr int ROOK_EXTRA_PAWN_DEFENCE = 30;
constexpr int ROOK_CUTS_KING_PER_FILE = 15;
constexpr int PASSER_BEYOND_KING = 20;
constexpr int ROOK_LONE_PAWN_SHIFT = 3;  // positional shrinks to an eighth
constexpr int KING_NEAR_PROMOTION = 10;
constexpr int DEFENDER_BEHIND_PAWN = 40;
constexpr int DEFENDING_ROOK_PLACED = 10;
constexpr int ROOK_CUTS_KING = 20;
constexpr int ROOK_CUTS_KING_FAR = 50;
constexpr int KING_CUT_OFF_PER_FILE = 5;

// --- rook against minor piece and pawn ---
constexpr int ROOK_MINOR_BASE = 10;

// Endgame king table for white, rank 8 at the top; black mirrors the ranks.
const int16_t endgame_king_table[64] = {
    -50, -30, -30, -30, -30, -30, -30, -50,  // 8
    -30, -30, -10, -10, -10, -10, -30, -30,  // 7
    -30, -10,  20,  30,  30,  20, -10, -30,  // 6
    -30, -10,  20,  30,  30,  20, -10, -30,  // 5
    -30, -10,  10,  20,  20,  10, -10, -30,  // 4
    -30, -10,   0,  10,  10,   0, -10, -30,  // 3
    -40, -25, -10,   0,   0, -10, -25, -40,  // 2
    -55, -40, -30, -20, -20, -30, -40, -55,  // 1
};

// Rings around the centre, rank 8 at the top; the same for both colours.
const int16_t rook_minor_edge_table[64] = {
    30, 30, 30, 30, 30, 30, 30, 30,  // 8
    30, 15, 15, 15, 15, 15, 15, 30,  // 7
    30, 15,  5,  5,  5,  5, 15, 30,  // 6
    30, 15,  5,  0,  0,  5, 15, 30,  // 5
    30, 15,  5,  0,  0,  5, 15, 30,  // 4
    30, 15,  5,  5,  5,  5, 15, 30,  // 3
    30, 15, 15, 15, 15, 15, 15, 30,  // 2
    30, 30, 30, 30, 30, 30, 30, 30,  // 1
};

namespace {

void add(int16_t& accumulator, int amount) { accumulator = static_cast<int16_t>(accumulator + amount); }

bool is_dark(int square) { return ((square >> 3) + (square & 7)) % 2 == 0; }

bool is_rook_file(int file) { return file == 0 || file == 7; }

int promotion_square(int colour, int file) { return colour == WHITE ? file + 56 : file; }

// Step of a colour's pawns toward promotion.
int forward(int colour) { return colour == WHITE ? 8 : -8; }

// The colour's only piece, when it has exactly one and it is of that kind.
bool only_piece_is(int colour, int kind) {
  return piece_count[colour] == 1 && piece_board[piece_list[colour][1]] == kind;
}

int16_t store_and_return(int side) {
  int16_t score = positional_diff(side);
  store_score_entry(side, score);
  positional_at_ply[ply] = score;
  return full_score(side);
}

// A draw by rule: only a token edge for the stronger side is left.
int16_t drawn(int side, int strong, int edge) {
  positional[WHITE] = positional[BLACK] = 0;
  positional[strong] = static_cast<int16_t>(edge);
  return positional_diff(side);
}

// King, bishop and pawns against king (or bishop of the same colour and no
// pawns): the rook pawn with the wrong bishop draws when the defending king
// reaches the pawn's path.
int16_t bishop_and_rook_pawn_rule(int side, int strong) {
  int weak = strong ^ 1;
  auto material_and_positional = [side] {
    return static_cast<int16_t>(colour_diff(total_material, side) + colour_diff(positional, side));
  };
  if (files_with_pawns(strong) > 1) {
    add(positional[strong], RIGHT_BISHOP_BONUS);
    return material_and_positional();
  }
  int file = first_pawn_file(strong);
  int pawn = front_pawn_square(strong, file);
  if (!is_rook_file(pawn & 7)) return material_and_positional();
  int promotion = promotion_square(strong, pawn & 7);
  if (is_dark(piece_list[strong][1]) == is_dark(promotion)) {
    add(positional[strong], RIGHT_BISHOP_BONUS);
    return material_and_positional();
  }
  int strong_king = piece_list[strong][0];
  int weak_king = piece_list[weak][0];
  for (int q = pawn + forward(strong);; q += forward(strong)) {
    bool draw;
    if (strong == WHITE)
      draw = distance[weak_king][q] <= 1;
    else
      draw = weak_king == q || (distance[weak_king][q] == 1 && distance[strong_king][q] > 1);
    if (draw) return drawn(side, strong, DRAWN_ONE_PAWN);
    if (q == promotion) break;
  }
  return material_and_positional();
}

// The squares from the one in front of a pawn up to its promotion square hold
// a square that the test accepts.
template <typename Test>
bool path_has(int colour, int pawn, Test test) {
  int promotion = promotion_square(colour, pawn & 7);
  for (int q = pawn + forward(colour);; q += forward(colour)) {
    if (test(q)) return true;
    if (q == promotion) return false;
  }
}

// Opposite-coloured bishops: the score is halved, and one extra pawn, or two
// against at most one with a wrong rook pawn, draw when the defence holds the
// paths. Returns the score for side.
int16_t opposite_bishops_rule(int side, int strong) {
  int weak = strong ^ 1;
  int16_t score = full_score(side);
  positional_at_ply[ply] = positional_diff(side);
  int strong_bishop = piece_list[strong][1];
  int weak_bishop = piece_list[weak][1];
  if (is_dark(strong_bishop) == is_dark(weak_bishop)) return score;
  score = static_cast<int16_t>(score >> 1);
  positional_at_ply[ply] = static_cast<int16_t>(positional_at_ply[ply] >> 1);

  int strong_king = piece_list[strong][0];
  int weak_king = piece_list[weak][0];
  auto bishop_holds = [&](int q) {
    return (attack_map[weak][q] & ATK_BISHOP) != 0 || q == weak_bishop;
  };
  auto king_holds_rook_pawn = [&](int q) {
    return weak_king == q || (distance[weak_king][q] == 1 && distance[strong_king][q] != 1);
  };
  int edge;
  if (pawn_count[strong] == 1 && pawn_count[weak] == 0) {
    int pawn = pawn_list[strong][1];
    bool rook_pawn = is_rook_file(pawn & 7);
    bool held = path_has(strong, pawn, [&](int q) {
      if (is_dark(q) == is_dark(weak_bishop) && (attack_map[weak][q] & ATK_BISHOP) &&
          (distance[weak_bishop][q] > 1 || !rook_pawn))
        return true;
      return weak_king == q || (rook_pawn && distance[weak_king][q] == 1);
    });
    if (!held) return score;
    edge = DRAWN_ONE_PAWN;
  } else if (pawn_count[strong] == 2 && pawn_count[weak] <= 1) {
    int first = pawn_list[strong][1];
    int second = pawn_list[strong][2];
    int tested = is_rook_file(first & 7) ? first : second;
    if (!is_rook_file(tested & 7)) return score;
    if (is_dark(strong_bishop) == is_dark(promotion_square(strong, tested & 7))) return score;
    auto blocked = [&](int pawn) {
      if (is_rook_file(pawn & 7)) return path_has(strong, pawn, king_holds_rook_pawn);
      return path_has(strong, pawn, bishop_holds);
    };
    if (!blocked(first) || !blocked(second)) return score;
    edge = DRAWN_TWO_PAWNS;
  } else {
    return score;
  }
  int16_t result = drawn(side, strong, edge);
  positional_at_ply[ply] = result;
  return result;
}

// The rules for typical endings, in order. Returns true with *result set when
// a rule decides the score.
bool endgame_rules(int side, int16_t* result) {
  int strong = total_material[WHITE] > total_material[BLACK] ? WHITE : BLACK;
  int weak = strong ^ 1;
  int strong_king = piece_list[strong][0];
  int weak_king = piece_list[weak][0];

  // One minor piece each: a majority on more than one file.
  if (piece_material[WHITE] == bishop_value && piece_material[BLACK] == bishop_value &&
      pawn_count[strong] > pawn_count[weak] && pawn_count[strong] > 1 && files_with_pawns(strong) > 1)
    add(positional[strong], MINOR_PAWN_MAJORITY_BASE - pawn_count[strong]);

  // Lone minor piece against pawns cannot win.
  if (piece_material[strong] > 0 && piece_material[strong] <= bishop_value && pawn_count[strong] == 0 &&
      pawn_count[weak] > 0) {
    int score = full_score(side);
    positional_at_ply[ply] = positional_diff(side);
    *result = (side == strong ? score : -score) > 0 ? 0 : store_and_return(side);
    return true;
  }

  // Bishop and rook pawn.
  bool lone_bishop = only_piece_is(strong, BISHOP) && piece_count[weak] == 0;
  bool same_coloured_bishops = only_piece_is(strong, BISHOP) && only_piece_is(weak, BISHOP) &&
                               is_dark(piece_list[strong][1]) == is_dark(piece_list[weak][1]);
  if ((lone_bishop || same_coloured_bishops) && pawn_count[strong] > 0 && pawn_count[weak] == 0) {
    *result = bishop_and_rook_pawn_rule(side, strong);
    return true;
  }

  // Rook endings.
  if (piece_material[WHITE] == rook_value && piece_material[BLACK] == rook_value) {
    rook_ending_term(strong, weak, strong_king, weak_king);
    *result = full_score(side);
    return true;
  }

  // Rook against minor piece and one pawn.
  for (int rook_side = WHITE; rook_side <= BLACK; ++rook_side) {
    int minor_side = rook_side ^ 1;
    if (piece_material[rook_side] == rook_value && piece_material[minor_side] == bishop_value &&
        pawn_count[minor_side] == 1) {
      rook_vs_minor_pawn_term(strong, weak, strong_king, weak_king);
      *result = full_score(side);
      return true;
    }
  }

  // Opposite-coloured bishops.
  if (only_piece_is(WHITE, BISHOP) && only_piece_is(BLACK, BISHOP)) {
    *result = opposite_bishops_rule(side, strong);
    return true;
  }
  return false;
}

}  // namespace

int16_t evaluate_endgame(int side, int16_t alpha, int16_t beta, uint8_t* exact_out) {
  *exact_out = 1;
  if (piece_type_count[WHITE][PAWN] == 0 && piece_type_count[BLACK][PAWN] == 0)
    return evaluate_pawnless(side);
  if (piece_material[WHITE] == 0 && piece_material[BLACK] == 0) return evaluate_kings_and_pawns(side);
  return evaluate_endgame_with_pieces(side, alpha, beta, exact_out);
}

int16_t evaluate_endgame_with_pieces(int side, int16_t alpha, int16_t beta, uint8_t* exact_out) {
  int other = side ^ 1;
  *exact_out = 1;

  // pawn structure and king placement
  evaluate_pawn_structure();
  for (int c = WHITE; c <= BLACK; ++c) add(positional[c], endgame_king_value(c, piece_list[c][0]));

  // lazy exits
  int estimate = colour_diff(total_material, side) + colour_diff(pawn_score, side) + colour_diff(positional, side) +
                 colour_diff(material_adjust, side);
  if (passer_flags == 0) {
    if (estimate - LAZY_MARGIN_NO_PASSERS > beta || estimate + LAZY_MARGIN_NO_PASSERS < alpha) {
      *exact_out = 0;
      return static_cast<int16_t>(estimate);
    }
  } else if (piece_material[WHITE] + piece_material[BLACK] > queen_value) {
    bool side_passer = (passer_flags >> side) & 1;
    bool other_passer = (passer_flags >> other) & 1;
    if ((estimate - LAZY_MARGIN_PASSERS > beta && !other_passer) ||
        (estimate + LAZY_MARGIN_PASSERS < alpha && !side_passer)) {
      *exact_out = 0;
      return static_cast<int16_t>(estimate);
    }
  }

  // attack maps and passed pawns
  full_eval_ply[ply] = ply;
  map_all_attacks(side);
  runaway_moves[WHITE] = runaway_moves[BLACK] = NO_RUNAWAY;
  for (int c = WHITE; c <= BLACK; ++c) add(positional[c], pawn_score[c]);
  if (passer_flags != 0) evaluate_passed_pawns(side);
  for (int c = WHITE; c <= BLACK; ++c) add(positional[c], passer_score[c]);

  endgame_pawn_pass();

  // knights and rooks; bishops and queens have no endgame terms
  for (int c = WHITE; c <= BLACK; ++c) {
    for (int i = piece_count[c]; i >= 1; --i) {
      int square = piece_list[c][i];
      int kind = piece_board[square];
      if (kind == KNIGHT)
        add(positional[c], endgame_knight_term(square) + piece_safety(square, KNIGHT));
      else if (kind == ROOK)
        add(positional[c], endgame_rook_term(square) + piece_safety(square, ROOK));
    }
  }

  int16_t result;
  if (endgame_rules(side, &result)) return result;
  return store_and_return(side);
}

void rook_ending_term(int strong, int weak, int strong_king, int weak_king) {
  if (pawn_count[strong] == pawn_count[weak] + 1) add(positional[weak], ROOK_EXTRA_PAWN_DEFENCE);

  if (pawn_count[weak] > 0) {
    // A lone side with passed pawns: its rook cutting the enemy king off from
    // the first of them, and that pawn already past the enemy king.
    if (passer_flags == 0x01 || passer_flags == 0x02) {
      int passer_side = passer_flags == 0x01 ? WHITE : BLACK;
      int defender = passer_side ^ 1;
      int file = 0;
      while (file < 7 && !(pawn_file_info[passer_side][file] & PF_PASSED)) ++file;
      int defender_king = piece_list[defender][0];
      int king_file = defender_king & 7;
      int rook_file = piece_list[passer_side][1] & 7;
      if ((rook_file > king_file && rook_file < file) || (rook_file < king_file && rook_file > file))
        add(positional[passer_side], ROOK_CUTS_KING_PER_FILE * std::abs(king_file - file));
      int pawn_rank = front_pawn_rank(passer_side, file);
      int king_rank = defender_king >> 3;
      if (passer_side == WHITE ? pawn_rank > king_rank : pawn_rank < king_rank)
        add(positional[defender], -PASSER_BEYOND_KING);
    }
    return;
  }

  if (pawn_count[strong] == 1) {
    // Rook and pawn against rook.
    int pawn = pawn_list[strong][1];
    int rank = pawn >> 3;
    int promotion = promotion_square(strong, pawn & 7);
    positional[WHITE] = static_cast<int16_t>(positional[WHITE] >> ROOK_LONE_PAWN_SHIFT);
    positional[BLACK] = static_cast<int16_t>(positional[BLACK] >> ROOK_LONE_PAWN_SHIFT);
    add(positional[strong], 2 * (KING_NEAR_PROMOTION - taxi_distance[strong_king][promotion]));
    int d = distance[weak_king][promotion];
    if (d > 1) add(positional[weak], 2 * d - 2 * KING_NEAR_PROMOTION);
    int weak_rook = piece_list[weak][1];
    int king_rank = weak_king >> 3;
    if (strong == WHITE ? king_rank < rank : king_rank > rank) add(positional[weak], -DEFENDER_BEHIND_PAWN);
    add(positional[weak], distance[strong_king][weak_rook]);
    int rook_rank = weak_rook >> 3;
    int relative_rank = strong == WHITE ? rank : 7 - rank;
    int relative_rook_rank = strong == WHITE ? rook_rank : 7 - rook_rank;
    if (d <= 1) {
      // Defence from the front: the rook on the third rank before the pawn
      // gets there, from behind once it has.
      if ((relative_rook_rank == 5 && relative_rank <= 4) || (relative_rook_rank <= 1 && relative_rank >= 5))
        add(positional[weak], DEFENDING_ROOK_PLACED);
    } else if ((weak_rook & 7) == (strong_king & 7)) {
      add(positional[weak], DEFENDING_ROOK_PLACED);
    }
  }

  // The weak king cut off from the pawn by files.
  int king_file = weak_king & 7;
  int pawn_file = pawn_list[strong][1] & 7;
  int files = std::abs(king_file - pawn_file);
  if (files > 1) {
    int rook_file = piece_list[strong][1] & 7;
    if ((rook_file > king_file && rook_file < pawn_file) || (rook_file < king_file && rook_file > pawn_file)) {
      add(positional[strong], ROOK_CUTS_KING);
      if (files > 2) add(positional[strong], ROOK_CUTS_KING_FAR);
    }
    add(positional[strong], KING_CUT_OFF_PER_FILE * files);
  }
}

void rook_vs_minor_pawn_term(int strong, int weak, int strong_king, int weak_king) {
  positional[strong] =
      static_cast<int16_t>(rook_minor_edge_table[weak_king] + ROOK_MINOR_BASE - distance[strong_king][weak_king]);
  positional[weak] = 0;
}
