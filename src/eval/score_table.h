// The ScoreTable: positional scores of evaluated positions, by position key.
#pragma once
#include <cstdint>

// --- constants ---
constexpr uint8_t SCORE_TAG_EMPTY = 0xFF;         // tag of an unused ScoreTable entry
constexpr uint8_t SCORE_TAG_WHITE_LONG = 0x08;    // e1 and a1 never moved from or captured on
constexpr uint8_t SCORE_TAG_WHITE_SHORT = 0x04;   // e1 and h1 likewise
constexpr uint8_t SCORE_TAG_BLACK_LONG = 0x20;    // e8 and a8 likewise
constexpr uint8_t SCORE_TAG_BLACK_SHORT = 0x10;   // e8 and h8 likewise

// --- types ---
// One cached positional score, in one 64-bit word that every search thread
// reads and writes whole (so a thread never sees half of another's entry):
//   bits 0-31   hash_hi of the position
//   bits 32-47  the positional difference from the evaluated side's view
//   bits 48-55  the tag: the evaluated side ORed with the castling bits above;
//               SCORE_TAG_EMPTY marks an unused entry
using ScoreEntry = uint64_t;

extern uint32_t score_table_size;  // ScoreTable entries
extern bool score_table_enabled;   // false switches the cache off (tests prove it changes no score)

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
