// The command loop: protocol commands, modes, clocks and the player's moves.
#pragma once
#include <cstdint>

#include "engine/config.h"
#include "engine/input.h"
#include "engine/settings.h"

constexpr int TOKEN_COUNT = 32;
constexpr int TOKEN_SIZE = 128;   // tokens of at most 127 characters

// --- modes ---
extern uint8_t force_mode;        // moves are recorded, the engine does not reply
extern uint8_t ponder_hit;        // the expected move arrived while pondering

extern char tokens[TOKEN_COUNT][TOKEN_SIZE];  // the words of the last line split

// Makes the xboard/console shell the front end the search reports to.
void use_xboard_front_end();
// Reads and handles lines until a move was played, ponder or analyze was
// given, a ponder hit was played, or quit (or the end of input) arrived.
void command_loop();
// Splits line at runs of delimiter characters into out; returns the count.
int tokenise(const char* line, char out[][TOKEN_SIZE], const char* delimiters);
// The level command: "level MOVES BASE INCREMENT", BASE in minutes or as
// minutes:seconds; sets the time control.
void set_level(const char* line);
// The time and otim commands: sets the engine's (own = 1) or the
// opponent's clock from centiseconds and logs the remaining time.
void set_clock_from_command(int own, const char* centiseconds);
// undo: takes the game's last move back, gives its mover the move back in
// the period, and clears the end of the game and the iteration.
void take_back_move();
// Calls think(side, mode) unless the position cannot be searched; then
// says so in one line.
void search_if_playable(int side, int mode);
