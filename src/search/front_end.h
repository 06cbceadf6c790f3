// The front end that drives the search (the xboard/console shell or UCI):
// the search hands it every thinking report and the result of a think, and
// lets it look at the input that arrives during a search.
#pragma once
#include <cstdint>
#include "board/move.h"

// --- kinds of thinking report ---
constexpr int REPORT_FIRST_MOVE = 0;       // the iteration's first move is begun
constexpr int REPORT_FAIL_LOW = 1;         // the first move failed low
constexpr int REPORT_FAIL_LOW_AGAIN = 2;   // ... and low again in the wider window
constexpr int REPORT_FAIL_HIGH = 3;        // the first move failed high
constexpr int REPORT_FAIL_HIGH_AGAIN = 4;  // a move failed high again in the wider window
constexpr int REPORT_NEW_BEST = 5;         // a move is the iteration's best so far
constexpr int REPORT_LATER_FAIL_HIGH = 6;  // a later move failed high (its line is that move alone)
constexpr int REPORT_MOVE_PLAYED = 7;      // the think's move was made
constexpr int REPORT_ITERATION_END = 8;    // an iteration is complete
// The kinds below go to report_information only: the xboard lines without
// the protocol-2 handshake never show them.
constexpr int REPORT_PROGRESS = 9;         // no news for a second: time, nodes, hash use (no line)
constexpr int REPORT_CURRENT_MOVE = 10;    // the root move now begun (line[1]) and its number
constexpr int REPORT_LINE = 11;            // one of several lines at the end of an iteration
constexpr int REPORT_FINAL = 12;           // the best line once more, before the move is announced

constexpr int16_t SCORE_NONE = -12000;     // no score yet: nothing is shown
constexpr int16_t SCORE_UNKNOWN = -14000;  // shown as "??" without moves

// One report of the search's thinking, from the engine's view.
struct ThinkingReport {
  int kind;                    // REPORT_ kind
  int score;                   // the score, or SCORE_NONE / SCORE_UNKNOWN
  const uint16_t* line;        // [1..]: the line's move words, 0 ends them
  const uint16_t* line_flags;  // [1..]: their flags
  // what the interfaces that show more than the xboard lines want to know
  int line_number = 1;  // 1..lines: the line's place by score (REPORT_LINE, REPORT_FINAL)
  int depth = 0;        // the iteration of the line (0: the current one)
  int seldepth = 0;     // the deepest ply from the root a search node reached in it
  uint64_t nodes = 0;   // nodes of the think so far
  int64_t ms = 0;       // milliseconds since the think began
  int hashfull = 0;     // per mille of the TranspositionTable written by this think (sampled)
  int move_number = 0;  // REPORT_CURRENT_MOVE: the root move's number in this iteration
  // REPORT_FIRST_MOVE: the score of the iteration before, which its line
  // stands for (score is the aspiration window's middle, which lies 200
  // below it after iteration 1)
  int previous_score = SCORE_NONE;
};

// Nodes per second from nodes and milliseconds; 0 before the first millisecond.
inline uint64_t nodes_per_second(uint64_t nodes, int64_t ms) {
  return ms > 0 ? nodes * 1000 / static_cast<uint64_t>(ms) : 0;
}

// The result of a think that plays (not pondering or analysing).
struct ThinkResult {
  bool played;        // the move was made; false: the engine has no move to play
  MoveEntry move;     // the move (from, to, flags, score)
  bool book_move;     // it came from the book
  bool resigns;       // the engine gives the game up
  bool offers_draw;   // the engine proposes a draw
  bool stalemate;     // no move was played: the position is a stalemate
};

// A front end that shows none of the information kinds.
void ignore_information(const ThinkingReport& report);

struct FrontEnd {
  void (*report_thinking)(const ThinkingReport& report);  // shows a report
  void (*report_result)(const ThinkResult& result);       // announces the move or the game's end
  void (*look_at_input)();  // handles input that arrived during a search (may set stop_requested)
  // shows a report of the kinds from REPORT_PROGRESS on (several lines, live information)
  void (*report_information)(const ThinkingReport& report) = ignore_information;
};

constexpr uint32_t POLL_INTERVAL = 15000;      // nodes between two polls
constexpr uint32_t SHORT_POLL_INTERVAL = 2000;  // ... when a short clock, a fixed time or a node limit may stop any iteration

extern FrontEnd front_end;  // the active front end; a silent one that reads no input until one is installed

extern int64_t think_start_ms;  // steady-clock milliseconds when the current think began

// Starts the clock of the reports (at the start of a think).
void start_reports();
// Fills the report's depth, seldepth, nodes, time and hash use and hands it to
// the front end (the thinking kinds to report_thinking, the others to
// report_information).
void send_report(ThinkingReport report);

// What a poll does beside bringing elapsed_seconds up to date.
enum class Poll {
  input,       // from the search's node count: the front end looks at its input, the next poll is
               // set, and a progress report goes out when nothing was reported for a second
  clock_only,  // the root's and the game end's clock updates: nothing else
};
// Brings elapsed_seconds up to date, and does what else `what` says.
void poll_input(Poll what);
