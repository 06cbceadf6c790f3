// The alpha-beta search and its per-ply state.
#pragma once
#include <cstdint>
#include "board/movegen.h"
#include "board/per_thread.h"

// --- scores ---
constexpr int MATE_SCORE = 10000;  // a side mated at ply p scores p - MATE_SCORE
constexpr int MATE_BOUND = 9000;   // scores beyond +-MATE_BOUND are mate scores
constexpr int NO_SCORE = -12000;   // no score yet
constexpr int WINDOW_LIMIT = 9999; // the widest window bound

// --- node_flags bits ---
constexpr uint16_t NODE_IN_CHECK = 0x100;     // the side to move is in check
constexpr uint16_t NODE_ADVANCE = 0x80;       // reached by a pawn advance that earned a credit
constexpr uint16_t NODE_MATE_THREAT = 0x40;   // passing here gets the side to move mated
constexpr uint16_t NODE_THREAT = 0x20;        // passing here loses material

// --- search-wide values, set by the root ---
extern PER_THREAD int8_t extension_horizon;   // most extensions are granted only below this ply
extern PER_THREAD int8_t null_reduction;      // R of the null move: 2, or 3 with selectivity MAX
extern PER_THREAD int16_t floor_odd;          // root score - 75 seen from the odd plies
extern PER_THREAD int16_t floor_even;         // -75 - root score, seen from the even plies
extern PER_THREAD int16_t blitz_active;       // 2 while the fast-game search applies to this think
extern PER_THREAD int16_t long_think;         // 0, 1 or 2 by the size of the time target
extern PER_THREAD uint8_t in_probe;           // 1 while a threat probe or singular test is searched
extern int16_t draw_score;         // score of a drawn position
extern uint8_t power_blitz_mode;   // POWER-BLITZ MODE switched on
extern uint8_t selectivity;        // HIGH SELECTIVITY: 0 OFF, 1 ON, 2 MAX
extern PER_THREAD int8_t deepest_ply;  // the deepest ply a search node of this thread reached in the iteration (seldepth + 1; the main thread's is reported)

// --- per-ply arrays [ply], cleared at the start of every think ---
extern PER_THREAD uint16_t node_flags[PLY_SLOTS];     // NODE_ bits of the node
extern PER_THREAD int16_t ext_count[PLY_SLOTS];       // whole-ply extensions granted at the ply
extern PER_THREAD int8_t frac_ext[PLY_SLOTS];         // fractional extension credit, 16 per event
extern PER_THREAD int8_t check_count[PLY_SLOTS];      // in-check nodes on the path, this one included
extern PER_THREAD int8_t null_count[PLY_SLOTS];       // null moves on the path by the side not to move
extern PER_THREAD uint8_t capture_square[PLY_SLOTS];  // to-square + 1 of the capture made from the ply, else 0
extern PER_THREAD uint8_t advance_flag[PLY_SLOTS];    // to-square of the pawn advance made from the ply, else 0
extern PER_THREAD int32_t recapture_flag[PLY_SLOTS];  // 1 when reached by a capture the recapture rules examined

// The floor of ply p: the root score minus 75 from the view of the side to move there.
inline int floor_at(int p) { return (p & 1) ? floor_odd : floor_even; }

// Searches the current position for side to depth with the window (alpha, beta).
// null_kind: 0 ordinary node, 1 reached by a null move, 2 first node of a threat probe.
// The caller has made the move and raised ply.
int16_t search(int side, int depth, int alpha, int beta, int null_kind);

// Every 15000 nodes (more often on a short clock or a node limit): lets the
// front end look at its input and stops the search on stop_now, on
// stop_requested or the clock from stoppable_from on (before it, on a clock
// run past the plan), and on the node limit, in every iteration.
// null_kind as for search: under a null move only a search without a clock
// polls. A helper thread only looks at the main thread's stop.
void poll_search(int null_kind);

// What a null move saves to be undone.
struct NullMoveUndo {
  uint16_t hash_move;
  uint8_t last_to_square;
  uint8_t game_phase;
};
// The side to move passes: a game record without a move, no e.p. square, no
// repetition across it; counts a node and raises ply.
NullMoveUndo make_null_move();
void unmake_null_move(const NullMoveUndo& undo);
