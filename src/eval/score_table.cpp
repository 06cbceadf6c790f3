#include "eval/score_table.h"

#include <cstdlib>

#include "board/position.h"

uint32_t score_table_size;
bool score_table_enabled = true;

namespace {
ScoreEntry* score_table = nullptr;
uint32_t score_table_entries = 0;

inline ScoreEntry* score_entry() { return &score_table[hash_lo % score_table_entries]; }

inline void write_entry(ScoreEntry* entry, uint32_t check, int16_t score, uint8_t tag) {
  const ScoreEntry word = ScoreEntry{check} | ScoreEntry{static_cast<uint16_t>(score)} << 32 | ScoreEntry{tag} << 48;
  __atomic_store_n(entry, word, __ATOMIC_RELAXED);
}
}  // namespace

bool allocate_score_table() {
  free_score_table();
  const uint32_t entries = score_table_size == 0 ? 1 : score_table_size;
  score_table = static_cast<ScoreEntry*>(std::malloc(static_cast<size_t>(entries) * sizeof(ScoreEntry)));
  if (score_table == nullptr) return false;
  score_table_entries = entries;
  clear_score_table();
  return true;
}

void free_score_table() {
  std::free(score_table);
  score_table = nullptr;
  score_table_entries = 0;
}

void clear_score_table() {
  for (uint32_t i = 0; i < score_table_entries; ++i) write_entry(&score_table[i], 0, 0, SCORE_TAG_EMPTY);
}

uint8_t score_tag(int side) {
  // the king's and the rook's squares unmoved: e1 and a1, ... in the standard game
  uint8_t tag = static_cast<uint8_t>(side);
  if (castling_right(WHITE, CASTLE_QUEEN_SIDE)) tag |= SCORE_TAG_WHITE_LONG;
  if (castling_right(WHITE, CASTLE_KING_SIDE)) tag |= SCORE_TAG_WHITE_SHORT;
  if (castling_right(BLACK, CASTLE_QUEEN_SIDE)) tag |= SCORE_TAG_BLACK_LONG;
  if (castling_right(BLACK, CASTLE_KING_SIDE)) tag |= SCORE_TAG_BLACK_SHORT;
  return tag;
}

bool probe_score_entry(int side, int16_t* score) {
  if (!score_table_enabled || score_table_entries == 0) return false;
  const ScoreEntry word = __atomic_load_n(score_entry(), __ATOMIC_RELAXED);
  if (static_cast<uint8_t>(word >> 48) != score_tag(side) || static_cast<uint32_t>(word) != hash_hi) return false;
  *score = static_cast<int16_t>(word >> 32);
  return true;
}

void store_score_entry(int side, int16_t score) {
  if (!score_table_enabled || score_table_entries == 0) return;
  write_entry(score_entry(), hash_hi, score, score_tag(side));
}
