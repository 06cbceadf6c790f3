// Pawn control, space, centre and development.
#include "eval/pawn_control.h"

#include "board/position.h"
#include "board/rays.h"
#include "eval/attack_map.h"
#include "eval/king_safety.h"
#include "eval/material.h"
#include "eval/pawn_structure.h"
#include "eval/scores.h"

// Square colours, 1 = dark. Unlike the evaluation grids this plain parity
// pattern is written in square order, a1 first, so that every reader can
// declare it as the array it is.
constexpr uint8_t square_color[64] = {
    1, 0, 1, 0, 1, 0, 1, 0,  // rank 1: a1 dark
    0, 1, 0, 1, 0, 1, 0, 1,  // rank 2
    1, 0, 1, 0, 1, 0, 1, 0,  // rank 3
    0, 1, 0, 1, 0, 1, 0, 1,  // rank 4
    1, 0, 1, 0, 1, 0, 1, 0,  // rank 5
    0, 1, 0, 1, 0, 1, 0, 1,  // rank 6
    1, 0, 1, 0, 1, 0, 1, 0,  // rank 7
    0, 1, 0, 1, 0, 1, 0, 1,  // rank 8: h8 dark
};

namespace {

constexpr bool square_colors_are_parity() {
  for (int s = 0; s < 64; ++s)
    if (square_color[s] != (((s >> 3) + (s & 7) + 1) & 1)) return false;
  return true;
}
static_assert(square_colors_are_parity(), "a square is dark when its file and rank have the same parity");

}  // namespace

const int16_t phase_weight[4] = {3, 8, 10, 14};

PER_THREAD uint8_t dark_pawn_count[2];

