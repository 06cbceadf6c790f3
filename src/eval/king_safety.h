// King safety: the middle-game judgement of one king from its square, its
// castling, the pawn shelter of its wing and the enemy's attacking force.
#pragma once
#include <cstdint>
#include "board/per_thread.h"

// --- per-evaluation output ---
extern PER_THREAD uint8_t castling_pending[2];  // [colour]: not castled yet, but still can; read by development

// --- terms ---
// Safety of the colour's king, 0 or (mostly) negative; the driver adds it
// to king_safety after the piece terms, white first. Sets
// castling_pending[colour] and may raise the colour's shelter_weakness
// figures for the rest of the evaluation.
int16_t king_safety_term(int colour);
