// Making and unmaking moves, with the game record.
#pragma once
#include <cstdint>
#include "board/move.h"
#include "board/per_thread.h"
#include "board/position.h"

constexpr int GAME_RECORD_SIZE = 449;
// A game that comes within this many records of the end of the record is
// compacted (compact_game_record) down to its last GAME_RECORD_KEPT moves:
// room for the deepest search line and then some.
constexpr int GAME_RECORD_SEARCH_ROOM = 2 * 48 + 8;
// Moves kept by a compaction: the fifty-move rule and repetitions look back
// at most 100 plies (a longer stretch is a draw whatever it holds); the rest
// lets the recent moves be taken back.
constexpr int GAME_RECORD_KEPT = 160;


struct GameRecord {
  uint16_t move;                   // from * 64 + to
  int16_t book_flag;               // 1 once the root played it from the book
  uint8_t captured_piece;          // PieceType taken, 1 for e.p., 0 for none
  uint8_t captured_color;          // its colour, 2 for none, mover's for castling
  uint32_t flags;                  // flags of the MoveEntry made
  int16_t prev_last_irreversible;  // last_irreversible_ply before the move
  uint32_t hash_lo, hash_hi;       // position key before the move
  uint32_t pawn_hash_key;          // pawn key before the move
  uint8_t ep_square;               // e.p. square before the move
};

extern PER_THREAD GameRecord game_record[GAME_RECORD_SIZE];  // [game_ply]: one record per half-move made
extern PER_THREAD int16_t game_ply;                          // half-moves made since new_game
extern PER_THREAD int16_t last_irreversible_ply;             // game_ply of the last capture or pawn move
extern PER_THREAD uint8_t last_to_square;                    // to-square of the last move made, 255 for none
extern PER_THREAD int32_t game_plies_dropped;                // half-moves compacted out of the record: the
                                                             // game's ply is game_plies_dropped + game_ply

// The colour that made the move of a record: the one whose man stands on
// its to-square, or for a castling the one the record names (a Chess960
// castling's to-square is its rook's, which may be empty after it).
inline int mover_of(const GameRecord& record) {
  return (record.flags & FLAG_CASTLE) ? record.captured_color : color_board[record.move & 63];
}

void make_move(int side, const MoveEntry& entry);
void unmake_move(int side, const MoveEntry& entry);
void update_piece_list(int colour, int square, int mode);
void update_pawn_list(int colour, int square, int mode);
int castle(int side, int king_from, int king_to, int mode);
// After make_move of `entry` by colour, whose king was not attacked before
// the move: whether it is attacked now (the answer of in_check, mostly found
// without a walk over the enemy men).
bool king_attacked_after(int colour, const MoveEntry& entry);
// Unmakes the game's last move and gives the turn back to its mover.
void take_back();
// True while another record fits: callers refuse a move when it is false.
inline bool game_record_has_room() { return game_ply + 1 < GAME_RECORD_SIZE; }
// Called between moves of a game (never inside a search): when the record is
// within GAME_RECORD_SEARCH_ROOM of its end, drops all but its last
// GAME_RECORD_KEPT moves, so a game of any length keeps playing with
// repetitions and the fifty-move rule intact. Returns true when it compacted.
bool compact_game_record();
