// Temporary declarations of what the piece terms read from modules that
// have not landed yet. Each goes as soon as its owner's header is in main.
#pragma once
#include <cstdint>

// --- evaluation driver: per-colour accumulators, index 0 white, 1 black ---
extern int16_t piece_score[2];
extern int16_t mobility_score[2];
extern int16_t safety_score[2];
extern int16_t king_safety[2];

// --- material and game phase (stand-ins in pending/pawns) ---
extern uint8_t game_phase;  // 0..3, most to least piece material
// Sets game_phase from both colours' piece_material.
void update_game_phase();
// Rank (0..7) of the colour's most advanced pawn on the file.
int front_pawn_rank(int colour, int file);
// Square of the colour's most advanced pawn on the file.
int front_pawn_square(int colour, int file);

// --- attack maps (stand-ins in pending/pawns) ---
extern uint16_t attack_map[2][64];  // [colour][square]: count in the low byte, kind bits above
constexpr uint16_t ATK_ROOK = 0x0400;
// Clears the map and enters the colour's king attacks.
void map_king_attacks(int colour, uint16_t* map);
// Enters the attacks of the colour's knights, bishops, rooks and queens.
void map_piece_attacks(int colour, uint16_t* map);

// --- pawn control ---
extern const uint8_t square_color[64];  // 1 on dark squares, 0 on light ones
extern uint8_t dark_pawn_count[2];      // [colour]: pawns on dark squares, from the pawn pass
void reset_pawn_control_scratch();      // zeroes the dark-square pawn counts
void middle_game_pawn_pass();           // every white pawn, then every black pawn

// --- piece safety ---
// Cost of a pin or skewer against the piece on square, 0 or negative.
int16_t pinned_piece_penalty(int square);
