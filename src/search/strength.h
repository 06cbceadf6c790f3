// A chosen playing strength (UCI_LimitStrength, UCI_Elo): a budget of nodes
// per move, so that a level plays alike on a slow and a fast computer, and a
// pick among the best few root lines whose loss is bounded by the level and
// fixed for a position within a game. The calibration table beside it maps
// UCI_Elo onto both; docs/strength.md says how it was measured.
#pragma once
#include <cstdint>

extern bool strength_limited;  // UCI_LimitStrength: the engine plays at strength_elo
extern int strength_elo;       // UCI_Elo
extern uint64_t strength_seed; // the game's seed of the pick; new_strength_game sets it

// One calibrated level: UCI_Elo, the nodes a move may search, the most
// centipawns (in the search's own view) the pick may give away.
struct StrengthLevel {
  int elo;
  uint32_t nodes;
  int margin;
};
// The calibration, by rising elo: the level's rating measured on the ladder
// of docs/strength.md (engine ratings against engines at one control), the
// nodes it searches and the most it may give away. Measured again with
// tools/calibrate after every change to the search or the evaluation.
inline constexpr StrengthLevel STRENGTH_TABLE[] = {
    {1120, 150, 450},
    {1280, 1500, 200},
    {1410, 6000, 130},
    {1590, 25000, 70},
    {1750, 100000, 30},
    {1880, 300000, 0},
};
constexpr int STRENGTH_LEVELS = sizeof STRENGTH_TABLE / sizeof STRENGTH_TABLE[0];
constexpr int STRENGTH_MIN_ELO = STRENGTH_TABLE[0].elo;                   // UCI_Elo's min
constexpr int STRENGTH_MAX_ELO = STRENGTH_TABLE[STRENGTH_LEVELS - 1].elo;  // its max: at most the full strength measured
constexpr int STRENGTH_DEFAULT_ELO = 1500;

// True when a think that plays or ponders is limited (not an analysis).
bool strength_applies(bool analysing);
// The level's values at strength_elo: between two rows of the table the
// nodes are interpolated geometrically, the margin linearly.
uint64_t strength_nodes();
int strength_margin();
// The root lines a limited think searches: several when the level may pick.
int strength_lines();
// The node limit of a limited think: the level's budget, or a smaller limit
// the interface gave (0: none).
uint64_t strength_node_limit(uint64_t asked);

// Of count lines, best first (scores from the side to move's view), the index
// of the one a limited engine plays: a mate found is always played, a line
// more than the margin below the best never; among the others a weight fixed
// by the game's seed, the position key and the move decides, so the same
// position in the same game gets the same choice.
int pick_strength_line(const int* scores, const uint16_t* moves, int count, uint64_t position_key);

// A new game: a new seed from the clock and a count of games.
void new_strength_game();
