// The engine's API: the one way a front end (the xboard/console shell, UCI)
// changes the engine. Each game action has one function here, the single
// home of its sequence; a front end parses its protocol, calls these, and
// prints what the search reports to it through search/front_end.h.
#pragma once
#include <cstdint>

#include "search/front_end.h"
#include "search/root.h"

namespace engine {

// --- constants ---
// What a think does.
enum class ThinkMode {
  play,     // search and play the move (in analysis: analyse, playing nothing)
  ponder,   // search on the opponent's time after the expected reply
  analyse,  // search until stopped, play nothing
  book,     // show the book's statistics of the position (bk), never search
};

// The time controls the clock keeps (the values of EngineMode).
enum class ClockMode : uint8_t {
  whole_game = 1,        // the whole game in one period, maybe with an increment
  one_move = 2,          // a fixed time for every move
  start_up = 3,          // before the interface set any control
  moves_per_period = 5,  // n moves in each period
};

// What a think has to respect: filled by whichever front end asks.
struct SearchLimits {
  int64_t time_ms[2] = {-1, -1};       // [colour]: the clock in milliseconds; -1 not given
  int64_t increment_ms[2] = {0, 0};    // [colour]: the increment a move in milliseconds
  int moves_to_go = 0;                 // moves to the next period; 0 the whole game
  int64_t move_time_ms = 0;            // a fixed time for this move; 0 none
  int depth = 0;                       // no iteration beyond this; 0 none
  uint64_t nodes = 0;                  // stop after this many nodes; 0 none
  bool infinite = false;               // search until stop
  bool ponder = false;                 // the search ponders until ponder_hit
  bool time_control = false;           // the clocks of the time-control calls below decide (xboard)
  bool keep_position = false;          // the move found is reported, not left on the board (UCI)
  int lines = 0;                       // the best root moves to find and report; 0: the MultiPV setting
  int mate_moves = 0;                  // stop once a mate in this many moves or fewer is found; 0 none
  int chosen_count = 0;                // root moves named in chosen; 0 none
  bool chosen_excluded = false;        // they are left out (xboard's exclude); else only they are searched (UCI's searchmoves)
  uint16_t chosen[MAX_CHOSEN_MOVES] = {};  // their codes (root_move_code)
};

// How a think ended before it searched.
enum class ThinkStatus {
  searched,    // the think ran (and reported through the front end)
  unplayable,  // the position cannot be searched: nothing happened
};

// How set_option took a value.
enum class OptionStatus { applied, unknown_name, bad_value };

constexpr uint32_t DEFAULT_TT_ENTRIES = 131072;     // transposition entries a side without a command-line size
constexpr uint32_t DEFAULT_SCORE_ENTRIES = 100000;  // score-table entries likewise

// The program's name and version, defined once.
extern const char ENGINE_NAME[];     // "Vornak ONYX 1.0"
extern const char ENGINE_AUTHOR[];   // "the Vornak developers"

// --- start-up ---
// Installs the front end the search reports to and reads input through.
void set_front_end(const FrontEnd& front);
// The word that starts a line the interface shows its user ("telluser" in
// the shell, "info string" in UCI).
void set_user_message_word(const char* word);
// The sizes the tables get at start-up (the command line's two numbers):
// tt_entries transposition entries a side (a power of 2), score_entries.
void set_table_entries(uint32_t tt_entries, uint32_t score_entries);
// Start-up: reads the configuration, opens the files, fills the tables, a
// new game with the default time control. 0, or init_engine's failure code.
int start();
// What the start found, one line each without its line end, null past the
// last: the settings file and the book files used ("settings: vornak.ini",
// "book: none found"), and trouble the user should hear of (*for_user true:
// a bad line of vornak.ini, a log that cannot be created). A console start
// has seen the latter already; a front end passes them on its own way.
const char* start_note(int index, bool* for_user);
// Everything a front end may have set back to the start's values: the modes,
// the control of a search (no stop pending), the time control and limits,
// standard chess (Chess960 off), a new game (the test fixtures' and the fuzz
// harness's reset). The tables and the other settings stay.
void reset();
// Closes the files and frees the tables.
void shut_down();

// --- the game ---
// A new game: the initial position, no time limits of st or sd, the tables emptied.
void new_game();
// Sets up the position of a FEN when it is one the search can take: true,
// a new game record without the book, the hash tables emptied (a position
// set up so starts an unrelated game: a search of it gives the same result
// whatever was searched before, in both protocols). Else false, the position
// unchanged, and *reason says why when the text was refused (empty when the
// position itself cannot be played).
bool set_position(const char* fen, const char** reason);
// The initial position as a new game record, the book allowed, the tables
// emptied as set_position empties them.
void set_start_position();
// Plays the move that text names for the side to move (coordinates or the
// short algebraic forms); forced: recorded in force mode (the clock counts
// it). False when it names no legal move or the game record is full.
bool play_move(const char* text, bool forced = false);
// Plays move, one of the side to move's generated moves (engine/move_names.h
// finds them), as play_move plays a text's move: false when it leaves the
// mover's king attacked or the game record is full.
bool play_listed_move(const MoveEntry& move, bool forced = false);
// Takes back the game's last n moves (each mover gets its move back in the
// period); the game is no longer over.
void take_back(int n);
// The side to move from now on (the white and black commands).
void set_side_to_move(int side);
// The en-passant square, none when square is not 0..63.
void set_ep_square(int square);
// Denies one castling right: -w00, -w000, -b00 or -b000.
void deny_castling_right(const char* argument);

// --- setting up a board by hand (edit mode, the command-line setboard) ---
// Empties the board.
void clear_board();
// Puts a man of type and colour on the square (type 0 empties it).
void place(int square, int type, int colour);
// Starts edit mode: every man counts as unmoved.
void begin_edit();
// Ends edit mode: the position as placed, a new game record without the
// book, ep_square (0..63, else none), the hash tables emptied.
void end_edit(int ep_square);
// Sets up the position of a "setboard <placement> <w|b>" argument for a
// one-shot search with no clock: true, else false.
bool load_setboard(const char* argument);

// --- thinking ---
// The search's ply back at the root, where the moves of commands are made
// (the xboard command loop's start).
void prepare_for_commands();
// Searches the side to move in mode within the limits: unplayable when the
// position cannot be searched (nothing happens then).
ThinkStatus think(ThinkMode mode, const SearchLimits& limits);
// Makes the expected reply move (the ponder move) for pondering: its
// coordinate text then stands in move_texts, and the next ponder think
// searches for the side after it. False when there is none that can be made.
bool make_expected_move();
// The code of the legal move that text names for the side to move (as
// root_move_code gives it), 0 when it names none.
uint16_t root_move_code(const char* text);
// Takes the expected reply back after a ponder that got no hit.
void unmake_expected_move();
// Stops the running search at its next look at the input, in whatever
// iteration: the best root move scored so far is its move.
void stop();
// Input arrived during a search that plays a move: it stops from the
// iteration the time rules let the node poll stop (the fourth, the second
// on a short clock), so that the move comes from a few iterations at least.
void interrupt();
// The expected move arrived while pondering: the search goes on, now on the clock.
void ponder_hit();
// Analysis on or off; the engine plays nothing while it analyses.
void set_analysing(bool on);
// Fritz mode (mate scores shifted, no expected move named): on for good.
void set_fritz_mode();
// The move the engine expects next (a move word), 0 none.
void set_expected_move(uint16_t word);

// --- the clock (xboard's level, st, sd, time, otim) ---
// level MOVES BASE INCREMENT: moves 0 the whole game, 1 a fixed time a
// move, n n moves a period; base in minutes and seconds, increment in seconds.
void set_level(int moves, long base_minutes, long base_seconds, long increment_seconds);
// time/otim: the engine's (own) or the opponent's clock in centiseconds.
void set_clock(bool own, long centiseconds);
// st N: N seconds for every move (0 or less: none).
void set_fixed_move_time(long seconds);
// sd N: no iteration beyond N (less than 1: none).
void set_depth_limit(long depth);
// Drops the st and sd limits.
void clear_search_limits();

// --- settings ---
// Sets the named setting (the one table of engine/settings.h) from its value
// text; a button takes any value.
OptionStatus set_option(const char* name, const char* value);
// Empties the transposition, pawn and score tables.
void clear_hash();
// memory N: all tables within N megabytes; false when not even the smallest
// hash tables can be had.
bool limit_memory(int megabytes);
// Pondering allowed or not (easy, hard, pb toggles).
void set_pondering(bool on);
// Chess960 (UCI_Chess960, xboard's variant fischerandom) on or off: the
// castling rules, the castling rights a FEN may name, castling written as
// the king taking its rook; the position stays (see set_chess960 of the
// board), and a Chess960 game never asks the book.
void set_chess960(bool on);
bool chess960_on();
// cores N (xboard): the search uses N threads, the main one included; more
// than the Threads setting's maximum gives the maximum.
void set_cores(int cores);

}  // namespace engine
