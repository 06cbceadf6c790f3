// Minimal stand-ins for the symbols of pending/evalcore.h: every term adds 0.
#include "pending/evalcore.h"
#include "eval/evaluate.h"

void centre_and_development() {}

int16_t piece_safety(int, int) { return 0; }
int16_t king_safety_term(int) { return 0; }
