// Temporary declarations of what the pawn-control, piece-safety and
// king-safety terms read from modules that have not landed yet, with the
// names and widths their owners give them. Each block goes as soon as its
// owner's header is on main.
#pragma once
#include <cstdint>

// --- evaluation driver: per-colour accumulators, reset by every evaluate ---
extern int16_t positional[2];      // [colour]: direct positional terms, then the sum of all
extern int16_t pawn_score[2];      // [colour]: pawn structure and pawn control
extern int16_t safety_score[2];    // [colour]: piece safety, pins, trapped pieces
extern int16_t mobility_score[2];  // [colour]: piece mobility and pawn space
extern int16_t king_safety[2];     // [colour]: tropism and king safety, never above 0

// --- material, game phase and root preparation ---
extern uint8_t game_phase;                        // 0 (all pieces) .. 3 (endgame)
extern uint8_t can_castle[2];                     // [colour]: castling still possible at the root
extern const uint8_t (&king_zone_table)[2][64];  // [colour][king square]: king exposure weight
// Rank 0..7 of the colour's most advanced pawn on a file.
int front_pawn_rank(int colour, int file);

// --- attack maps ---
constexpr uint16_t ATK_QUEEN = 0x0200;
constexpr uint16_t ATK_ROOK = 0x0400;
constexpr uint16_t ATK_BISHOP = 0x0800;
constexpr uint16_t ATK_COUNT_MASK = 0x00FF;
extern uint16_t attack_map[2][64];         // [colour][square]: attacker count + kind bits
extern int16_t pin_info[64];               // [square]: pin or skewer mark of the man there
extern int16_t xray_info[64];              // [square]: kind of a slider x-raying the man there
extern uint16_t battery_info[64];          // [square]: own sliders defending through a battery
extern const uint16_t attack_kind_bit[8];  // [PieceType]: kind bit of that attacker
inline int attack_count(uint16_t word) { return word & ATK_COUNT_MASK; }

// --- bishop and rook terms: per-evaluation scratch ---
extern uint8_t light_bishop[2];      // [colour]: a bishop of the colour stands on a light square
extern uint8_t dark_bishop[2];       // [colour]: a bishop of the colour stands on a dark square
extern uint8_t rooks_on_seventh[2];  // [colour]: rooks counted on the seventh rank

// --- endgame evaluation with pieces ---
extern const int16_t endgame_king_table[64];  // white's view, rank 8 at the top
inline int endgame_king_value(int colour, int square) {
  return endgame_king_table[colour == 0 ? square ^ 56 : square];
}

// --- pawn structure ---
constexpr uint16_t PF_ISOLATED = 0x0002;
constexpr uint16_t PF_BACKWARD = 0x0004;
constexpr uint16_t PF_PASSED = 0x0008;
constexpr uint16_t PF_INSECURE = 0x0080;
constexpr uint16_t PF_LOOSE = 0x0100;
constexpr uint16_t PF_NO_CONTEST = 0x0200;
constexpr uint16_t PF_HALF_BACKWARD = 0x0400;
constexpr uint16_t PF_STOP_CONTROLLED = 0x1000;
constexpr int SHELTER_QUEEN_SIDE = 0;  // files a to c
constexpr int SHELTER_KING_SIDE = 1;   // files f to h
extern uint16_t pawn_file_info[2][8];   // [colour][file]: flags of the file's front pawn
extern uint8_t shelter_weakness[2][2];  // [colour][wing]: pawn-shelter weakness

// --- search (defined for now by the shell's stand-ins) ---
extern uint8_t engine_side;  // the colour the root searches for
