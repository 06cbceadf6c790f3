// Where the search spends extra depth: extension credits and rules, the
// perpetual-check draw, the threat probe and the singular tests.
#pragma once
#include <cstdint>
#include "search/node.h"

// E re-evaluated with depth 0 when it is not exact yet.
int full_eval(Node& n);

// Credits for checks and pawn advances, recapture and last-piece extensions.
void extension_credits(Node& n);
// True when side keeps giving check while behind and takes the draw.
bool perpetual_check_draw(Node& n);
// Turns a credit of 16 into one more ply.
void fractional_conversion(Node& n);
// Extends a leaf at the end of a long sequence of checks.
void check_sequence_extension(Node& n);
// Extends the engine's own leaves below the horizon by one ply.
void horizon_extension(Node& n);
// Extends a node in check with a single legal reply.
void single_reply_extension(Node& n);

// What became of a move that beat alpha.
enum class GoodMoveOutcome {
  ACCEPT,    // accept `score` in the ordinary way
  RIVAL_AT,  // accepted already; continue the loop at `next`
  ABORTED,   // the search was aborted: the node returns 0
};
struct GoodMove {
  GoodMoveOutcome outcome;
  int score;
  int next;
};
// Probes for a threat and tests the move at index i (score s > alpha) for
// singularity, re-searching it one ply deeper where the rules say so.
GoodMove examine_good_move(Node& n, int i, int last, int s);
