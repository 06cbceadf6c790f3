// Where the search spends extra depth: extension credits and rules, the
// perpetual-check draw, the threat probe and the singular tests.
#pragma once
#include <cstdint>

enum class ThreatState : uint8_t { UNTESTED, NONE, THREAT };

// The local state of one search node, shared by the node procedure and the
// extension rules.
struct Node {
  int side;                  // the colour to move
  int depth;                 // remaining depth, raised by extensions
  int alpha, beta;           // the window
  int null_kind;             // 0 ordinary, 1 after a null move, 2 first node of a probe
  int E;                     // static score
  uint8_t X;                 // E is a full evaluation
  bool in_check;             // the side to move is in check
  uint8_t threat;            // a null move would not fail high / a threat was found
  ThreatState threat_state;  // what passing would do
  uint8_t futility;          // futility pruning applies at this node
  uint8_t pruned;            // a move was pruned by futility
  int A0;                    // alpha at entry
  int B;                     // best score so far
  int best;                  // move_stack index of the best move
  int searched;              // legal moves searched
};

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
