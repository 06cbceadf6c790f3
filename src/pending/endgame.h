// Symbols the endgame evaluation uses from modules that have not landed yet.
// Each one keeps the name and width its owner will give it; this file goes
// away as the real headers arrive.
#pragma once
#include <cstdint>

// --- pawn control and piece safety: landed ---
#include "eval/pawn_control.h"
#include "eval/piece_safety.h"

// --- knight and rook terms ---
int16_t endgame_knight_term(int square);
int16_t endgame_rook_term(int square);
