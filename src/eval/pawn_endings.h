// Endings without pawns, and endings with kings and pawns only (game phase 3).
// Neither stores into the ScoreTable nor includes material_adjust.
#pragma once
#include <cstdint>

// The tables below are written with rank 8 at the top and read at
// [square ^ 56]; they serve both colours unchanged.
// Mating table by the bare king's square.
extern const int16_t mating_table[64];
// Pawnless king table by king square.
extern const int16_t pawnless_king_table[64];
// Bishop-and-knight tables by the bare king's square: one for a dark-squared
// bishop, one for a light-squared bishop.
extern const int16_t bishop_knight_dark_table[64];
extern const int16_t bishop_knight_light_table[64];

// Score for side when no pawn is on the board.
int16_t evaluate_pawnless(int side);
// Fills positional of both colours in a pawnless ending that is not drawn.
void pawnless_ending_term(int side);
// Mating score for king, bishop and knight against the bare king.
int16_t bishop_knight_mate_term(int strong, int strong_king, int weak_king);

// Score for side when only kings and pawns are on the board.
int16_t evaluate_kings_and_pawns(int side);
// King and pawns on one file against the bare king; the side to move is the
// side of the running evaluate_kings_and_pawns call.
int16_t king_pawn_ending_term(int strong, int pawn_square);
// Promotion race: the colour to queen first gets a queen on queen_square
// with both racing pawns off the board. Returns 1 when that queen attacks the
// enemy king, or attacks the enemy's promotion square while the enemy does not
// defend it. The board is left exactly as it was.
int queen_wins_race(int colour, int pawn_square, int queen_square, int enemy_pawn_square,
                    int enemy_queen_square);
