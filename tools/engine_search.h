// The engine as the analysis tools drive it: started quietly through its API
// with their own front end (no input is read, nothing is printed), and one
// search of the position on the board at a time, whose score, line and
// history of best moves the front end collects.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/move.h"
#include "engine/engine.h"

// What a tool asks of the engine at start.
struct EngineChoices {
  int threads = 1;     // search threads, the main one included
  int hash_mb = -1;    // the hash tables' megabytes; -1: vornak.ini's size
};

// One change of the best move during a search.
struct BestMoveChange {
  uint16_t move;  // its move word (from * 64 + to)
  int depth;      // the iteration it happened in
  int64_t ms;     // milliseconds since the search began
  uint64_t nodes;
};

// What one search found, from the view of the side to move.
struct SearchOutcome {
  bool searched = false;       // false: the position could not be searched
  bool has_move = false;       // a best move was found
  MoveEntry move{};            // the move the engine would play
  int score = 0;               // the score in centipawns, or a mate score (MATE_SCORE - plies)
  bool has_score = false;
  std::vector<uint16_t> line;        // the best line's move words, its first move first
  std::vector<uint16_t> line_flags;  // their flags (promotions)
  int depth = 0;
  uint64_t nodes = 0;
  int64_t ms = 0;                    // the engine's own count of the search's time
  std::vector<BestMoveChange> changes;  // each new best move as it came, the first included
};

// The search options both tools take: --time MS, --depth D, --nodes N (the
// last one given counts), --threads N and --hash MB. argv[*i] is the option:
// true when it is one of them, with its value read and *i moved past it;
// false when it is not. *bad is set, after a message, when its value is
// missing or out of range.
bool read_search_option(const char* program, int argc, char** argv, int* i, engine::SearchLimits* limits,
                        EngineChoices* choices, bool* bad);
// Starts the engine for program (its name in messages): the settings of
// vornak.ini, no book, no log, no pondering, then the choices. Messages the
// user should see go to standard error. False when it cannot start.
bool start_engine(const char* program, const EngineChoices& choices);
// Searches the position on the board within limits, leaving it on the board.
SearchOutcome search_position(engine::SearchLimits limits);
// The moves of a mate score (positive: the side to move mates), 0 when the
// score is no mate.
int mate_moves(int score);
// Milliseconds of a steady clock.
int64_t clock_ms();

// --- moves of the position on the board, named through engine/move_names.h ---
// The move's English short algebraic name (SAN): Nbd7, exd6, e8=Q, O-O, Qxf7#.
std::string move_name(const MoveEntry& move);
// The move in coordinates: e2e4, e7e8q.
std::string coordinate_text(const MoveEntry& move);
// The one legal move a text names, in SAN or in coordinates: true and *move.
bool find_named_move(const std::string& text, MoveEntry* move);
// The legal move of a search line's move word and flags: true and *move.
bool find_line_move(uint16_t word, uint32_t flags, MoveEntry* move);
// The first moves of the outcome's line in SAN, at most `most`; the board is
// left as it was.
std::vector<std::string> line_names(const SearchOutcome& outcome, size_t most);
