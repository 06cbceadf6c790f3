// Symbols the endgame evaluation uses from modules that have not landed yet.
// Each one keeps the name and width its owner will give it; this file goes
// away as the real headers arrive.
#pragma once
#include <cstdint>

// --- knight and rook terms: landed ---
#include "eval/knight.h"
#include "eval/rook.h"

// --- pawn control, piece safety ---
void endgame_pawn_pass();
int16_t piece_safety(int square, int kind);
