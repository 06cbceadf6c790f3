// Temporary declarations of what the piece terms read from modules that
// have not landed yet. Each goes as soon as its owner's header is in main.
#pragma once
#include <cstdint>

// --- pawn control ---
extern const uint8_t square_color[64];  // 1 on dark squares, 0 on light ones
extern uint8_t dark_pawn_count[2];      // [colour]: pawns on dark squares, from the pawn pass
void reset_pawn_control_scratch();      // zeroes the dark-square pawn counts
void middle_game_pawn_pass();           // every white pawn, then every black pawn

// --- piece safety ---
// Cost of a pin or skewer against the piece on square, 0 or negative.
int16_t pinned_piece_penalty(int square);
