// Moves as a person writes them: English short algebraic notation (Nf3,
// exd5, Qxf7+, e8=Q, O-O), the names of moves in it, which move (if any) a
// typed text names and why it names none, and how the game on the board has
// ended. Shared by both front ends; the xboard shell uses it on a terminal
// only, since the original protocol refuses these texts.
#pragma once
#include <cstddef>

#include "board/move.h"

namespace engine {

constexpr int MAX_NAMED_MOVES = 8;  // the moves a result keeps (an ambiguous text's candidates)

// What a text names among the moves of the side to move.
enum class MoveMatch {
  one,        // exactly one legal move
  none,       // no move of the side to move is written so (or it is not a move)
  illegal,    // moves are written so, but each one leaves the mover's king attacked
  ambiguous,  // several legal moves are written so
};

struct MoveLookup {
  MoveMatch match = MoveMatch::none;
  int count = 0;                        // legal moves the text names
  MoveEntry moves[MAX_NAMED_MOVES] = {};  // the first of them
};

// The legal moves of the side to move that an English short algebraic text
// names: a piece letter N, B, R, Q or K (none for a pawn), the from-file
// and from-rank where given, "x" or ":" for a capture (optional; a capture
// mark on a quiet move names nothing), the to-square, "=" and the promotion
// piece (upper or lower case; without it a promotion is ambiguous),
// castling as O-O, O-O-O, 0-0 or 0-0-0; a "-" between the squares, and
// check, mate and comment marks (+, #, !, ?) after the move are taken.
MoveLookup find_english_move(const char* text);
// The legal moves a text names in any form the engine reads: the
// coordinates and German short forms of the original notation, and English
// short algebraic notation (to tell a person why a text was refused).
MoveLookup find_any_move(const char* text);
// Plays the one legal move an English text names (find_english_move) as
// play_move does; the lookup says what the text named.
MoveLookup play_english_move(const char* text, bool forced = false);
// The English short algebraic name of move, a legal move of the side to
// move: disambiguated among the legal moves, "+" for a check, "#" for a
// mate.
void english_move_name(const MoveEntry& move, char* out, size_t size);

// Written as a move (whether or not it names one): one of the castling
// forms, or a word of the move letters that names a rank or, as a pawn
// capture (de, deq), two files.
bool written_as_move(const char* text);

// How the game on the board stands for side (the side to move, or the one
// whose turn comes after a move just made).
enum class GameEnd {
  none,       // it has a legal move (or the position cannot be searched)
  checkmate,  // no legal move, in check: the other side has won
  stalemate,  // no legal move, not in check: a draw
};
GameEnd game_end(int side);
// The same for the side to move.
GameEnd game_end();

}  // namespace engine
