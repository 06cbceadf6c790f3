// King safety.
#include "eval/king_safety.h"

#include <initializer_list>

#include "board/position.h"
#include "eval/attack_map.h"
#include "eval/bishop.h"
#include "eval/endgame.h"
#include "eval/material.h"
#include "eval/pawn_control.h"
#include "eval/pawn_structure.h"
#include "eval/rook.h"
#include "eval/scores.h"

PER_THREAD uint8_t castling_pending[2];

namespace {

// --- king position and castling ---
constexpr int FEW_ATTACKERS_DANGER = 5;  // danger count without an enemy queen or with one piece
constexpr int LOST_CASTLING = 50;

// --- wing shelter (king side; the queen side mirrors the files) ---
constexpr int BOXED_ROOK_SCORE = 5;      // own rook wedged in the corner beside the king
constexpr int BOXED_ROOK_DANGER = 3;
constexpr int NO_PAWN_BESIDE_KING = 2;   // king on g1 (b1) without the f2 (c2) pawn
constexpr int INTRUDER_ON_F3 = 6;        // enemy pawn or bishop on f3 with g2 open
constexpr int FIANCHETTO_HOLE_ENEMY_BISHOP = 3;
constexpr int FIANCHETTO_HOLE = 2;
constexpr int UNGUARDED_HOLE = 1;        // own bishop elsewhere, hole not guarded
constexpr int OPPOSITE_WINGS = 6;
constexpr int ENGINE_QUEEN_SIDE_STORM = 4;
constexpr int OPEN_STORM_FILE_PER_ROOK = 2;
constexpr int STORM_PAWN_STEP = 4;       // per rank of the enemy front pawn, from the king's side
constexpr int STORM_PAWN_BASE = 28;

// --- king in the centre ---
constexpr int PENDING_F1_OCCUPIED = 2;
constexpr int PENDING_E2_G2_OCCUPIED = 1;
constexpr int PENDING_G1_OCCUPIED = 2;
constexpr int PENDING_QUEEN_SIDE_MAN = 2;
constexpr int PENDING_ENEMY_KING_EAST = 6;
constexpr int PENDING_ENEMY_KING_WING = 15;
constexpr int CENTRE_KING_BASE = 4;
constexpr int CENTRE_PAWN_MOVED = 3;
constexpr int CENTRE_PAWN_GONE = 2;
constexpr int CENTRE_FILE_OPEN = 5;
constexpr int CENTRE_PAWN_ADVANCED = 2;

// --- back rank and seventh rank ---
constexpr int BACK_RANK_PER_HEAVY = 4;
constexpr int BACK_RANK_BASE = 4;
constexpr int ROOKS_ON_SEVENTH = 3;

// --- result ---
constexpr int DANGER_THRESHOLD = 4;

enum : int { FILE_A, FILE_B, FILE_C, FILE_D, FILE_E, FILE_F, FILE_G, FILE_H };

// Square at a file and a rank counted from the colour's side.
inline int own_square(int colour, int file, int rank) {
  return (colour == WHITE ? rank : 7 - rank) * 8 + file;
}
inline bool holds(int square, int kind) { return piece_board[square] == kind; }
inline bool holds(int square, int colour, int kind) {
  return piece_board[square] == kind && color_board[square] == colour;
}
inline bool occupied(int square) { return piece_board[square] != NO_PIECE; }
inline bool has_bishop_on(int colour, int shade) {
  return shade ? dark_bishop[colour] != 0 : light_bishop[colour] != 0;
}

// Danger count of a king on a wing, files f to h, or mirrored by files
// (f <-> c, g <-> b, h <-> a) the queen side; adds the score of a boxed
// rook and of an enemy pawn storm to v.
int wing_danger(int c, bool king_side, int enemy_pieces, int& v) {
  const int e = c ^ 1;
  const auto sq = [c, king_side](int file, int rank) {
    return own_square(c, king_side ? file : 7 - file, rank);
  };
  const auto wing_file = [king_side](int file) { return king_side ? file : 7 - file; };
  const int king = piece_list[c][0];
  int danger = shelter_weakness[c][king_side ? SHELTER_KING_SIDE : SHELTER_QUEEN_SIDE];

  // rook boxed in beside the king
  if (king == sq(FILE_F, 0) || king == sq(FILE_G, 0)) {
    if (holds(sq(FILE_G, 0), ROOK) || holds(sq(FILE_H, 0), ROOK) || holds(sq(FILE_H, 1), ROOK)) {
      v -= BOXED_ROOK_SCORE;
      danger += BOXED_ROOK_DANGER;
    }
    if (king == sq(FILE_G, 0) && !holds(sq(FILE_F, 1), PAWN)) danger += NO_PAWN_BESIDE_KING;
  }

  // enemy pawn or bishop on f3 against f2, with g2 open
  if (king_side) {
    const int f3 = sq(FILE_F, 2);
    if ((holds(f3, e, PAWN) || holds(f3, e, BISHOP)) && holds(sq(FILE_F, 1), PAWN) &&
        !holds(sq(FILE_G, 1), PAWN))
      danger += INTRUDER_ON_F3;
  }

  // hole on g2 (b2): what the bishops of its square colour can do about it
  const int hole = sq(FILE_G, 1);
  if (!holds(hole, PAWN)) {
    const int shade = square_color[hole];
    const bool enemy_bishop = has_bishop_on(e, shade);
    if (!has_bishop_on(c, shade)) {
      danger += enemy_bishop ? FIANCHETTO_HOLE_ENEMY_BISHOP : FIANCHETTO_HOLE;
    } else if (!(attack_map[c][hole] & ATK_BISHOP) && !holds(hole, BISHOP)) {
      danger += UNGUARDED_HOLE;
      if (enemy_bishop) danger += UNGUARDED_HOLE;
    }
  }

  // kings on opposite wings: the enemy's pawn storm and open files
  const int enemy_king_file = file_of(piece_list[e][0]);
  const bool opposite = king_side ? enemy_king_file <= FILE_D : enemy_king_file >= FILE_E;
  if (opposite && enemy_pieces > 2) {
    danger += OPPOSITE_WINGS;
    if (!king_side && engine_side == c) danger += ENGINE_QUEEN_SIDE_STORM;
    for (int file : {wing_file(FILE_G), wing_file(FILE_H)}) {
      if (pawns_on_file[e][file] == 0) {
        danger += OPEN_STORM_FILE_PER_ROOK * piece_type_count[e][ROOK];
      } else if (!(pawn_file_info[e][file] & PF_NO_CONTEST)) {
        const int rank = front_pawn_rank(e, file);
        v += STORM_PAWN_STEP * (c == WHITE ? rank : 7 - rank) - STORM_PAWN_BASE;
      }
    }
  }
  return danger;
}

// King on the d- or e-file that may still castle: the shelter figures grow
// with the men in the way, and v pays for the wing it would go to.
void pending_castling_score(int c, int enemy_pieces, int& v) {
  const int e = c ^ 1;
  const auto sq = [c](int file, int rank) { return own_square(c, file, rank); };
  uint8_t& king_side = shelter_weakness[c][SHELTER_KING_SIDE];
  uint8_t& queen_side = shelter_weakness[c][SHELTER_QUEEN_SIDE];
  const int enemy_king_file = file_of(piece_list[e][0]);

  if (occupied(sq(FILE_F, 0))) king_side += PENDING_F1_OCCUPIED;
  if (occupied(sq(FILE_E, 1)) && occupied(sq(FILE_G, 1))) king_side += PENDING_E2_G2_OCCUPIED;
  if (occupied(sq(FILE_G, 0))) king_side += PENDING_G1_OCCUPIED;
  for (int file : {FILE_D, FILE_C, FILE_B})
    if (occupied(sq(file, 0))) queen_side += PENDING_QUEEN_SIDE_MAN;
  if (enemy_king_file >= FILE_E) queen_side += PENDING_ENEMY_KING_EAST;
  if (enemy_king_file <= FILE_C || enemy_king_file >= FILE_G) v -= PENDING_ENEMY_KING_WING;

  const int p = enemy_pieces - 1;
  // a wing whose rook has moved (or that has none, in Chess960) is out
  const auto rook_moved = [c](int wing) {
    const int rook = castling_rook_square[c][wing];
    return rook == NO_SQUARE || moved_count[rook] != 0;
  };
  if (rook_moved(CASTLE_QUEEN_SIDE))
    v -= p * king_side / 2;
  else if (rook_moved(CASTLE_KING_SIDE))
    v -= p * queen_side / 2;
  else if (queen_side >= king_side)
    v -= p * king_side / 2;
  else
    v -= (p * queen_side) & ~1;
}

// Danger count of a king left in the centre without castling in prospect.
int centre_king_danger(int c, int enemy_pieces) {
  int danger = enemy_pieces + CENTRE_KING_BASE;
  for (int file : {FILE_D, FILE_E}) {
    if (holds(own_square(c, file, 1), PAWN)) continue;
    danger += CENTRE_PAWN_MOVED;
    if (holds(own_square(c, file, 2), c, PAWN)) continue;
    danger += CENTRE_PAWN_GONE;
    danger += pawns_on_file[c][file] == 0 ? CENTRE_FILE_OPEN : CENTRE_PAWN_ADVANCED;
  }
  return danger;
}

// A king on its first rank with no escape square in front of it.
bool boxed_on_back_rank(int c, int king) {
  const int e = c ^ 1;
  const int file = file_of(king);
  for (int f = file - 1; f <= file + 1; ++f) {
    if (f < FILE_A || f > FILE_H) continue;
    const int t = own_square(c, f, 1);
    if (!holds(t, PAWN) && attack_map[e][t] == 0 && pawn_attacks[e][t] == 0) return false;
  }
  return true;
}

}  // namespace

