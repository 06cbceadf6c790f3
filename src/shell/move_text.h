// Move text in the shell: the player's move matched against the legal moves,
// and the engine's move line.
#pragma once
#include "board/notation.h"
#include "engine/position_setup.h"

// Prints the engine's move (move_texts) with the game's half-move count, or
// as "move X" once the interface has spoken protocol 2.
void announce_move(int from, int to);
