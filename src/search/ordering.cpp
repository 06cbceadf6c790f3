/*
 * Keeps the killers, mate killers and history scores that rank moves, and selects the next entry
 * of the move list by score. Cutoffs reach the mate killer or the two killer slots through
 * reward_best_move, while history is fed only by its own call.
 */
#include "search/ordering.h"

#include "board/makemove.h"
#include "search/search.h"

#include <algorithm>
#include <iterator>
#include <utility>

PER_THREAD uint32_t killer1_count[PLY_SLOTS];
PER_THREAD uint32_t killer2_count[PLY_SLOTS];

namespace {
constexpr int16_t HISTORY_START = -32000;  // below every other ordering score
constexpr int16_t HISTORY_CAP = -2048;     // a history score stops growing from here on
}  // namespace

void pick_best(int first, int last) {
  int best = first;
  for (int i = first + 1; i <= last; ++i)
    if (move_stack[i].score > move_stack[best].score) best = i;
  if (best != first) std::swap(move_stack[first], move_stack[best]);
}

void update_killers(int p, uint16_t m) {
  if (m == killer1[p]) {
    ++killer1_count[p];
  } else if (m == killer2[p]) {
    // A second killer that overtakes the first trades places with it, count included: at 3 and 3,
    // one more hit makes 4 and it moves up.
    if (++killer2_count[p] > killer1_count[p]) {
      std::swap(killer1[p], killer2[p]);
      std::swap(killer1_count[p], killer2_count[p]);
    }
  } else if (killer1_count[p] == 0) {
    killer1[p] = m;
    killer1_count[p] = 1;
  } else {
    killer2[p] = m;
    killer2_count[p] = 1;
  }
}

void update_history(int side, uint16_t m, int depth) {
  // The cap is tested before adding, so the last reward may pass it: -2050 at depth 10 becomes
  // -1950.
  if (history[side][m] < HISTORY_CAP) history[side][m] = static_cast<int16_t>(history[side][m] + depth * depth);
}

void reward_best_move(const MoveEntry& m, int score) {
  const uint16_t word = move_word(m.from, m.to);
  // The caller must have taken m back, or this would read m's own record.
  const int previous_to = game_record[game_ply].move & 63;  // to-square of the move that led here
  if (score > MATE_BOUND && m.to != previous_to) mate_killer[ply] = word;
  else if (!(m.flags & FLAG_CAPTURE)) update_killers(ply, word);
}

void reset_ordering() {
  std::fill(std::begin(mate_killer), std::end(mate_killer), 0);
  std::fill(std::begin(killer1), std::end(killer1), 0);
  std::fill(std::begin(killer2), std::end(killer2), 0);
  std::fill(std::begin(killer1_count), std::end(killer1_count), 0);
  std::fill(std::begin(killer2_count), std::end(killer2_count), 0);
  std::fill(&history[0][0], &history[0][0] + 2 * 4096, HISTORY_START);
}
