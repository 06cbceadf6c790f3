// Positions set up directly: edit mode and the command-line setboard text,
// and the check that a position set up so can be searched.
#pragma once

constexpr int EDIT_LINE_SIZE = 512;  // edit-mode lines of at most 511 characters

// Reads placement lines until "." and installs the position.
void edit_position();
// Sets up the position of a "setboard <placement> <w|b>" argument: 1, else 0.
int load_setboard_position(const char* argument);
// True when moves can be generated and searched for side in the position on
// the board: one king per colour, no pawn on the first or eighth rank, no
// more men than a game can have, and the other king not in check.
bool position_is_playable(int side);
// Sets up the position of a FEN when it is one the search can take: true;
// else the position stays as it was, false, and *reason says why when the
// reader refused the text (empty when the position itself cannot be played).
bool set_playable_position(const char* fen, const char** reason);
// Drops an en-passant square that no double step of the other side can
// have left, with side to move.
void clear_impossible_ep_square(int side);
// The castle command's argument -w00, -w000, -b00 or -b000 denies that right.
void deny_castling_right(const char* argument);
