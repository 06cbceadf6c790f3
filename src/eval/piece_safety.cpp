// Piece safety and pins.
#include "eval/piece_safety.h"

#include "board/position.h"
#include "eval/attack_map.h"
#include "eval/material.h"
#include "eval/pawn_control.h"

// Indexed by PieceType: none, pawn, knight, bishop, rook, queen, king, 7.
const int16_t pin_weight_open[8] = {0, 4, 12, 12, 18, 30, 40, 0};
const int16_t pin_weight_defended[8] = {0, 2, 8, 8, 10, 14, 20, 0};

namespace {

// --- piece safety ---
constexpr int16_t EN_PRISE = -15;       // the piece can be taken for less than it is worth
constexpr int16_t XRAYED = -5;          // a slider looks at it through one of the enemy's own pieces
constexpr int16_t SHAKY_DEFENCE = -2;   // one pawn defends it, barely enough
constexpr int16_t KEPT_XRAY = -5;       // even fight with an x-ray still behind the attackers

}  // namespace

int16_t piece_safety(int square, int kind) {
  const int c = color_board[square], e = c ^ 1;
  const int enemy_pawns = pawn_attacks[e][square];
  const int own_pawns = pawn_attacks[c][square];
  int attackers = attack_count(attack_map[e][square]) + enemy_pawns;
  int defenders = attack_count(attack_map[c][square]) + own_pawns;
  const int16_t enemy_word = static_cast<int16_t>(attack_map[e][square]);
  const int xray = xray_info[square];

  // not attacked
  if (attackers == 0) {
    if (xray == 0) return 0;
    return defenders == 0 || kind > xray ? XRAYED : 0;
  }

  // queen: any attack by a pawn or a lesser piece, or outnumbered
  if (kind == QUEEN) {
    if (defenders < attackers || enemy_word > ATK_ROOK || enemy_pawns > 0) return EN_PRISE;
    if (xray == 0) return 0;
    return defenders == 0 || xray <= ROOK ? XRAYED : 0;
  }

  // knight, bishop, rook
  if (defenders == 0 || enemy_pawns > 0) return EN_PRISE;
  if (battery_info[square] != 0) ++defenders;
  bool xray_kept = false;
  if (xray != 0) {
    if (attack_map[e][square] & attack_kind_bit[xray]) {
      if (xray != QUEEN || (attack_map[c][square] & ATK_QUEEN))
        ++attackers;
      else
        xray_kept = true;
    } else {
      xray_kept = true;
    }
  }
  const bool minor_attacker = enemy_word > ATK_BISHOP;  // a bishop or a knight among the attackers
  if (own_pawns == 0) {
    if (defenders < attackers) return EN_PRISE;
    if (defenders == attackers) {
      if (kind >= ROOK && minor_attacker) return EN_PRISE;
      return static_cast<int16_t>(-(phase_weight[game_phase] / 2) + (xray_kept ? KEPT_XRAY : 0));
    }
    return static_cast<int16_t>(-(phase_weight[game_phase] / 4));
  }
  if (own_pawns == 1) {
    if (defenders < attackers) return kind >= ROOK ? EN_PRISE : SHAKY_DEFENCE;
    if (defenders == attackers) return kind >= ROOK && minor_attacker ? EN_PRISE : SHAKY_DEFENCE;
    return 0;
  }
  return 0;
}

int16_t pinned_piece_penalty(int square) {
  const int mark = pin_info[square];
  if (mark == 0) return 0;
  const int c = color_board[square], e = c ^ 1;
  const bool pawn_defended = pawn_attacks[c][square] != 0;
  int behind = mark;  // kind of the man behind
  if (mark >= 8) {
    // skewer: the man behind is no more valuable than the attacker; it
    // costs nothing when that man is safe
    const int q = mark >> 8;
    if (pawn_attacks[c][q] != 0) return 0;
    if (attack_count(attack_map[c][q]) > attack_count(attack_map[e][q])) return 0;
    behind = piece_board[q];
  }
  return static_cast<int16_t>(-(pawn_defended ? pin_weight_defended[behind] : pin_weight_open[behind]));
}
