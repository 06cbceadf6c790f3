// The mobility walk shared by the knight, bishop, rook and queen terms,
// the per-evaluation scratch of those terms, and small board helpers.
#pragma once
#include <cstdint>

#include "board/bitboard.h"
#include "board/position.h"
#include "board/rays.h"
#include "eval/attack_map.h"
#include "board/per_thread.h"

// --- constants ---
constexpr uint8_t NO_FILE = 0xFF;  // first_rook_file before a rook is found

// Names of the squares the terms test by name.
// clang-format off
namespace sq {
enum : uint8_t {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8,
};
}  // namespace sq
// clang-format on

// --- per-square outputs of the walk ---
extern PER_THREAD uint8_t safe_mobility[64];  // [piece square]: attacked squares that are safe to go to
extern PER_THREAD uint8_t free_mobility[64];  // [piece square]: own men the piece defends

// --- functions ---
// Counts the squares the piece on square attacks in the attack maps (its
// piece_reach: up to the first man of each ray) and fills safe_mobility and
// free_mobility for that square. An enemy man of kind lowest_safe_kind or
// higher is always a safe target; any other square not holding an own man is
// safe when no enemy pawn attacks it and the own pawn and piece attacks on it
// outnumber the enemy piece attacks. Returns the number of squares attacked.
// Inline: it is the hottest part of the piece terms.
inline int mobility_walk(int square, int lowest_safe_kind) {
  const int own = color_board[square], enemy = own ^ 1;
  const uint8_t* own_pawns = pawn_attacks[own];
  const uint8_t* enemy_pawns = pawn_attacks[enemy];
  const uint16_t* own_map = attack_map[own];
  const uint16_t* enemy_map = attack_map[enemy];
  // the own attacks (pawns and pieces, the walking piece among them) outnumber the enemy piece attacks
  const auto is_safe_square = [&](int target) {
    return enemy_pawns[target] == 0 &&
           own_pawns[target] + attack_count(own_map[target]) > attack_count(enemy_map[target]);
  };
  const Bitboard reach = piece_reach[square];
  // an empty square attacked by no enemy man is safe (the piece itself
  // attacks it); only those the enemy pieces attack need the count
  const Bitboard empty = reach & occupancy[NO_COLOR] & ~pawn_reach(enemy);
  int safe = count_squares(empty & ~attacked_squares[enemy]);
  for (Bitboard contested = empty & attacked_squares[enemy]; contested != 0; contested &= contested - 1)
    safe += is_safe_square(lowest_square(contested));
  for (Bitboard targets = reach & occupancy[enemy]; targets != 0; targets &= targets - 1) {
    const int target = lowest_square(targets);
    safe += piece_board[target] >= lowest_safe_kind || is_safe_square(target);
  }
  safe_mobility[square] = static_cast<uint8_t>(safe);
  free_mobility[square] = static_cast<uint8_t>(count_squares(reach & occupancy[own]));
  return count_squares(reach);
}

// Clears the piece terms' per-evaluation scratch: the bishop square-colour
// flags, the first rook files and the seventh-rank rook counts. The driver
// calls it before the piece terms of every full evaluation.
void reset_piece_term_scratch();

// Rank counted from the colour's own side: 0 is its first rank.
inline int rank_from_side(int colour, int square) { return colour == WHITE ? rank_of(square) : 7 - rank_of(square); }

// Entry for square of a board-shaped table written with rank 8 first:
// white reads it as drawn, black with the ranks mirrored.
inline int board_table_value(const int8_t table[64], int colour, int square) {
  return table[colour == WHITE ? square ^ 56 : square];
}

inline bool is_edge_square(int square) {
  const int file = file_of(square), rank = rank_of(square);
  return file == 0 || file == 7 || rank == 0 || rank == 7;
}

inline bool is_corner_square(int square) {
  return square == sq::A1 || square == sq::H1 || square == sq::A8 || square == sq::H8;
}

// True when a pawn of colour stands on square.
inline bool has_pawn(int colour, int square) { return piece_board[square] == PAWN && color_board[square] == colour; }

// Square of the colour's king.
inline int king_square(int colour) { return piece_list[colour][0]; }
