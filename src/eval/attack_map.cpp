// Attack maps with the pin, x-ray and battery marks found along slider rays.
#include "eval/attack_map.h"

#include <cstring>

#include "board/position.h"
#include "board/rays.h"

uint16_t attack_map[2][64];
int16_t pin_info[64];
int16_t xray_info[64];
uint16_t battery_info[64];
const uint16_t attack_kind_bit[8] = {0, ATK_PAWN, ATK_KNIGHT, ATK_BISHOP, ATK_ROOK, ATK_QUEEN, ATK_KING, 0};

namespace {

// One more attacker of the given kind bit on a map (or battery) word.
inline void add_attack(uint16_t& word, uint16_t bit) {
  word = static_cast<uint16_t>((word + 1) | bit);
}

// King and knight: every square of the walk is attacked (both ray tables give
// the same chain for these two kinds).
void map_leaper(int kind, int from, uint16_t* map) {
  const uint16_t bit = attack_kind_bit[kind];
  for (int s = next_square_blocked[kind][from][from]; s != from; s = next_square_blocked[kind][from][s]) {
    add_attack(map[s], bit);
  }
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
// the marks between that man and the next one behind it.
void map_slider(int colour, int kind, int from, uint16_t* map) {
  const uint16_t bit = attack_kind_bit[kind];
  const uint8_t* empty_row = next_square_empty[kind][from];
  const uint8_t* blocked_row = next_square_blocked[kind][from];
  int s = empty_row[from];
  while (s != from) {
    // attacked up to the first man; past an empty last square of a ray the
    // walk goes straight on into the next ray
    add_attack(map[s], bit);
    if (color_board[s] == NO_COLOR) {
      s = empty_row[s];
      continue;
    }
    const int along = empty_row[s];
    if (ends_slider_ray(colour, kind, from, s) || along == blocked_row[s]) {
      s = blocked_row[s];
      continue;
    }
    // behind the first man: the next man of the ray, if the ray has one
    const int blocker = s;
    s = along;
    for (;;) {
      if (color_board[s] != NO_COLOR) {
        mark_relation(colour, kind, blocker, s);
        s = blocked_row[s];
        break;
      }
      const int next = empty_row[s];
      const bool last_of_ray = next == blocked_row[s];
      s = next;
      if (last_of_ray) break;
    }
  }
}

}  // namespace

void map_king_attacks(int colour, uint16_t* map) {
  std::memset(map, 0, 64 * sizeof map[0]);
  // every mark goes, not only those on the other colour's men: a block clear
  // is cheaper than a walk over the men, and no term reads the mark of an
  // empty square
  std::memset(pin_info, 0, sizeof pin_info);
  std::memset(xray_info, 0, sizeof xray_info);
  std::memset(battery_info, 0, sizeof battery_info);
  map_leaper(KING, piece_list[colour][0], map);
}

void map_piece_attacks(int colour, uint16_t* map) {
  for (int i = 1; i <= piece_count[colour]; ++i) {
    const int from = piece_list[colour][i];
    const int kind = piece_board[from];
    if (kind == KNIGHT) {
      map_leaper(KNIGHT, from, map);
    } else if (kind == BISHOP || kind == ROOK || kind == QUEEN) {
      map_slider(colour, kind, from, map);
    }
  }
}

void map_all_attacks(int side) {
  const int other = side ^ 1;
  map_king_attacks(side, attack_map[side]);
  map_king_attacks(other, attack_map[other]);
  map_piece_attacks(side, attack_map[side]);
  map_piece_attacks(other, attack_map[other]);
}
