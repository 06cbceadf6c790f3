// The opening book: the two book files, the candidates the root collects
// from them, the weighted choice among the candidates and the statistics
// shown by the bk command.
//
// book.ind holds 8-byte records (key, record number), sorted by key as
// unsigned numbers; book.dat holds 24-byte records at number * 24. All
// integers are little-endian. The key is hash_hi of the position, which does
// not cover the side to move; the record's side-to-move field does.
#pragma once
#include <cstdint>
#include <cstdio>
#include "board/movegen.h"

// --- constants ---
constexpr int BOOK_INDEX_RECORD_SIZE = 8;
constexpr int BOOK_DATA_RECORD_SIZE = 24;
constexpr int BOOK_MOVES_SIZE = 64;    // candidates kept; further book moves are ignored
constexpr int BOOK_PLY_LIMIT = 60;     // the book is asked while game_ply is below this
constexpr int16_t BOOK_NO_CHECK = -12000;  // check result of a candidate not yet searched

// --- types ---

// One book.dat record, decoded.
struct BookRecord {
  uint32_t key;           // hash_hi of the position
  uint32_t white_wins;
  uint32_t black_wins;
  uint32_t draws;
  uint16_t white_rating;  // average rating of the white players
  uint16_t black_rating;  // average rating of the black players
  uint16_t side_to_move;  // 0 white, 1 black
};

// One root move that leads to a book position.
struct BookMove {
  uint16_t move;             // from * 64 + to
  uint32_t white_wins;
  uint32_t black_wins;
  uint32_t draws;
  uint32_t games;            // the sum of the three
  uint16_t player_rating;    // average rating of the players of the mover's colour
  uint16_t opponent_rating;  // that of their opponents
  uint8_t chosen;            // 1 for the move the random draw picked
  int16_t check;             // search score after the move minus the root score
  uint16_t performance;      // rating the mover's side performed at
  int16_t weight;            // chance of being played, out of the sum of all weights
};

// --- global tables ---
extern const char version_text[];             // shown by the book statistics
extern uint8_t book_enabled;                  // BOOK=ON and both book files readable
extern uint8_t book_allowed;                  // the book may still be asked in this game
extern FILE* book_data_file;                  // book.dat (24-byte position records)
extern FILE* book_index_file;                 // book.ind (8-byte key/record pairs)
extern uint32_t book_index_entries;           // records in book.ind
extern int16_t rating_difference_table[101];  // [score percentage]: rating difference
extern BookMove book_moves[BOOK_MOVES_SIZE + 1];  // [1..book_move_count]: the root's candidates
extern int16_t book_move_count;                   // number of candidates found at this root

// --- record layouts (shared by the probe and the builder) ---
void encode_book_index(uint8_t out[BOOK_INDEX_RECORD_SIZE], uint32_t key, uint32_t number);
void encode_book_record(uint8_t out[BOOK_DATA_RECORD_SIZE], const BookRecord& record);
BookRecord decode_book_record(const uint8_t in[BOOK_DATA_RECORD_SIZE]);

// --- checks of the files when they are opened ---

// At most this many index entries are all read by check_book_files; a longer
// index is checked at evenly spread places.
constexpr uint32_t BOOK_FULL_CHECK_ENTRIES = 1u << 20;
constexpr uint32_t BOOK_CHECKED_PLACES = 4096;
// Checks an opened pair of book files: their lengths whole numbers of
// records, the index sorted by key (every entry of an index of up to
// BOOK_FULL_CHECK_ENTRIES, else at BOOK_CHECKED_PLACES places) and its record
// numbers inside book.dat with their records' keys (at BOOK_CHECKED_PLACES
// places). True with *entries set, or false with the reason (for a message).
bool check_book_files(FILE* data, FILE* index, uint32_t* entries, char* reason, size_t reason_size);

// --- probing and choosing, in the order the root search calls them ---

// Empties the candidate table and the marks of the last root (start of think).
void clear_book_moves();
// True when the book may be asked for the root move just made: game_ply
// (counting that move) below 60, the book allowed and enabled, not analysing
// unless mode is 3 (bk), and within the first two plies or right after a
// book move of either side.
bool book_may_be_asked(int mode);
// With the move from-to of side made: if the position is in the book with
// the other side to move and at least one game, fills candidate k + 1 and
// returns 1; else 0. book_move_count is not changed.
int book_probe(int from, int to, int k, int side);
// Records the check result of candidate book_move_count + 1 and counts it.
void note_book_check(int16_t check);
// One root move, made on the board: asks the book when allowed and, for a
// book position, searches the move to a quiescence-level check. Returns 1
// when the move became a candidate.
int ask_book(MoveEntry& entry, int side, int mode, int16_t root_eval, int horizon);
// Gives every candidate its weight and sorts them by weight, heaviest
// first. Returns the sum of the weights, at least 1.
int32_t weigh_book_moves();
// Marks the first candidate whose running weight sum reaches r (1..total).
void draw_book_move(int32_t r);
// Prints the bk statistics of candidate 1 for side.
void print_book_statistics(int side);
// Once all root moves are asked and at least one candidate exists: weighs
// the candidates, draws one with the clock as seed, and either prints the
// statistics (mode 3, returns 0) or puts the chosen move first in the root
// list, sets abort_search and returns its move word.
int choose_book_move(int side, int mode);
// Marks the game move just made at game_ply as played from the book.
void mark_book_move();
