// The xboard shell's input during a search: lines that arrive while
// pondering or analysing are handled, any other input stops the search.
#pragma once
#include "engine/input.h"

// The xboard shell's look at input during a search (the front end's poll).
void look_at_input();
// Reads and handles the lines that arrive while pondering or analysing.
void handle_background_input();
