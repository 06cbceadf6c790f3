// Temporary declarations of what the evaluation driver, the material terms and
// the attack maps use from modules that have not landed yet, with the names
// and types their owners give them. Each block goes (with its stub) when the
// owner's header is on main.
#pragma once
#include <cstdint>

// --- search (root and alpha-beta); defined for now in pending/shell_stubs.cpp ---

// --- pawn control, piece safety and king safety: landed ---
#include "eval/king_safety.h"
#include "eval/pawn_control.h"
#include "eval/piece_safety.h"

// --- piece terms (eval/mobility.h, knight.h, bishop.h, rook.h, queen.h) ---
void reset_piece_term_scratch();    // bishop square-colour flags, seventh-rank rooks, first-rook files
int16_t knight_term(int square);
int16_t bishop_term(int square);
int16_t rook_term(int square);
int16_t queen_term(int square);
