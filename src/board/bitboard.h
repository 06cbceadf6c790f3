// Occupancy bitboards kept beside the mailbox, and the ray masks that find
// the first man on a ray without stepping over the empty squares before it.
// The mailbox stays the position of record; these answer the same questions
// faster for the attack maps, the move walks and the attack tests.
#pragma once
#include <array>
#include <cstdint>

#include "board/position.h"
#include "board/per_thread.h"

using Bitboard = uint64_t;  // bit n stands for square n (a1 = bit 0, h8 = bit 63)

// --- constants: the eight ray directions; the first four lead to higher squares ---
enum : uint8_t { EAST, NORTH, NORTH_WEST, NORTH_EAST, WEST, SOUTH, SOUTH_EAST, SOUTH_WEST };
constexpr int DIRECTION_COUNT = 8;

// --- global tables ---
extern PER_THREAD Bitboard occupancy[3];     // [Color]: squares of its men; [NO_COLOR]: the empty squares
extern PER_THREAD Bitboard kind_squares[7];  // [PieceType]: squares of its men, both colours; [NO_PIECE]: the empty squares
using RayMasks = std::array<std::array<Bitboard, 64>, DIRECTION_COUNT>;
extern const RayMasks ray_mask;                        // [direction][square]: the squares beyond it to the edge
extern const std::array<Bitboard, 64> knight_reach;    // [square]: squares a knight there jumps to
extern const std::array<Bitboard, 64> king_reach;      // [square]: squares a king there steps to
extern const std::array<Bitboard, 64> line_reach;      // [square]: its rank and file, the square excluded
extern const std::array<Bitboard, 64> diagonal_reach;  // [square]: its two diagonals, the square excluded
// [PieceType]: the directions of a bishop, rook or queen in the order of the
// ray tables' rows (rook east, north, west, south; bishop north-west,
// north-east, south-east, south-west; the queen both in turn)
inline constexpr uint8_t slider_directions[8][8] = {
    {},
    {},
    {},
    {NORTH_WEST, NORTH_EAST, SOUTH_EAST, SOUTH_WEST},
    {EAST, NORTH, WEST, SOUTH},
    {EAST, NORTH, WEST, SOUTH, NORTH_WEST, NORTH_EAST, SOUTH_EAST, SOUTH_WEST},
    {},
    {},
};
inline constexpr uint8_t slider_direction_count[8] = {0, 0, 0, 4, 4, 8, 0, 0};  // [PieceType]: entries used above

// --- functions ---
inline Bitboard square_bit(int square) { return Bitboard{1} << square; }

inline int lowest_square(Bitboard squares) { return __builtin_ctzll(squares); }
inline int highest_square(Bitboard squares) { return 63 - __builtin_clzll(squares); }

// Number of squares in the set (a bit count that needs no POPCNT instruction).
inline int count_squares(Bitboard squares) {
  squares -= (squares >> 1) & 0x5555555555555555ULL;
  squares = (squares & 0x3333333333333333ULL) + ((squares >> 2) & 0x3333333333333333ULL);
  squares = (squares + (squares >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((squares * 0x0101010101010101ULL) >> 56);
}

// Squares the colour's pawns attack (those where pawn_attacks is not 0).
inline Bitboard pawn_reach(int colour) {
  constexpr Bitboard not_file_a = ~0x0101010101010101ULL, not_file_h = ~0x8080808080808080ULL;
  const Bitboard pawns = kind_squares[PAWN] & occupancy[colour];
  if (colour == WHITE) return ((pawns & not_file_a) << 7) | ((pawns & not_file_h) << 9);
  return ((pawns & not_file_a) >> 9) | ((pawns & not_file_h) >> 7);
}

// The men of both colours.
inline Bitboard all_men() { return ~occupancy[NO_COLOR]; }

// The square of `men` nearest to the start of a ray in the direction (men
// must lie on the ray); the last square of the board in the direction when
// there are none, whose mask beyond is empty: a1 or h8.
inline int nearest_on_ray(int direction, Bitboard men) {
  return direction < WEST ? lowest_square(men | square_bit(63)) : highest_square(men | square_bit(0));
}

// Squares a slider on the square reaches along the direction: the empty
// ones up to the first man and that man's square.
inline Bitboard ray_reach(int direction, int square, Bitboard men) {
  const Bitboard ray = ray_mask[direction][square];
  return ray ^ ray_mask[direction][nearest_on_ray(direction, ray & men)];
}

// Squares a bishop, rook or queen of the kind on the square attacks.
inline Bitboard slider_reach(int kind, int square, Bitboard men) {
  Bitboard reach = 0;
  for (int i = 0; i < slider_direction_count[kind]; ++i) reach |= ray_reach(slider_directions[kind][i], square, men);
  return reach;
}

// A square's occupant changes from a man of old_colour and old_kind to one
// of new_colour and new_kind (NO_COLOR and NO_PIECE for none); the mailbox
// writer calls it before writing the two boards.
inline void move_occupancy(int square, int old_colour, int old_kind, int new_colour, int new_kind) {
  occupancy[old_colour] ^= square_bit(square);
  occupancy[new_colour] ^= square_bit(square);
  kind_squares[old_kind] ^= square_bit(square);
  kind_squares[new_kind] ^= square_bit(square);
}

// Rebuilds occupancy and kind_squares from the two boards.
void recompute_occupancy();
