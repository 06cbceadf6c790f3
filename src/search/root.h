// The root search: think, iterative deepening, the principal variation.
#pragma once
#include <cstdint>
#include "board/movegen.h"
#include "board/per_thread.h"

// --- marks on root entries (bits generation never sets) ---
constexpr uint32_t ROOT_GIVES_CHECK = 0x100;   // the move gives check
constexpr uint32_t ROOT_DRAW = 0x400;          // the move draws (repetition, 100 plies, stalemate, ...)
constexpr uint32_t ROOT_THREAT = 0x2000;       // the reply's null move showed a threat
constexpr uint32_t ROOT_MATE_THREAT = 0x4000;  // ... a mate threat

// --- think modes ---
constexpr int THINK_PLAY = 1;    // think and play (in analysis: analyse)
constexpr int THINK_PONDER = 2;  // think on the opponent's time after the expected reply
constexpr int THINK_BOOK = 3;    // show the book information (bk)

// --- modes of the game, set by the front end through the engine ---
// One family with its start values: `game_modes = GameModes{}` restores them.
struct GameModes {
  uint8_t analyze_mode = 0;  // the engine analyses continuously and plays nothing
  uint8_t fritz_mode = 0;    // mate scores shifted, no expected move named
};
extern GameModes game_modes;
// The names of the modes as the rest of the program reads them.
inline uint8_t& analyze_mode = game_modes.analyze_mode;
inline uint8_t& fritz_mode = game_modes.fritz_mode;

extern uint16_t ponder_move;      // move word the engine expects next, 0 none

// --- control of a running search ---
// One family, shared by the search's threads (not per thread): the main
// thread's input look sets stop_requested or stop_now and its node poll
// turns them into its abort_search; the helpers are stopped through
// stop_helpers. `search_control = SearchControl{}` is the state with no
// search running.
struct SearchControl {
  uint8_t background_search = 0;  // the search ponders or analyses: no clock stops it
  uint8_t stop_requested = 0;     // input asks the running search to stop (from stoppable_from on)
  uint8_t stop_now = 0;           // the search stops at its next poll, in whatever iteration (stop, quit)
};
extern SearchControl search_control;
inline uint8_t& background_search = search_control.background_search;
inline uint8_t& stop_requested = search_control.stop_requested;
inline uint8_t& stop_now = search_control.stop_now;
extern PER_THREAD uint8_t abort_search;       // the search unwinds at once (each thread its own)
extern PER_THREAD uint64_t next_poll_nodes;   // node_count at which the search polls next
extern PER_THREAD uint8_t first_iteration_scored_any;  // iteration 1 of this think has scored a root move

extern PER_THREAD uint16_t pv[PLY_SLOTS];        // [ply 1..48]: principal variation, 0 ends it
extern PER_THREAD uint16_t pv_flags[PLY_SLOTS];  // [ply]: low 16 flag bits of each pv move
extern PER_THREAD int16_t legal_count;           // legal root moves
extern PER_THREAD int16_t done_count;            // legal root moves begun in the current iteration
extern PER_THREAD uint16_t preferred_move;       // built-in preference for the root position, 0 none
extern uint8_t tt_age;                // age of the current think, 1..250
extern PER_THREAD MoveEntry* root_move;          // the root entry under search (then the one to play)
extern int8_t max_iteration_depth;    // the deepest iteration, 48 unless a tool lowers it

// --- what an analysis asks of the root, set by the front end before a think ---
constexpr int MAX_LINES = 64;            // most lines a think finds and reports
constexpr int MAX_CHOSEN_MOVES = 256;    // more than any position has legal moves

struct RootRequest {
  int lines = 1;              // the best root moves found, each with its exact score and line
  int mate_moves = 0;         // the think ends once a mate in this many moves or fewer is found; 0: none
  int chosen_count = 0;       // root moves named below; 0: none
  bool chosen_excluded = false;  // the named moves are left out; else only they are searched (and played from the book)
  uint16_t chosen[MAX_CHOSEN_MOVES] = {};  // root move codes (root_move_code)
};
extern RootRequest root_request;

// A root move as a front end names it: the move word, the promoted PieceType in bits 12..14.
inline uint16_t root_move_code(const MoveEntry& m) {
  return static_cast<uint16_t>(move_word(m.from, m.to) | (is_promotion(m.flags) ? (m.flags & 7) << 12 : 0));
}

// One of the lines of a think that finds several.
struct AnalysisLine {
  int score;
  uint16_t moves[PLY_SLOTS];  // [1..]: the line, 0 ends it
  uint16_t flags[PLY_SLOTS];  // [1..]: the low 16 flag bits of its moves
};
// [0..analysis_line_count - 1]: the lines of the last complete iteration of a
// think with several lines, best first.
extern AnalysisLine analysis_lines[MAX_LINES];
extern int analysis_line_count;

// Searches for side and, in mode 1, plays the move (see the THINK_ modes).
void think(int side, int mode);
// Clears the per-ply arrays, the principal variation, killers, history and
// book candidates at the start of a think; ply 1, no last to-square.
void reset_search_state();
// Walks the TranspositionTable from the position after the root move into pv[2..].
void read_principal_variation(int side);
