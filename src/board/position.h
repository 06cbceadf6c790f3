// The single position: two boards, the lists and counts derived from them,
// and the Zobrist keys.
#pragma once
#include <cstdint>
#include <vector>
#include "board/per_thread.h"

using Square = uint8_t;     // 0..63, a1 = 0, h8 = 63
using Color = uint8_t;      // 0 white, 1 black, 2 empty (color_board only)
using PieceType = uint8_t;  // 0 none .. 6 king

enum : uint8_t { WHITE = 0, BLACK = 1, NO_COLOR = 2 };
enum : uint8_t { NO_PIECE = 0, PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6 };

constexpr uint8_t OFF_BOARD = 64;   // "no square" in the pawn-attack tables
constexpr uint8_t NO_SQUARE = 255;  // "no square" in ep_square and last_to_square

inline int file_of(int square) { return square & 7; }
inline int rank_of(int square) { return square >> 3; }

struct ZobristKey {
  uint32_t lo;  // index word
  uint32_t hi;  // check word (also keys the pawn hash and the book)
};

// --- BoardState ---
extern PER_THREAD uint8_t piece_board[64];              // PieceType on each square, 0 when empty
extern PER_THREAD uint8_t color_board[64];              // Color on each square, 2 when empty
extern PER_THREAD uint8_t piece_list[2][64];            // [colour][index]: non-pawn men, king at 0
extern PER_THREAD int8_t piece_count[2];                // highest used index of piece_list
extern PER_THREAD uint8_t pawn_list[2][64];             // [colour][1..pawn_count]: pawn squares
extern PER_THREAD int8_t pawn_count[2];                 // number of pawns of the colour
extern PER_THREAD uint8_t piece_index_board[64];        // list index of the man on a square
extern PER_THREAD int16_t total_material[2];            // piece values of all men, pawns included
extern PER_THREAD int16_t piece_material[2];            // piece values of the non-pawn men
extern PER_THREAD uint8_t piece_type_count[2][8];       // [colour][PieceType], entries 1..5 kept
extern PER_THREAD uint8_t pawns_on_file[2][8];          // [colour][file]: pawn count
extern PER_THREAD uint8_t pawn_rank_sum[2][8];          // [colour][file]: sum of the pawns' ranks
extern PER_THREAD uint8_t pawn_attacks[2][65];          // [colour][square]: attacking pawns; 64 = off board
extern PER_THREAD uint32_t hash_lo, hash_hi;            // position key (men only)
extern PER_THREAD uint32_t pawn_hash_key;               // key over the pawns (hi words)
extern PER_THREAD uint8_t ep_square;                    // square passed by a double step, else 255
extern PER_THREAD int16_t moved_count[64];              // moves away from / captures on each square
extern PER_THREAD int16_t castled[2];                   // 1 once the colour has castled

// --- kept beside the position ---
extern PER_THREAD uint8_t side_to_move;                 // the colour to move in the game
extern int16_t piece_value[7];               // by PieceType; none and king 0
extern int16_t pawn_value, knight_value, bishop_value, rook_value, queen_value;
extern ZobristKey zobrist_keys[2 * 7 * 64];  // [(colour * 7 + type) * 64 + square]

// --- castling ---
// Chess960 castling: a right names any rook of the home rank, and a castling
// move's to-square is its rook's square (the king takes its own rook). Off,
// castling is the standard game's, the king's two-square step (e1g1).
extern bool chess960;
// The squares castling starts from: the king's per colour, the rook's per
// colour and wing (CASTLE_QUEEN_SIDE, CASTLE_KING_SIDE). Without Chess960
// they are e1, a1, h1 and e8, a8, h8; with it, a wing without a right has
// NO_SQUARE. A right lasts while moved_count is 0 on both squares.
extern uint8_t castling_king_square[2];
extern uint8_t castling_rook_square[2][2];
enum : uint8_t { CASTLE_QUEEN_SIDE = 0, CASTLE_KING_SIDE = 1 };

// --- constant tables ---
extern const uint8_t king_home[2];           // e1, e8
extern uint8_t pawn_capture_9[2][64];        // [colour][square]: a pawn's first capture target, 64 when none
extern uint8_t pawn_capture_7[2][64];        // [colour][square]: its second capture target, 64 when none

// Whether the colour may still castle on the wing some day: its king and
// that rook have not moved (the squares between and attacks aside).
inline bool castling_right(int colour, int wing) {
  const int rook = castling_rook_square[colour][wing];
  return rook != NO_SQUARE && moved_count[castling_king_square[colour]] == 0 && moved_count[rook] == 0;
}

inline const ZobristKey& zobrist(int colour, int type, int square) {
  return zobrist_keys[(colour * 7 + type) * 64 + square];
}

// Generates the Zobrist keys and the pawn-capture tables; once, at start-up.
void init_position_tables();
// Installs the initial position with an empty game record.
void reset_board();
// The castling squares of the standard game (e1, a1, h1; e8, a8, h8).
void set_standard_castling_squares();
// Switches Chess960 castling on or off. The position stays; a right the new
// rules cannot name (off: one with the king or rook away from e1, a1, h1) is
// dropped, so that what the generator sees is always valid.
void set_chess960(bool on);
// Rebuilds every derived field from piece_board and color_board.
void recompute_position();
// The standard initial arrangement on the two boards only.
void set_initial_boards();
// The whole position as setting one up writes it (the boards, lists, counts,
// keys, rights, side to move and game ply), to be put back by restore_position.
std::vector<char> save_position();
void restore_position(const std::vector<char>& saved);
// Debug check: the incrementally kept fields equal a full recompute.
bool position_is_consistent();
