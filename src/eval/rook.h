// Rook terms: mobility, open and half-open files, rooks and passed pawns,
// pressure on weak pawns, doubled rooks, the seventh rank and the attack on
// the enemy king's file.
#pragma once
#include <cstdint>
#include "board/per_thread.h"

// --- per-evaluation scratch, cleared by reset_piece_term_scratch ---
extern PER_THREAD uint8_t
    first_rook_file[2];  // [colour]: file of the first rook found on a file without own pawns, NO_FILE when none
extern PER_THREAD uint8_t rooks_on_seventh[2];  // [colour]: rooks counted on the seventh rank against the enemy king

// Middle-game value of the rook on square, for piece_score. Also adds its
// mobility to mobility_score and its file pressure and king distance to
// king_safety of both colours, and updates the colour's scratch above.
int16_t rook_term(int square);

// Endgame value of the rook on square, for positional; fills only the
// square's mobility marks.
int16_t endgame_rook_term(int square);