namespace {

// --- space ---
constexpr int SPACE_RELATIVE_RANK = 3;  // c4..f4 for white, c5..f5 for black
constexpr int SPACE_FOURTH_RANK = 1;    // a pawn on that rank, files c to f
constexpr int SPACE_BEYOND = 2;         // a pawn on files c to f beyond it

// --- weak pawns (front pawn insecure and not passed) ---
// Pin weight by the kind pin_info names behind a pawn (none, pawn .. king, 7).
constexpr int16_t pawn_pin_weight[8] = {0, 2, 8, 8, 10, 14, 20, 0};
constexpr int ADVANCED_RELATIVE_RANK = 4;  // white rank 5 or beyond, black rank 4 or below
constexpr int ADVANCED_WEAK_PAWN = 3;
constexpr int OUTNUMBERED_WEAK_PAWN = 10;
constexpr int EVEN_FIGHT_PER_ATTACKER = 2;
constexpr int WEAK_FRONT_SQUARE = 5;
constexpr int HALF_BACKWARD_OUTNUMBERED = 5;
constexpr int HALF_BACKWARD_PER_ROOK = 2;
constexpr int ENDGAME_CLUSTER_FACTOR = 3;  // endgame weight of the advanced-weak-pawn square

// Endgame: the enemy king's taxi distance to a weak pawn's front square
// (or to the pawn), 0..14.
constexpr int16_t enemy_king_reach[15] = {-32, -28, -24, -20, -16, -10, -6, -3,
                                          -1,  0,   0,   0,   0,   0,   0};

// --- centre and development ---
constexpr int CENTRE_SQUARE = 3;
constexpr int MINOR_AT_HOME = 4;
constexpr int BLOCKED_CENTRE_PAWN = 20;

enum : int { FILE_C = 2, FILE_D = 3, FILE_E = 4, FILE_F = 5 };
enum : int { B1 = 1, C1 = 2, D1 = 3, F1 = 5, G1 = 6, D2 = 11, E2 = 12, D3 = 19, E3 = 20,
             D4 = 27, E4 = 28, D5 = 35, E5 = 36 };

// The square as seen from the colour's side: rank-mirrored for black.
inline int own_square(int colour, int square) { return colour == WHITE ? square : square ^ 56; }
inline int front_square(int colour, int square) { return colour == WHITE ? square + 8 : square - 8; }
inline int map_count(int colour, int square) { return attack_count(attack_map[colour][square]); }

// Pin penalty of a pawn: only a pin against a kind (1..7) counts.
int pawn_pin_penalty(int square) {
  const int mark = pin_info[square];
  return mark >= 1 && mark <= 7 ? pawn_pin_weight[mark] : 0;
}

bool is_weak(uint16_t file_info) { return (file_info & PF_INSECURE) && !(file_info & PF_PASSED); }

// Middle-game pass for the pawns of one colour.
void middle_game_pawns_of(int c) {
  const int e = c ^ 1;
  int advanced_weak = 0;
  for (int i = 1; i <= pawn_count[c]; ++i) {
    const int s = pawn_list[c][i];
    const int file = file_of(s);
    const int rel = relative_rank(c, s);
    dark_pawn_count[c] += square_color[s];

    // space
    if (file >= FILE_C && file <= FILE_F) {
      if (rel == SPACE_RELATIVE_RANK)
        mobility_score[c] += SPACE_FOURTH_RANK;
      else if (rel >= ADVANCED_RELATIVE_RANK)
        mobility_score[c] += SPACE_BEYOND;
    }

    const uint16_t info = pawn_file_info[c][file];
    if (!is_weak(info)) continue;

    // attack and defence of the weak pawn
    if (rel >= ADVANCED_RELATIVE_RANK) {
      pawn_score[c] -= ADVANCED_WEAK_PAWN;
      ++advanced_weak;
    }
    const int n_own = map_count(c, s), n_enemy = map_count(e, s);
    const int16_t w_own = static_cast<int16_t>(attack_map[c][s]);
    const int16_t w_enemy = static_cast<int16_t>(attack_map[e][s]);
    const int pin = pawn_pin_penalty(s);
    if (n_enemy > n_own && (w_enemy < w_own || w_own == 0)) {
      safety_score[c] -= OUTNUMBERED_WEAK_PAWN + pin;
    } else if (n_enemy == n_own && n_own > 0) {
      pawn_score[c] -= phase_weight[game_phase] / 2 + EVEN_FIGHT_PER_ATTACKER * n_enemy + pin;
    } else {
      pawn_score[c] -= pin >> 1;
    }

    // the square in front of it
    if (info & PF_STOP_CONTROLLED) continue;
    if (!(info & (PF_ISOLATED | PF_BACKWARD | PF_LOOSE))) {
      if (info & PF_HALF_BACKWARD) {
        if (n_enemy > n_own) pawn_score[c] -= HALF_BACKWARD_OUTNUMBERED;
        pawn_score[c] -= HALF_BACKWARD_PER_ROOK * piece_type_count[e][ROOK];
      }
    } else {
      const int t = front_square(c, s);
      if (piece_board[t] == NO_PIECE) {
        if (pawn_attacks[e][t] + map_count(e, t) > pawn_attacks[c][t] + map_count(c, t))
          pawn_score[c] -= WEAK_FRONT_SQUARE;
      } else if (piece_board[t] != PAWN) {
        pawn_score[c] -= WEAK_FRONT_SQUARE;
      }
    }
  }
  pawn_score[c] -= game_phase * advanced_weak * advanced_weak;
}

// Endgame pass for the pawns of one colour; every amount goes to positional.
void endgame_pawns_of(int c) {
  const int e = c ^ 1;
  const int enemy_king = piece_list[e][0];
  int advanced_weak = 0;
  for (int i = 1; i <= pawn_count[c]; ++i) {
    const int s = pawn_list[c][i];
    const int rel = relative_rank(c, s);
    dark_pawn_count[c] += square_color[s];
    positional[c] += rel;

    const uint16_t info = pawn_file_info[c][file_of(s)];
    if (!is_weak(info)) continue;

    if (rel >= ADVANCED_RELATIVE_RANK) {
      positional[c] -= ADVANCED_WEAK_PAWN;
      ++advanced_weak;
    }
    const int n_own = map_count(c, s), n_enemy = map_count(e, s);
    const int16_t w_own = static_cast<int16_t>(attack_map[c][s]);
    const int16_t w_enemy = static_cast<int16_t>(attack_map[e][s]);
    const int pin = pawn_pin_penalty(s);
    if (n_enemy > n_own && (w_enemy < w_own || w_own == 0)) {
      positional[c] -= OUTNUMBERED_WEAK_PAWN + pin;
    } else if (n_enemy == n_own && n_own > 0) {
      positional[c] -= phase_weight[game_phase] / 2 + EVEN_FIGHT_PER_ATTACKER * n_enemy + (pin >> 1);
    } else {
      positional[c] -= pin >> 2;
    }

    // the front square, when the pawn is isolated, backward or loose, and
    // the enemy king's distance to it (else to the pawn)
    int target = s;
    if (!(info & PF_STOP_CONTROLLED) && (info & (PF_ISOLATED | PF_BACKWARD | PF_LOOSE))) {
      target = front_square(c, s);
      if (piece_board[target] == NO_PIECE) {
        if (map_count(e, target) > map_count(c, target)) positional[c] -= WEAK_FRONT_SQUARE;
      } else if (piece_board[target] != PAWN) {
        positional[c] -= WEAK_FRONT_SQUARE;
      }
    }
    positional[c] += enemy_king_reach[taxi_distance[enemy_king][target]];
  }
  positional[c] -= ENDGAME_CLUSTER_FACTOR * game_phase * advanced_weak * advanced_weak;
}

// Development of one colour in phase 0.
void development_of(int c) {
  if (castling_pending[c]) {
    static const struct { int square; uint8_t kind; } home_minors[4] = {
        {B1, KNIGHT}, {C1, BISHOP}, {F1, BISHOP}, {G1, KNIGHT}};
    int at_home = 0;
    for (const auto& minor : home_minors)
      if (piece_board[own_square(c, minor.square)] == minor.kind) ++at_home;
    positional[c] -= MINOR_AT_HOME * at_home;
    const int d1 = own_square(c, D1);
    if (at_home > 1 && (moved_count[d1] != 0 || piece_board[d1] != QUEEN))
      positional[c] -= MINOR_AT_HOME * at_home;
  }
  const bool e_pawn_blocked =
      piece_board[own_square(c, E2)] == PAWN && piece_board[own_square(c, E3)] != NO_PIECE;
  const bool d_pawn_blocked =
      piece_board[own_square(c, D2)] == PAWN && piece_board[own_square(c, D3)] != NO_PIECE;
  if (e_pawn_blocked || d_pawn_blocked) positional[c] -= BLOCKED_CENTRE_PAWN;
}

}  // namespace

void reset_pawn_control_scratch() {
  dark_pawn_count[WHITE] = 0;
  dark_pawn_count[BLACK] = 0;
}

void middle_game_pawn_pass() {
  middle_game_pawns_of(WHITE);
  middle_game_pawns_of(BLACK);
}

void endgame_pawn_pass() {
  endgame_pawns_of(WHITE);
  endgame_pawns_of(BLACK);
}

void centre_and_development() {
  static const int centre[4] = {D4, E4, D5, E5};
  for (int s : centre) {
    if (piece_board[s] != NO_PIECE) {
      positional[color_board[s]] += CENTRE_SQUARE;
    } else if (attack_map[WHITE][s] != 0 && attack_map[BLACK][s] == 0 && pawn_attacks[BLACK][s] == 0) {
      positional[WHITE] += CENTRE_SQUARE;
    } else if (attack_map[BLACK][s] != 0 && attack_map[WHITE][s] == 0 && pawn_attacks[WHITE][s] == 0) {
      positional[BLACK] += CENTRE_SQUARE;
    }
  }
  if (game_phase == 0) {
    development_of(WHITE);
    development_of(BLACK);
  }
}
