// Move text in the shell: the player's move matched against the legal moves,
// and the engine's move line.
#pragma once
#include "board/notation.h"

// Makes the one legal move that text names for side_to_move: 1, else 0.
int match_user_move(const char* text);
// Prints the engine's move (move_texts) with the game's half-move count, or
// as "move X" once the interface has spoken protocol 2.
void announce_move(int from, int to);
