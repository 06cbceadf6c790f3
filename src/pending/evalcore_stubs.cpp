// Minimal stand-ins for the symbols of pending/evalcore.h: every term adds 0.
#include "pending/evalcore.h"
#include "eval/evaluate.h"

uint8_t dark_pawn_count[2];
void middle_game_pawn_pass() {}
void centre_and_development() {}

void reset_piece_term_scratch() {}
int16_t knight_term(int) { return 0; }
int16_t bishop_term(int) { return 0; }
int16_t rook_term(int) { return 0; }
int16_t queen_term(int) { return 0; }

int16_t piece_safety(int, int) { return 0; }
int16_t king_safety_term(int) { return 0; }
