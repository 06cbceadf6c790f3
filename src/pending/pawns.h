// Interfaces the pawn-structure and passed-pawn code reads from modules that
// are still being written elsewhere. Each goes away when its module lands.
#pragma once
#include <cstdint>

// --- evaluation driver ---
extern int16_t pawn_score[2];    // [colour]: pawn-structure and pawn-control terms
extern int16_t passer_score[2];  // [colour]: passed pawns with pieces on the board
extern int16_t positional[2];    // [colour]: direct additions and the sum of the accumulators

// --- material, game phase and the pawn-file helpers ---
extern uint8_t game_phase;              // 0 (most material) .. 3 (endgame)
void update_game_phase();               // sets game_phase from both colours' piece_material
extern uint8_t shelter_weakness[2][2];  // [colour][wing]: pawn-shelter weakness figure
int front_pawn_rank(int colour, int file);    // rank of the colour's most advanced pawn on the file
int rear_pawn_rank(int colour, int file);     // rank of its rearmost pawn on the file
int front_pawn_square(int colour, int file);  // square of its most advanced pawn on the file

// --- attack maps ---
extern uint16_t attack_map[2][64];  // [colour][square]: count in the low byte, attacker kinds in the high byte
// Clears map and enters the attacks of the colour's king.
void map_king_attacks(int colour, uint16_t* map);
// Enters the attacks of the colour's knights, bishops, rooks and queens.
void map_piece_attacks(int colour, uint16_t* map);

// --- pawn control ---
extern const uint8_t square_color[64];  // 1 on dark squares, 0 on light ones


// --- start-up ---
extern uint32_t pawn_table_mask;  // PawnTable entry count minus one
