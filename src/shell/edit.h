// Edit mode and the command-line setboard text: positions set up by hand.
#pragma once

#include "engine/position_setup.h"

constexpr int EDIT_LINE_SIZE = 512;  // edit-mode lines of at most 511 characters

// Reads placement lines until "." and installs the position.
void edit_position();
// Sets up the position of a "setboard <placement> <w|b>" argument for a
// one-shot search with no clock: 1, else 0.
int load_setboard_position(const char* argument);
