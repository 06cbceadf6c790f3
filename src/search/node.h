// The local state of one search node, shared by the node procedure and the
// extension rules.
#pragma once
#include <cstdint>

enum class ThreatState : uint8_t { UNTESTED, NONE, THREAT };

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
