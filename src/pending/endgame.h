// Symbols the endgame evaluation uses from modules that have not landed yet.
// Each one keeps the name and width its owner will give it; this file goes
// away as the real headers arrive.
#pragma once
#include <cstdint>
#include "board/movegen.h"

// --- evaluation driver ---
extern int16_t material_adjust[2];              // tempo and material-balance terms, outside the cache
extern int16_t positional[2];                   // positional total of each colour
extern int16_t pawn_score[2];                   // pawn structure and pawn control
extern int16_t passer_score[2];                 // passed pawns with pieces on the board
extern int16_t positional_at_ply[PLY_SLOTS];    // [ply]: positional part of the latest evaluation
extern int16_t material_at_ply[PLY_SLOTS];      // [ply]: material difference at the latest evaluation
extern int8_t full_eval_ply[PLY_SLOTS];         // [ply]: ply of the latest full evaluation on the path
// Static score of the position for side; exact_out tells a full evaluation.
int16_t evaluate(int8_t side, int8_t depth, int16_t alpha, int16_t beta, uint8_t* exact_out);
// Writes the ScoreTable entry of the position for side with the given positional score.
void store_score_entry(int side, int16_t score);

// --- material and game phase ---
extern uint8_t game_phase;  // 0..3, 3 = endgame
void update_game_phase();
int front_pawn_rank(int colour, int file);
int front_pawn_square(int colour, int file);

// --- attack maps ---
extern uint16_t attack_map[2][64];  // [colour][square]: count in the low byte, kind bits in the high
void map_king_attacks(int colour, uint16_t* map);
void map_piece_attacks(int colour, uint16_t* map);

// --- pawn terms, piece safety, knights and rooks ---
void endgame_pawn_pass();
int16_t piece_safety(int square, int kind);
int16_t endgame_knight_term(int square);
int16_t endgame_rook_term(int square);
