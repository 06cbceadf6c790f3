#include "search/strength.h"

#include <algorithm>
#include <cmath>

#include "platform/platform.h"
#include "search/search.h"

bool strength_limited = false;
int strength_elo = STRENGTH_DEFAULT_ELO;
uint64_t strength_seed = 0x9e3779b97f4a7c15ull;

namespace {

constexpr int PICK_LINES = 4;

// The two rows around strength_elo and the share t of the way between them.
void bracket(int* low, int* high, double* t) {
  const int e = std::clamp(strength_elo, STRENGTH_MIN_ELO, STRENGTH_MAX_ELO);
  int i = 0;
  while (i + 1 < STRENGTH_LEVELS - 1 && STRENGTH_TABLE[i + 1].elo <= e) ++i;
  *low = i;
  *high = std::min(i + 1, STRENGTH_LEVELS - 1);
  const int span = STRENGTH_TABLE[*high].elo - STRENGTH_TABLE[*low].elo;
  *t = span > 0 ? std::clamp(static_cast<double>(e - STRENGTH_TABLE[*low].elo) / span, 0.0, 1.0) : 0.0;
}

uint64_t mix(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

bool strength_applies(bool analysing) { return strength_limited && !analysing; }

uint64_t strength_nodes() {
  int low, high;
  double t;
  bracket(&low, &high, &t);
  const double a = std::log(static_cast<double>(STRENGTH_TABLE[low].nodes));
  const double b = std::log(static_cast<double>(STRENGTH_TABLE[high].nodes));
  return static_cast<uint64_t>(std::lround(std::exp(a + (b - a) * t)));
}

int strength_margin() {
  int low, high;
  double t;
  bracket(&low, &high, &t);
  const double a = STRENGTH_TABLE[low].margin, b = STRENGTH_TABLE[high].margin;
  return static_cast<int>(std::lround(a + (b - a) * t));
}

int strength_lines() { return strength_margin() > 0 ? PICK_LINES : 1; }

uint64_t strength_node_limit(uint64_t asked) {
  const uint64_t budget = strength_nodes();
  return asked != 0 && asked < budget ? asked : budget;
}

int pick_strength_line(const int* scores, const uint16_t* moves, int count, uint64_t position_key) {
  const int margin = strength_margin();
  if (count <= 1 || margin <= 0 || scores[0] >= MATE_BOUND) return 0;
  int chosen = 0;
  int64_t chosen_value = INT64_MIN;
  for (int j = 0; j < count; ++j) {
    if (scores[j] < scores[0] - margin || scores[j] <= -MATE_BOUND) continue;
    // a weight of 0 to margin centipawns, in 1/65536ths
    const int64_t weight = static_cast<int64_t>(mix(strength_seed ^ mix(position_key ^ moves[j])) & 0xffff) * margin;
    const int64_t value = int64_t{scores[j]} * 65536 + weight;
    if (value > chosen_value) {
      chosen_value = value;
      chosen = j;
    }
  }
  return chosen;
}

void new_strength_game() {
  static uint64_t games = 0;
  strength_seed = mix(static_cast<uint64_t>(wall_clock_seconds()) ^ mix(++games));
}
