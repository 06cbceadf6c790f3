#include "board/attack.h"

#include "board/bitboard.h"
#include "board/rays.h"

namespace {

// How a man on one square reaches another on an empty board.
constexpr uint8_t REACH_KNIGHT = 1;
constexpr uint8_t REACH_DIAGONAL = 2;
constexpr uint8_t REACH_LINE = 4;

// [from][to]: the REACH_ bit of the pair, the square step that leads from
// `from` toward `to` along their line (0 when they share none), and the last
// square of the board on that ray (`from` itself when they share none).
struct LineTables {
  uint8_t reach[64][64];
  int8_t step[64][64];
  uint8_t ray_end[64][64];
};

constexpr int sign(int x) { return (x > 0) - (x < 0); }

constexpr LineTables build_line_tables() {
  LineTables tables{};
  for (int from = 0; from < 64; from++)
    for (int to = 0; to < 64; to++) {
      const int file_gap = (to & 7) - (from & 7), rank_gap = (to >> 3) - (from >> 3);
      const int file_size = file_gap < 0 ? -file_gap : file_gap, rank_size = rank_gap < 0 ? -rank_gap : rank_gap;
      uint8_t reach = 0;
      if (file_size * rank_size == 2) reach = REACH_KNIGHT;
      else if (from != to && file_size == rank_size) reach = REACH_DIAGONAL;
      else if (from != to && (file_size == 0 || rank_size == 0)) reach = REACH_LINE;
      tables.reach[from][to] = reach;
      tables.ray_end[from][to] = static_cast<uint8_t>(from);
      if (reach & (REACH_DIAGONAL | REACH_LINE)) {
        const int file_step = sign(file_gap), rank_step = sign(rank_gap);
        tables.step[from][to] = static_cast<int8_t>(8 * rank_step + file_step);
        int file = to & 7, rank = to >> 3;
        while (file + file_step >= 0 && file + file_step < 8 && rank + rank_step >= 0 && rank + rank_step < 8) {
          file += file_step;
          rank += rank_step;
        }
        tables.ray_end[from][to] = static_cast<uint8_t>(8 * rank + file);
      }
    }
  return tables;
}

constexpr LineTables lines = build_line_tables();

// Walks the slider rows of one ray type outward from the square and reports
// whether the first man met on some ray is one of the two given types of by.
inline bool slider_attacks(int square, int by, int rays, int type_a, int type_b) {
  const uint8_t* empty_row = next_square_empty[rays][square];
  const uint8_t* blocked_row = next_square_blocked[rays][square];
  int u = empty_row[square];
  while (u != square) {
    if (color_board[u] == NO_COLOR) {
      u = empty_row[u];
    } else {
      if (color_board[u] == by && (piece_board[u] == type_a || piece_board[u] == type_b)) return true;
      u = blocked_row[u];
    }
  }
  return false;
}

}  // namespace

int16_t square_attacked(int square, int by) {
  if (slider_attacks(square, by, BISHOP, BISHOP, QUEEN)) return 1;
  if (slider_attacks(square, by, ROOK, ROOK, QUEEN)) return 1;
  const uint8_t* knight_row = next_square_blocked[KNIGHT][square];
  for (int u = knight_row[square]; u != square; u = knight_row[u])
    if (piece_board[u] == KNIGHT && color_board[u] == by) return 1;
  if (pawn_attacks[by][square] != 0) return 1;
  if (distance[square][piece_list[by][0]] == 1) return 1;
  return 0;
}

bool attacked_by_men(int square, int by) {
  if (pawn_attacks[by][square] != 0 || distance[square][piece_list[by][0]] == 1) return true;
  // a knight of `by` a jump away, or a slider of `by` as the first man on a
  // ray from the square: found on the bitboards, which hold the board's men
  // even where a king capture has reordered the list
  const Bitboard enemies = occupancy[by];
  if (knight_reach[square] & kind_squares[KNIGHT] & enemies) return true;
  const Bitboard men = all_men();
  const auto first_on_ray_in = [&](int direction, Bitboard sliders) {
    const Bitboard ray = ray_mask[direction][square];
    return (ray & sliders & square_bit(nearest_on_ray(direction, ray & men))) != 0;
  };
  const Bitboard rooks = (kind_squares[ROOK] | kind_squares[QUEEN]) & enemies & line_reach[square];
  if (rooks != 0 && (first_on_ray_in(EAST, rooks) || first_on_ray_in(NORTH, rooks) ||
                     first_on_ray_in(WEST, rooks) || first_on_ray_in(SOUTH, rooks)))
    return true;
  const Bitboard bishops = (kind_squares[BISHOP] | kind_squares[QUEEN]) & enemies & diagonal_reach[square];
  return bishops != 0 && (first_on_ray_in(NORTH_WEST, bishops) || first_on_ray_in(NORTH_EAST, bishops) ||
                          first_on_ray_in(SOUTH_EAST, bishops) || first_on_ray_in(SOUTH_WEST, bishops));
}

bool attacked_through(int square, int through, int by) {
  const int reach = lines.reach[square][through];
  if (!(reach & (REACH_DIAGONAL | REACH_LINE))) return false;
  const int step = lines.step[square][through];
  const int end = lines.ray_end[square][through];
  int u = square + step;
  while (u != end && color_board[u] == NO_COLOR) u += step;
  if (color_board[u] != by) return false;
  const int kind = piece_board[u];
  return kind == QUEEN || kind == (reach == REACH_DIAGONAL ? BISHOP : ROOK);
}

bool in_check(int colour) { return attacked_by_men(piece_list[colour][0], colour ^ 1); }
