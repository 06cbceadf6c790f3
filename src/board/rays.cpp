/*
 * Builds the chains that turn the movement of men into table lookups. For pieces, a walk starts at
 * from, follows next_square_empty over empty squares and takes next_square_blocked on meeting a
 * man; it is over when the chain returns to from. For pawns the two tables are separate chains,
 * one of forward steps and one of captures. init_ray_tables must succeed before either table is
 * read.
 */
#include "board/rays.h"

#include <cassert>
#include <cstdlib>
#include <new>

#include "board/position.h"

uint8_t (*next_square_empty)[64][64];
uint8_t (*next_square_blocked)[64][64];
int16_t distance[64][64];
int16_t taxi_distance[64][64];
// Only pawns move differently by colour, so the rows differ in entry 1 alone.
const uint8_t ray_type[2][8] = {
    {0, 1, 2, 3, 4, 5, 6, 0},
    {0, BLACK_PAWN_RAYS, 2, 3, 4, 5, 6, 0},
};

namespace {

struct Direction {
  int8_t file_delta, rank_delta;
};

struct RayShape {
  int direction_count;
  Direction directions[8];
  int max_steps;
};

// Per ray type, the directions in the order generation visits them.
const RayShape ray_shapes[8] = {
    {0, {}, 0},
    {3, {{0, 1}, {-1, 1}, {1, 1}}, 2},                                                 // white pawn
    {8, {{-2, 1}, {2, -1}, {2, 1}, {-2, -1}, {-1, 2}, {1, -2}, {1, 2}, {-1, -2}}, 1},  // knight
    {4, {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}, 7},                                      // bishop
    {4, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, 7},                                        // rook
    {8, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}}, 7},    // queen
    {8, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}}, 1},    // king
    {3, {{0, -1}, {1, -1}, {-1, -1}}, 2},                                              // black pawn
};

// The squares reached along one direction, nearest first.
struct RayList {
  int length;
  uint8_t squares[7];
};

RayList walk_direction(int type, int from, int direction) {
  RayList list{0, {}};
  const Direction d = ray_shapes[type].directions[direction];
  const bool pawn = type == 1 || type == BLACK_PAWN_RAYS;
  int steps = ray_shapes[type].max_steps;
  if (pawn) {
    const int home_rank = type == 1 ? 1 : 6;
    // Only the forward direction may take two steps, and only from the pawn's home rank; captures
    // stay at one.
    steps = direction == 0 && rank_of(from) == home_rank ? 2 : 1;
  }
  int file = file_of(from), rank = rank_of(from);
  for (int step = 0; step < steps && list.length < 7; step++) {
    file += d.file_delta;
    rank += d.rank_delta;
    // File and rank are stepped separately so that leaving the board sideways is noticed; a bare
    // square offset would wrap to the next rank.
    if (file < 0 || file > 7 || rank < 0 || rank > 7) break;
    list.squares[list.length++] = static_cast<uint8_t>(rank * 8 + file);
  }
  return list;
}

void build_rows(int type, int from) {
  uint8_t* empty_row = next_square_empty[type][from];
  uint8_t* blocked_row = next_square_blocked[type][from];
  const int direction_count = ray_shapes[type].direction_count;
  RayList lists[8] = {};
  int order[8], used = 0;
  for (int d = 0; d < direction_count; d++) {
    lists[d] = walk_direction(type, from, d);
    // Directions that leave the board at once are dropped, so each ray links to the next one that
    // has squares.
    if (lists[d].length > 0) order[used++] = d;
  }

  if (type == 1 || type == BLACK_PAWN_RAYS) {
    // Forward steps on the empty row, captures on the blocked row; the
    // forward direction is always the first of the table.
    int previous = from;
    for (int i = 0; i < lists[0].length; i++) {
      empty_row[previous] = lists[0].squares[i];
      previous = lists[0].squares[i];
    }
    previous = from;
    for (int d = 1; d < direction_count; d++) {
      if (lists[d].length == 0) continue;
      // Captures are chained to each other: a white pawn on e4 (28) goes to d5 (35), then f5 (37),
      // and the prefilled entry of 37 leads back to 28.
      blocked_row[previous] = lists[d].squares[0];
      previous = lists[d].squares[0];
    }
    return;
  }

  if (used == 0) return;
  blocked_row[from] = lists[order[0]].squares[0];
  int previous = from;
  for (int k = 0; k < used; k++) {
    const RayList& list = lists[order[k]];
    // The last ray leads back to from, which ends the walk. For a rook on a1 (0), a man on d1 (3)
    // sends it to a2 (8), and any man on the a-file sends it to 0.
    const uint8_t next_ray_start = k + 1 < used ? lists[order[k + 1]].squares[0] : static_cast<uint8_t>(from);
    for (int i = 0; i < list.length; i++) {
      empty_row[previous] = list.squares[i];
      // previous carries over between rays, so the end of one ray links to the start of the next
      // on the empty row too: h1 (7) leads to a2 (8).
      previous = list.squares[i];
      blocked_row[list.squares[i]] = next_ray_start;
    }
  }
  empty_row[previous] = static_cast<uint8_t>(from);
}

}  // namespace

bool init_ray_tables() {
  next_square_empty = new (std::nothrow) uint8_t[8][64][64];
  next_square_blocked = new (std::nothrow) uint8_t[8][64][64];
  if (!next_square_empty || !next_square_blocked) {
    // One of the two allocations may have succeeded; deleting the null one does nothing.
    free_ray_tables();
    return false;
  }
  // Filling with from makes every entry an end mark, so build_rows writes only real links, and row
  // 0 or a man without moves ends at once. It has to come before the rows are built.
  for (int type = 0; type < 8; type++)
    for (int from = 0; from < 64; from++)
      for (int square = 0; square < 64; square++)
        next_square_empty[type][from][square] = next_square_blocked[type][from][square] = from;
  for (int type = 1; type < 8; type++)
    for (int from = 0; from < 64; from++) build_rows(type, from);

  for (int a = 0; a < 64; a++)
    for (int b = 0; b < 64; b++) {
      const int file_gap = std::abs(file_of(a) - file_of(b)), rank_gap = std::abs(rank_of(a) - rank_of(b));
      // From a1 to h4 the gaps are 7 and 3, so distance is 7 and taxi_distance is 10.
      distance[a][b] = file_gap > rank_gap ? file_gap : rank_gap;
      taxi_distance[a][b] = file_gap + rank_gap;
    }
  return true;
}

void free_ray_tables() {
  delete[] next_square_empty;
  delete[] next_square_blocked;
  // Null pointers make a second call harmless.
  next_square_empty = nullptr;
  next_square_blocked = nullptr;
}
