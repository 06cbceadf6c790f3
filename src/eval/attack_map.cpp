// Attack maps with the pin, x-ray and battery marks found along slider rays.
#include "eval/attack_map.h"

#include <cstring>

#include "board/bitboard.h"
#include "board/position.h"
#include "board/rays.h"

PER_THREAD uint16_t attack_map[2][64];
PER_THREAD int16_t pin_info[64];
PER_THREAD int16_t xray_info[64];
PER_THREAD uint16_t battery_info[64];
PER_THREAD Bitboard piece_reach[64];
PER_THREAD Bitboard attacked_squares[2];
const uint16_t attack_kind_bit[8] = {0, ATK_PAWN, ATK_KNIGHT, ATK_BISHOP, ATK_ROOK, ATK_QUEEN, ATK_KING, 0};

namespace {

// One more attacker of the given kind bit on a map (or battery) word.
inline void add_attack(uint16_t& word, uint16_t bit) {
  word = static_cast<uint16_t>((word + 1) | bit);
}

// One more attacker of the kind on every square of the set.
void add_attacks(Bitboard squares, uint16_t bit, uint16_t* map) {
  for (; squares != 0; squares &= squares - 1) add_attack(map[lowest_square(squares)], bit);
}

// A first man met by a slider that ends the ray: no pin, x-ray or battery can
// be seen through it.
bool ends_slider_ray(int colour, int kind, int from, int s) {
  const int man = piece_board[s];
  if (color_board[s] == colour) return man == PAWN;
  if (man == PAWN) return file_of(s) == file_of(from);
  if (man == kind) return true;
  if (kind == QUEEN) {
    const bool in_line = file_of(s) == file_of(from) || rank_of(s) == rank_of(from);
    if (man == ROOK && in_line) return true;
    if (man == BISHOP && !in_line) return true;
  }
  return false;
}

// The relation between the first man P met on a ray and the man on s behind it.
void mark_relation(int colour, int kind, int blocker, int s) {
  const int behind = piece_board[s];
  const bool behind_is_own = color_board[s] == colour;
  const bool blocker_is_own = color_board[blocker] == colour;
  if (!behind_is_own && !blocker_is_own) {
    // pin (to a more valuable man) or skewer (the man behind is not above the attacker)
    if (kind < behind) {
      if (pin_info[blocker] < behind) pin_info[blocker] = static_cast<int16_t>(behind);
    } else if (behind > pin_info[blocker]) {
      pin_info[blocker] = static_cast<int16_t>(s * 256 + kind);
    }
  } else if (!behind_is_own && blocker_is_own) {
    // discovered attack on s once the own piece on the blocker square moves
    if (behind > kind && piece_board[blocker] != PAWN && xray_info[s] < kind) {
      xray_info[s] = static_cast<int16_t>(kind);
    }
  } else if (behind_is_own && blocker_is_own) {
    // battery: the slider backs up the own slider in front of it
    const int front = piece_board[blocker];
    const bool battery = (front == QUEEN && (kind == ROOK || kind == BISHOP)) ||
                         (front == ROOK && (kind == ROOK || kind == QUEEN)) ||
                         (front == BISHOP && kind == QUEEN);
    if (battery) add_attack(battery_info[s], attack_kind_bit[kind]);
  }
}

// Bishop, rook or queen: direct attacks up to the first man of each ray, and
// the marks between that man and the next one behind it. One instance per
// kind, so that each direction's nearest-man search is fixed at compile time.
template <int Kind>
void map_slider(int colour, int from, uint16_t* map) {
  constexpr int kind = Kind;
  const Bitboard men = all_men();
  Bitboard reach = 0;
  for (int i = 0; i < slider_direction_count[kind]; ++i) {
    const int direction = slider_directions[kind][i];
    const Bitboard ray = ray_mask[direction][from];
    const int first = nearest_on_ray(direction, ray & men);
    reach |= ray ^ ray_mask[direction][first];
    // behind the first man: the next man of the ray, if the ray has two (an
    // empty ray's search ends on a corner, which has nothing beyond it)
    const Bitboard behind = ray_mask[direction][first] & men;
    if (behind != 0 && !ends_slider_ray(colour, kind, from, first))
      mark_relation(colour, kind, first, nearest_on_ray(direction, behind));
  }
  piece_reach[from] = reach;
  attacked_squares[colour] |= reach;
  add_attacks(reach, attack_kind_bit[kind], map);
}

}  // namespace

void map_king_attacks(int colour, uint16_t* map) {
  std::memset(map, 0, 64 * sizeof map[0]);
  const int king = piece_list[colour][0];
  for (int s = next_square_blocked[KING][king][king]; s != king; s = next_square_blocked[KING][king][s]) {
    add_attack(map[s], ATK_KING);
  }
  attacked_squares[colour] = king_reach[king];
}

void map_piece_attacks(int colour, uint16_t* map) {
  for (int i = 1; i <= piece_count[colour]; ++i) {
    const int from = piece_list[colour][i];
    const int kind = piece_board[from];
    if (kind == KNIGHT) {
      piece_reach[from] = knight_reach[from];
      attacked_squares[colour] |= knight_reach[from];
      add_attacks(knight_reach[from], ATK_KNIGHT, map);
    } else if (kind == BISHOP) {
      map_slider<BISHOP>(colour, from, map);
    } else if (kind == ROOK) {
      map_slider<ROOK>(colour, from, map);
    } else if (kind == QUEEN) {
      map_slider<QUEEN>(colour, from, map);
    }
  }
}

void map_all_attacks(int side) {
  const int other = side ^ 1;
  // every mark goes, not only those on the men: a block clear is cheaper
  // than a walk over the men, and no term reads the mark of an empty square
  std::memset(pin_info, 0, sizeof pin_info);
  std::memset(xray_info, 0, sizeof xray_info);
  std::memset(battery_info, 0, sizeof battery_info);
  map_king_attacks(side, attack_map[side]);
  map_king_attacks(other, attack_map[other]);
  map_piece_attacks(side, attack_map[side]);
  map_piece_attacks(other, attack_map[other]);
}
