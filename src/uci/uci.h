// The UCI front end: the engine speaks UCI when the first command line is
// "uci"; any other first line leaves it with the xboard/console shell.
#pragma once

// True when the first line waiting on standard input (read, not taken) is
// "uci"; waits for that line.
bool first_line_is_uci();
// Runs the UCI dialogue until quit or the end of input.
void uci_loop();
