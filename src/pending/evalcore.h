// Temporary declarations of what the evaluation driver, the material terms and
// the attack maps use from modules that have not landed yet. Each entry names
// its owner; the lead deletes an entry (and its stub) when the real module lands.
#pragma once
#include <cstdint>

// --- search (root and alpha-beta) ---
extern uint8_t engine_side;      // the colour the root searches for
extern int8_t iteration_depth;   // current iteration, 0 outside a search

// --- shell (configuration) ---
extern int16_t power_blitz_variant;  // 0..3, the power-blitz level

// --- pawn structure ---
extern uint8_t passer_flags;            // 0x01 white, 0x02 black has a passed front pawn
extern uint16_t pawn_file_info[2][8];   // [colour][file]: PF_ flags of the front pawn
extern uint8_t shelter_weakness[2][2];  // [colour][0 queen side, 1 king side]
extern uint8_t pawn_file_min[2];        // lowest file with the colour's pawns, 0xFF none
extern uint8_t pawn_file_max[2];        // highest file with the colour's pawns, 0xFF none
constexpr uint16_t PF_PASSED = 0x0008;
void evaluate_pawn_structure();

// --- passed pawns ---
extern uint8_t runaway_moves[2];  // [colour]: moves to queen of a runaway pawn, 20 none
void evaluate_passed_pawns();

// --- pawn control, centre and development ---
void reset_pawn_control_scratch();  // zeroes the dark-square pawn counts
void middle_game_pawn_pass();       // every white pawn, then every black pawn
void centre_and_development();      // centre squares, then development in phase 0

// --- piece terms, piece safety and king safety ---
void reset_piece_term_scratch();    // bishop square-colour flags, seventh-rank rooks, first-rook files
int16_t piece_safety(int square, int kind);
int16_t knight_term(int square);
int16_t bishop_term(int square);
int16_t rook_term(int square);
int16_t queen_term(int square);
int16_t king_safety_term(int colour);

// --- endgame: game_phase 3 after a ScoreTable miss ---
int16_t evaluate_endgame(int8_t side, int16_t alpha, int16_t beta, uint8_t* exact_out);
