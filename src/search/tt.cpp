/*
 * Keeps search results in two arrays, one per side to move, picked by the low bits of hash_lo and
 * told apart by hash_hi. Slots are read through decode and written through encode, so threads
 * share them without locks. After allocation the entries are undefined until clear_tt_tables has
 * run. tt_store shifts mate scores by the ply and tt_read_score shifts them back.
 */
#include "search/tt.h"

#include <cstdlib>

#include "board/position.h"
#include "search/root.h"
#include "search/search.h"

uint32_t tt_mask;
TranspositionTable transposition_table;

namespace {
uint32_t allocated_entries;       // entries per array, 0 when not allocated
constexpr uint32_t HASHFULL_SAMPLE = 500;  // entries looked at in each array

// Every thread reads and writes the words of a slot whole (relaxed atomic
// loads and stores: plain moves on the machine, no tearing within a word).
inline uint32_t load_word(const uint32_t& word) { return __atomic_load_n(&word, __ATOMIC_RELAXED); }
inline void store_word(uint32_t& word, uint32_t value) { __atomic_store_n(&word, value, __ATOMIC_RELAXED); }

TTEntry decode(const TTSlot& slot) {
  const uint32_t data1 = load_word(slot.data1);
  const uint32_t data2 = load_word(slot.data2);
  const uint32_t lock = load_word(slot.lock);
  TTEntry e;
  // Undoes the XOR of encode; comparing the result with hash_hi is left to the caller.
  e.check = lock ^ data1 ^ data2;
  e.move = static_cast<uint16_t>(data1);
  e.score = static_cast<int16_t>(data1 >> 16);
  e.flags = static_cast<uint8_t>(data2);
  e.depth = static_cast<int8_t>(data2 >> 8);
  e.age = static_cast<uint8_t>(data2 >> 16);
  return e;
}

void encode(TTSlot& slot, const TTEntry& e) {
  // The cast to uint16_t keeps a negative score from spreading its sign bits over the neighbouring
  // fields: -1 becomes 0xFFFF0000. Depth needs the same below: -64 with age 1 and no flags gives
  // 0x1C000.
  const uint32_t data1 = uint32_t{e.move} | uint32_t{static_cast<uint16_t>(e.score)} << 16;
  const uint32_t data2 = uint32_t{e.flags} | uint32_t{static_cast<uint8_t>(e.depth)} << 8 | uint32_t{e.age} << 16;
  store_word(slot.data1, data1);
  store_word(slot.data2, data2);
  store_word(slot.lock, e.check ^ data1 ^ data2);
}

inline TTSlot& current_slot(int side) { return transposition_table.entries[side][hash_lo & tt_mask]; }
}  // namespace

int allocate_tt_tables(uint32_t entries) {
  free_tt_tables();
  transposition_table.entries[0] = static_cast<TTSlot*>(std::malloc(sizeof(TTSlot) * entries));
  if (!transposition_table.entries[0]) return 5;
  transposition_table.entries[1] = static_cast<TTSlot*>(std::malloc(sizeof(TTSlot) * entries));
  if (!transposition_table.entries[1]) {
    free_tt_tables();
    return 6;
  }
  // Set only once both arrays exist, since the loops below use it as their bound for either one.
  allocated_entries = entries;
  return 0;
}

void free_tt_tables() {
  for (auto*& array : transposition_table.entries) {
    std::free(array);
    array = nullptr;
  }
  allocated_entries = 0;
}

void clear_tt_tables() {
  const TTEntry empty{0, 0, 0, 0, TT_EMPTY_DEPTH, 1};
  for (TTSlot* array : transposition_table.entries)
    if (array)
      for (uint32_t i = 0; i < allocated_entries; ++i) encode(array[i], empty);
}

void reset_tt_ages() {
  for (TTSlot* array : transposition_table.entries)
    if (array)
      for (uint32_t i = 0; i < allocated_entries; ++i) {
        TTEntry e = decode(array[i]);
        // With age 0 a deep entry of another position no longer blocks tt_store once tt_age is 1
        // or more.
        e.age = 0;
        encode(array[i], e);
      }
}

int tt_hashfull() {
  const uint32_t sample = std::min(HASHFULL_SAMPLE, allocated_entries);
  if (sample == 0) return 0;
  uint32_t used = 0;
  for (const TTSlot* array : transposition_table.entries)
    for (uint32_t i = 0; i < sample; ++i) {
      const TTEntry e = decode(array[i]);
      // The depth test is needed because cleared entries carry age 1, which can equal tt_age.
      if (e.depth != TT_EMPTY_DEPTH && e.age == tt_age) ++used;
    }
  // Scales small tables too: 256 entries per array with 128 used give 128000 / 512 = 250.
  return static_cast<int>(used * 1000 / (2 * sample));
}

TTEntry tt_slot(int side) { return decode(current_slot(side)); }

TTEntry tt_entry_at(int side, uint32_t index) { return decode(transposition_table.entries[side][index]); }

void tt_put(int side, const TTEntry& entry) { encode(current_slot(side), entry); }

int16_t tt_read_score(const TTEntry& entry, int p) {
  if (entry.score > MATE_BOUND) return static_cast<int16_t>(entry.score - p);
  if (entry.score < -MATE_BOUND) return static_cast<int16_t>(entry.score + p);
  return entry.score;
}

void tt_store(int side, int depth, int score, uint8_t flags, uint16_t move, int p) {
  TTSlot& slot = current_slot(side);
  const TTEntry old = decode(slot);
  // A slot at depth 8 refuses a store at depth 5 under this rule, while an equal depth overwrites.
  if (old.depth > depth && (old.age >= tt_age || old.check == hash_hi)) return;
  // A mate score stored at ply 3 grows by 3; read at ply 5 it loses 5, so it ends 2 lower, the
  // mate being 2 plies further from the root.
  if (score > MATE_BOUND) score += p;
  else if (score < -MATE_BOUND) score -= p;
  encode(slot, TTEntry{hash_hi, move, static_cast<int16_t>(score), flags, static_cast<int8_t>(depth), tt_age});
}