int16_t king_safety_term(int colour) {
  const int c = colour, e = c ^ 1;
  const int king = piece_list[c][0];
  const int king_file = file_of(king);
  const int king_rank = c == WHITE ? rank_of(king) : 7 - rank_of(king);
  const int enemy_pieces = piece_count[e];
  int v = 0;
  int danger = 0;

  castling_pending[c] = 0;
  if (piece_type_count[e][QUEEN] == 0 || enemy_pieces <= 1) {
    v = endgame_king_value(c, king);
    danger = FEW_ATTACKERS_DANGER;
  } else {
    v = king_zone_table[c][king] * (1 - enemy_pieces);
    if (!castled[c] && can_castle[c]) {
      if (castling_right(c, CASTLE_QUEEN_SIDE) || castling_right(c, CASTLE_KING_SIDE))
        castling_pending[c] = 1;
      else
        v -= LOST_CASTLING;
    }
    if (king_file >= FILE_F) {
      danger = wing_danger(c, true, enemy_pieces, v);
    } else if (king_file <= FILE_C) {
      danger = wing_danger(c, false, enemy_pieces, v);
    } else if (castling_pending[c]) {
      pending_castling_score(c, enemy_pieces, v);
    } else {
      danger = centre_king_danger(c, enemy_pieces);
    }
  }

  // back rank
  if (game_phase >= 2 && king_rank == 0 && boxed_on_back_rank(c, king))
    v -= BACK_RANK_PER_HEAVY * (piece_type_count[e][ROOK] + piece_type_count[e][QUEEN]) + BACK_RANK_BASE;

  // enemy rooks on the seventh
  if (rooks_on_seventh[e] > 1 && king_rank <= 2) danger += ROOKS_ON_SEVENTH;

  if (enemy_pieces > 1 && danger > DANGER_THRESHOLD)
    v += (DANGER_THRESHOLD - danger) * (enemy_pieces - 1);
  else
    v -= danger;
  return static_cast<int16_t>(v);
}
