// The TranspositionTable: search results by position, one array per side to move.
#pragma once
#include <cstdint>

constexpr uint8_t TT_EXACT = 1;          // score is exact
constexpr uint8_t TT_LOWER = 2;          // score >= beta
constexpr uint8_t TT_UPPER = 4;          // score <= alpha
constexpr uint8_t TT_THREAT = 0x20;      // passing lost material here
constexpr uint8_t TT_MATE_THREAT = 0x40; // passing got mated here
constexpr int8_t TT_EMPTY_DEPTH = -64;   // depth of an entry that holds nothing

// One entry as the search reads and writes it.
struct TTEntry {
  uint32_t check;  // hash_hi of the stored position, 0 when cleared
  uint16_t move;   // best or refuting move word, 0 for none
  int16_t score;   // mate scores relative to the stored node
  uint8_t flags;   // TT_EXACT / TT_LOWER / TT_UPPER, plus the threat marks
  int8_t depth;    // remaining depth of the storing search, 0 in quiescence
  uint8_t age;     // tt_age of the storing think, 1..250
};

// An entry as the table holds it: three words, each read and written whole,
// without locks, by every search thread. The check is stored XORed with the
// two data words, so that an entry whose words come from two different
// writes (one thread stored while another read) fails the check and is
// treated as a miss instead of lending one position's move or score to
// another.
struct TTSlot {
  uint32_t lock;   // check ^ data1 ^ data2
  uint32_t data1;  // move | score << 16
  uint32_t data2;  // flags | depth << 8 | age << 16
};

struct TranspositionTable {
  TTSlot* entries[2];  // [colour to move][hash_lo & tt_mask]
};

extern uint32_t tt_mask;  // TranspositionTable entries per array minus one
extern TranspositionTable transposition_table;  // both arrays, allocated at start-up

// Allocates both arrays with `entries` entries each (a power of two; the caller
// sets tt_mask to entries - 1). Returns 0, or 5 / 6 when the first / second
// array cannot be had (nothing stays allocated then).
int allocate_tt_tables(uint32_t entries);
// Releases both arrays (each only if allocated).
void free_tt_tables();
// Empties every entry of both arrays: depth -64, check 0, age 1.
void clear_tt_tables();
// Sets the age of every entry of both arrays to 0 (new game in fritz mode).
void reset_tt_ages();

// Per mille of a sample of both arrays holding entries stored by the current think.
int tt_hashfull();

// The entry in the slot of the current position (hash_lo) in side's array.
TTEntry tt_slot(int side);
// The entry at `index` of side's array.
TTEntry tt_entry_at(int side, uint32_t index);
// Writes `entry` as it is into the slot of the current position (tests).
void tt_put(int side, const TTEntry& entry);
// The slot's score as seen from ply p (mate scores made relative to p).
int16_t tt_read_score(const TTEntry& entry, int p);
// Stores at ply p under the replacement rule: skipped when the slot is deeper
// and belongs to this think or to this position.
void tt_store(int side, int depth, int score, uint8_t flags, uint16_t move, int p);
