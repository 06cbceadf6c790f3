// The end of a think: the result, the move played, resignation, draw offers.
#pragma once
#include <cstdint>

extern uint8_t game_over;  // the engine's move ended the game, or it had no move

// Plays the root move (or announces that there is none) for side after a
// search that is not pondering or analysing. book_move: it came from the book.
void finish_think(int side, bool book_move);
// The engine gives up: a clock, a deep search, a score of -800 or worse and time to lose.
bool resignation_due(int side, int score);
// The engine proposes a draw in a dead-level pawnless ending or when short of time.
bool draw_offer_due(int side, int score);
