/*
 * Builds the fixed ray, leaper and slider reach tables from short lists of file and rank steps,
 * and holds the sets of men that recompute_occupancy fills from color_board and piece_board. The
 * rays of four directions joined give line_reach and diagonal_reach. The tables stay constant,
 * while the sets have to follow the two boards.
 */
#include "board/bitboard.h"

PER_THREAD Bitboard occupancy[3];
PER_THREAD Bitboard kind_squares[7];

namespace {

struct Step {
  int file_delta, rank_delta;
};

// [direction]: the step of one square, in the order of the direction names.
constexpr Step direction_steps[DIRECTION_COUNT] = {{1, 0},  {0, 1},  {-1, 1}, {1, 1},
                                                   {-1, 0}, {0, -1}, {1, -1}, {-1, -1}};

// The eight jumps of a knight.
constexpr Step knight_jumps[8] = {{-2, 1}, {2, -1}, {2, 1}, {-2, -1}, {-1, 2}, {1, -2}, {1, 2}, {-1, -2}};

constexpr bool on_board(int file, int rank) { return file >= 0 && file < 8 && rank >= 0 && rank < 8; }

constexpr RayMasks build_ray_masks() {
  RayMasks masks{};
  for (int direction = 0; direction < DIRECTION_COUNT; direction++)
    for (int square = 0; square < 64; square++) {
      const Step step = direction_steps[direction];
      Bitboard mask = 0;
      // The walk starts one step away, so a square is not in its own mask: north-east from a1
      // gives b2 to h8, and from h8 nothing.
      for (int file = (square & 7) + step.file_delta, rank = (square >> 3) + step.rank_delta; on_board(file, rank);
           file += step.file_delta, rank += step.rank_delta)
        mask |= Bitboard{1} << (rank * 8 + file);
      masks[direction][square] = mask;
    }
  return masks;
}

// The squares one step or jump of the list away from each square.
constexpr std::array<Bitboard, 64> build_leaper_reach(const Step (&jumps)[8]) {
  std::array<Bitboard, 64> reach{};
  for (int square = 0; square < 64; square++)
    for (const Step jump : jumps) {
      const int file = (square & 7) + jump.file_delta, rank = (square >> 3) + jump.rank_delta;
      // File and rank are tested apart so that no jump wraps: (1, 2) from h1 gives file 8 and is
      // dropped, though 2 * 8 + 8 = 24 would be a4.
      if (on_board(file, rank)) reach[square] |= Bitboard{1} << (rank * 8 + file);
    }
  return reach;
}

}  // namespace

const RayMasks ray_mask = build_ray_masks();
const std::array<Bitboard, 64> knight_reach = build_leaper_reach(knight_jumps);
const std::array<Bitboard, 64> king_reach = build_leaper_reach(direction_steps);

namespace {

constexpr std::array<Bitboard, 64> build_rays_reach(const uint8_t (&directions)[4]) {
  std::array<Bitboard, 64> reach{};
  for (int square = 0; square < 64; square++)
    for (const int direction : directions) reach[square] |= ray_mask[direction][square];
  return reach;
}

constexpr uint8_t line_directions[4] = {EAST, NORTH, WEST, SOUTH};
constexpr uint8_t diagonal_directions[4] = {NORTH_WEST, NORTH_EAST, SOUTH_EAST, SOUTH_WEST};

}  // namespace

// Must stay below ray_mask, which build_rays_reach reads: objects of one file are initialised in
// order of definition.
const std::array<Bitboard, 64> line_reach = build_rays_reach(line_directions);
const std::array<Bitboard, 64> diagonal_reach = build_rays_reach(diagonal_directions);
void recompute_occupancy() {
  // Cleared first because the loop only adds bits; empty squares land under NO_COLOR and NO_PIECE.
  occupancy[WHITE] = occupancy[BLACK] = occupancy[NO_COLOR] = 0;
  for (Bitboard& squares : kind_squares) squares = 0;
  for (int square = 0; square < 64; square++) {
    occupancy[color_board[square]] |= square_bit(square);
    kind_squares[piece_board[square]] |= square_bit(square);
  }
}
