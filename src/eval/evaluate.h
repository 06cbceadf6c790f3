// The static evaluation: the quick estimate, the lazy exits, the ScoreTable
// cache, and the per-colour accumulators that every evaluation term adds into.
#pragma once
#include <cstdint>
#include "board/movegen.h"  // PLY_SLOTS

// --- constants ---
constexpr uint8_t SCORE_TAG_EMPTY = 0xFF;         // tag of an unused ScoreTable entry
constexpr uint8_t SCORE_TAG_WHITE_LONG = 0x08;    // e1 and a1 never moved from or captured on
constexpr uint8_t SCORE_TAG_WHITE_SHORT = 0x04;   // e1 and h1 likewise
constexpr uint8_t SCORE_TAG_BLACK_LONG = 0x20;    // e8 and a8 likewise
constexpr uint8_t SCORE_TAG_BLACK_SHORT = 0x10;   // e8 and h8 likewise

// --- types ---
// One cached positional score. The tag is the evaluated side ORed with the
// castling bits above; SCORE_TAG_EMPTY marks an unused entry.
struct ScoreEntry {
  uint32_t check;  // hash_hi of the position
  int16_t score;   // positional difference from the evaluated side's view
  uint8_t tag;
};

// --- accumulators: [colour], reset and filled on every evaluate call ---
extern int16_t positional[2];      // centre, development and endgame rules, then the sum of the rest
extern int16_t pawn_score[2];      // pawn structure and pawn-control terms
extern int16_t passer_score[2];    // passed pawns with pieces on the board
extern int16_t safety_score[2];    // piece safety, pins, trapped pieces, en-prise pawns
extern int16_t piece_score[2];     // knight, bishop, rook and queen terms, bishop pair
extern int16_t mobility_score[2];  // piece mobility and pawn space
extern int16_t king_safety[2];     // king tropism and king safety; clamped to 0 or below
extern int16_t material_adjust[2]; // tempo and material balance; added outside the cache
extern int16_t queen_danger[2];    // king danger from the enemy queen; lazy estimate only

// --- per-ply arrays shared with the search: [ply] ---
extern int16_t positional_at_ply[PLY_SLOTS];  // positional part of the latest evaluation at the ply, side to move's view
extern int16_t material_at_ply[PLY_SLOTS];    // total_material difference, evaluated side minus the other
extern int8_t full_eval_ply[PLY_SLOTS];       // ply of the latest full evaluation on the path

// --- the ScoreTable ---
extern bool score_table_enabled;  // false switches the cache off (tests prove it changes no score)

// Allocates the ScoreTable with score_table_size entries (at least 1) and
// clears it; a table allocated before is released first. False when the
// allocation fails (the table is then absent and evaluation works without it).
bool allocate_score_table();
// Releases the ScoreTable, if it is allocated.
void free_score_table();
// Marks every ScoreTable entry empty.
void clear_score_table();
// The tag of the current position evaluated for `side`.
uint8_t score_tag(int side);
// Looks the current position up for `side`: true and *score set on a hit.
bool probe_score_entry(int side, int16_t* score);
// Stores the positional difference `score` of the current position for `side`,
// replacing the entry's contents.
void store_score_entry(int side, int16_t score);

// --- evaluation ---
// The static score of the current position for `side` (positive: side stands
// better). depth > 0 asks for the quick estimate only; alpha and beta bound the
// lazy exits. *exact_out is 1 for a full evaluation, 0 for an estimate.
int16_t evaluate(int8_t side, int8_t depth, int16_t alpha, int16_t beta, uint8_t* exact_out);
// diff of material_adjust + diff of total_material + diff of positional, for `side`.
int16_t full_score(int side);
// diff of positional for `side`.
int16_t positional_diff(int side);
// The game_phase-2 rules of the full evaluation, applied to positional: heavy
// pieces only (halved, then the leader's pawn count), and queen against queen
// and a minor piece without pawns.
void apply_phase_two_rules();
