// Positions set up directly (a FEN, edit mode, the command-line setboard
// text), the check that such a position can be searched, and the player's
// move matched against the legal moves: shared by both front ends.
#pragma once

// PieceType of a piece letter of either colour (PNBRQK, pnbrqk), 0 for any
// other character.
int piece_type_of_letter(char letter);
// Empties the board.
void empty_board();
// The castle command's argument -w00, -w000, -b00 or -b000 denies that right.
void deny_castling_right(const char* argument);
// The man lists hold at most 64 entries per colour counting from index 1 for
// pawns and the non-king pieces: false for a board that would overrun them.
bool board_fits_lists();
// Sets up the board and side of a "setboard <placement> <w|b>" argument:
// true, else false.
bool set_up_setboard_text(const char* argument);
// True when moves can be generated and searched for side in the position on
// the board: one king per colour, no pawn on the first or eighth rank, no
// more men than a game can have, and the other king not in check.
bool position_is_playable(int side);
// Drops an en-passant square that no double step of the other side can
// have left, with side to move.
void clear_impossible_ep_square(int side);
// Sets up the position of a FEN when it is one the search can take: true;
// else the position stays as it was, false, and *reason says why when the
// reader refused the text (empty when the position itself cannot be played).
bool set_playable_position(const char* fen, const char** reason);
// Makes the one legal move that text names for side_to_move: 1, else 0.
int match_user_move(const char* text);
// True when the moves of side can be generated for a player's move (the
// position can be searched, the game record has room); drops an en-passant
// square no double step can have left.
bool player_moves_can_be_listed(int side);
// Makes move, one of side_to_move's generated moves, as the player's move and
// logs it: 1, else 0 with the position unchanged when it leaves the mover's
// king attacked. side_to_move stays.
struct MoveEntry;
int make_player_move(const MoveEntry& move);
