// Minimal stand-ins for the symbols declared in pending/midA.h; each goes
// when its owner's module lands.
#include "pending/midA.h"

int16_t positional[2];
int16_t pawn_score[2];
int16_t safety_score[2];
int16_t mobility_score[2];
int16_t king_safety[2];

uint8_t game_phase;
uint8_t can_castle[2];
static const uint8_t no_king_zone[2][64] = {};
const uint8_t (&king_zone_table)[2][64] = no_king_zone;
int front_pawn_rank(int, int) { return 0; }

uint16_t attack_map[2][64];
int16_t pin_info[64];
int16_t xray_info[64];
uint16_t battery_info[64];
const uint16_t attack_kind_bit[8] = {0, 0x2000, 0x1000, 0x0800, 0x0400, 0x0200, 0x0100, 0};

uint8_t light_bishop[2];
uint8_t dark_bishop[2];
uint8_t rooks_on_seventh[2];

const int16_t endgame_king_table[64] = {};

uint16_t pawn_file_info[2][8];
uint8_t shelter_weakness[2][2];

