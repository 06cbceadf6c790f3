#include "search/tt.h"

#include <algorithm>
#include <cstdlib>

#include "board/position.h"
#include "search/root.h"
#include "search/search.h"

uint32_t tt_mask;
TranspositionTable transposition_table;

namespace {
uint32_t allocated_entries;       // entries per array, 0 when not allocated
constexpr uint32_t HASHFULL_SAMPLE = 500;  // entries looked at in each array
}  // namespace

int allocate_tt_tables(uint32_t entries) {
  free_tt_tables();
  transposition_table.entries[0] = static_cast<TTEntry*>(std::malloc(sizeof(TTEntry) * entries));
  if (!transposition_table.entries[0]) return 5;
  transposition_table.entries[1] = static_cast<TTEntry*>(std::malloc(sizeof(TTEntry) * entries));
  if (!transposition_table.entries[1]) {
    free_tt_tables();
    return 6;
  }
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
  for (TTEntry* array : transposition_table.entries)
    if (array) std::fill(array, array + allocated_entries, TTEntry{0, 0, 0, 0, TT_EMPTY_DEPTH, 1});
}

void reset_tt_ages() {
  for (TTEntry* array : transposition_table.entries)
    if (array)
      for (uint32_t i = 0; i < allocated_entries; ++i) array[i].age = 0;
}

int tt_hashfull() {
  const uint32_t sample = std::min(HASHFULL_SAMPLE, allocated_entries);
  if (sample == 0) return 0;
  uint32_t used = 0;
  for (const TTEntry* array : transposition_table.entries)
    for (uint32_t i = 0; i < sample; ++i)
      if (array[i].depth != TT_EMPTY_DEPTH && array[i].age == tt_age) ++used;
  return static_cast<int>(used * 1000 / (2 * sample));
}

TTEntry& tt_slot(int side) { return transposition_table.entries[side][hash_lo & tt_mask]; }

int16_t tt_read_score(const TTEntry& entry, int p) {
  if (entry.score > MATE_BOUND) return static_cast<int16_t>(entry.score - p);
  if (entry.score < -MATE_BOUND) return static_cast<int16_t>(entry.score + p);
  return entry.score;
}

void tt_store(int side, int depth, int score, uint8_t flags, uint16_t move, int p) {
  TTEntry& e = tt_slot(side);
  if (e.depth > depth && (e.age >= tt_age || e.check == hash_hi)) return;
  if (score > MATE_BOUND) score += p;
  else if (score < -MATE_BOUND) score -= p;
  e.check = hash_hi;
  e.move = move;
  e.score = static_cast<int16_t>(score);
  e.flags = flags;
  e.depth = static_cast<int8_t>(depth);
  e.age = tt_age;
}
