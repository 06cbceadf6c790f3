// Passed pawns: their score with pieces on the board, their score in pawn
// endings with the runaway pawns for the race, and the rule of the square.
#pragma once
#include <cstdint>
#include "board/per_thread.h"

// --- constants ---
constexpr uint8_t NO_RUNAWAY = 20;  // runaway_moves when no pawn outruns the enemy king

// --- global tables ---
extern PER_THREAD uint8_t runaway_moves[2];         // [colour]: moves its fastest runaway pawn needs to queen
extern PER_THREAD uint8_t runaway_queen_square[2];  // [colour]: queening square of that pawn
extern PER_THREAD uint8_t runaway_pawn_square[2];   // [colour]: square of its passed pawn on the highest file

// --- functions ---

// Rule of the square for the pawn of `colour` on `square`, with `mover` to
// move: 1 when the enemy king catches it or that cannot be ruled out, 0 when
// the pawn outruns it.
int king_catches_pawn(int colour, int square, int mover);
// Passed pawns with pieces on the board, for the position with `mover` to
// move: sets passer_score of each colour with passers. Needs the attack maps.
void evaluate_passed_pawns(int mover);
// Passed pawns in a pawn ending: adds to positional and records the runaway
// pawns in runaway_moves, runaway_queen_square and runaway_pawn_square.
void evaluate_pawn_ending_passers(int mover);
// The per-colour parts of the two evaluations above.
int passer_score_of(int colour, int mover);
int pawn_ending_passers_of(int colour, int mover);
