// Symbols the endgame evaluation uses from modules that have not landed yet.
// Each one keeps the name and width its owner will give it; this file goes
// away as the real headers arrive.
#pragma once
#include <cstdint>

// --- pawn control, piece safety, knight and rook terms ---
void endgame_pawn_pass();
int16_t piece_safety(int square, int kind);
int16_t endgame_knight_term(int square);
int16_t endgame_rook_term(int square);
