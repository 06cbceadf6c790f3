// Temporary declarations of what the pawn-control, piece-safety and
// king-safety terms read from modules that have not landed yet. Each block
// goes as soon as its owner's header is on main.
#pragma once
#include <cstdint>

// --- evaluation driver: per-colour accumulators, reset by every evaluate ---
extern int16_t positional[2];      // [colour]: direct positional terms, then the sum of all
extern int16_t pawn_score[2];      // [colour]: pawn structure and pawn control
extern int16_t safety_score[2];    // [colour]: piece safety, pins, trapped pieces
extern int16_t mobility_score[2];  // [colour]: piece mobility and pawn space
extern int16_t king_safety[2];     // [colour]: tropism and king safety, never above 0

// --- material, game phase and root preparation ---
extern uint8_t game_phase;                   // 0 (all pieces) .. 3 (endgame)
extern uint8_t can_castle[2];                // [colour]: castling still possible at the root
extern const uint8_t king_zone_table[2][64];  // [colour][king square]: king exposure
// Rank 0..7 of the colour's most advanced pawn on a file.
int front_pawn_rank(int colour, int file);

// --- attack maps ---
extern uint16_t attack_map[2][64];  // [colour][square]: low byte attack count, high byte kinds
extern int16_t pin_info[64];        // pin or skewer mark of the man on a square
extern int16_t xray_info[64];       // kind of a slider x-raying the man on a square
extern uint16_t battery_info[64];   // map word of the sliders defending through a battery
// Clear the map and enter the colour's king attacks, then the piece attacks.
void map_king_attacks(int colour, uint16_t* map);
void map_piece_attacks(int colour, uint16_t* map);

// --- bishop and rook terms: per-evaluation scratch ---
extern uint8_t light_bishop[2];     // [colour]: a bishop of the colour stands on a light square
extern uint8_t dark_bishop[2];      // [colour]: a bishop of the colour stands on a dark square
extern uint8_t rooks_on_seventh[2];  // [colour]: rooks counted on the seventh rank

// --- endgame evaluation with pieces ---
extern const int8_t endgame_king_table[2][64];  // [colour][king square]

// --- pawn structure ---
constexpr uint16_t PF_ISOLATED = 0x0002;
constexpr uint16_t PF_BACKWARD = 0x0004;
constexpr uint16_t PF_PASSED = 0x0008;
constexpr uint16_t PF_INSECURE = 0x0080;
constexpr uint16_t PF_LOOSE = 0x0100;
constexpr uint16_t PF_NO_CONTEST = 0x0200;
constexpr uint16_t PF_HALF_BACKWARD = 0x0400;
constexpr uint16_t PF_STOP_CONTROLLED = 0x1000;
constexpr int SHELTER_QUEEN_SIDE = 0;  // index of the files a to c figure
constexpr int SHELTER_KING_SIDE = 1;   // index of the files f to h figure
extern uint16_t pawn_file_info[2][8];   // [colour][file]: flags of the file's front pawn
extern uint8_t shelter_weakness[2][2];  // [colour][wing]: pawn-shelter weakness
void evaluate_pawn_structure();

// --- search ---
extern uint8_t engine_side;  // the colour the root searches for
