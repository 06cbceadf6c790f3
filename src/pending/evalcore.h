// Temporary declarations of what the evaluation driver, the material terms and
// the attack maps use from modules that have not landed yet, with the names
// and types their owners give them. Each block goes (with its stub) when the
// owner's header is on main.
#pragma once
#include <cstdint>

// --- search (root and alpha-beta); defined for now in pending/shell_stubs.cpp ---

// --- pawn control, centre and development (eval/pawn_control.h) ---
extern uint8_t dark_pawn_count[2];  // [colour]: pawns on dark squares, counted by the pawn pass
void middle_game_pawn_pass();        // every white pawn, then every black pawn
void centre_and_development();      // centre squares, then development in phase 0

// --- piece terms (eval/mobility.h, knight.h, bishop.h, rook.h, queen.h) ---
void reset_piece_term_scratch();    // bishop square-colour flags, seventh-rank rooks, first-rook files
int16_t knight_term(int square);
int16_t bishop_term(int square);
int16_t rook_term(int square);
int16_t queen_term(int square);

// --- piece safety and king safety (eval/piece_safety.h, king_safety.h) ---
int16_t piece_safety(int square, int kind);
int16_t king_safety_term(int colour);
