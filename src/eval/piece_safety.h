// Piece safety and pins: how exposed a knight, bishop, rook or queen is to
// capture, and what a pin or skewer against it costs, judged from the
// attack maps by counting, without an exchange calculation.
#pragma once
#include <cstdint>

// --- tables ---
extern const int16_t pin_weight_open[8];      // [PieceType]: pin cost, square not defended by an own pawn
extern const int16_t pin_weight_defended[8];  // [PieceType]: pin cost, square defended by an own pawn

// --- terms ---
// Exposure of the piece of the given kind on the square (either colour):
// 0 or negative, added to safety_score. Runs after the four map calls.
int16_t piece_safety(int square, int kind);
// Cost of a pin or skewer against the piece on the square (either colour):
// 0 or negative; the starting value of every piece term.
int16_t pinned_piece_penalty(int square);
