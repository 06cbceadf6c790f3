// Attack maps: per colour and square, how many of the colour's king and
// pieces attack it and which kinds; pins, x-rays and batteries found along
// the sliders' rays. Pawn attacks are not in them (see pawn_attacks).
#pragma once
#include <cstdint>

#include "board/bitboard.h"
#include "board/per_thread.h"

// --- constants: attacker-kind bits in the high byte of a map word ---
constexpr uint16_t ATK_KING = 0x0100;
constexpr uint16_t ATK_QUEEN = 0x0200;
constexpr uint16_t ATK_ROOK = 0x0400;
constexpr uint16_t ATK_BISHOP = 0x0800;
constexpr uint16_t ATK_KNIGHT = 0x1000;
constexpr uint16_t ATK_PAWN = 0x2000;
constexpr uint16_t ATK_COUNT_MASK = 0x00FF;  // low byte: number of attackers

// --- global tables ---
extern PER_THREAD uint16_t attack_map[2][64];      // [colour][square]: attacker count + kind bits
extern PER_THREAD int16_t pin_info[64];            // [square]: kind of the man behind, or its square * 256 + attacker kind
extern PER_THREAD int16_t xray_info[64];           // [square]: highest kind of an enemy slider x-raying the man
extern PER_THREAD uint16_t battery_info[64];       // [square]: count + kind bits of own sliders behind own sliders
extern PER_THREAD Bitboard piece_reach[64];        // [square]: squares the knight, bishop, rook or queen there attacks in the maps
extern PER_THREAD Bitboard attacked_squares[2];    // [colour]: squares whose map word is not 0
extern const uint16_t attack_kind_bit[8];  // [PieceType]: kind bit of that attacker (0 for none)

// Number of attackers in a map word.
inline int attack_count(uint16_t word) { return word & ATK_COUNT_MASK; }

// --- functions ---
// Clears `map` and enters the attacks of the colour's king.
void map_king_attacks(int colour, uint16_t* map);
// Enters the attacks of the colour's knights, bishops, rooks and queens and
// writes the pin, x-ray and battery marks.
void map_piece_attacks(int colour, uint16_t* map);
// The maps of a full evaluation: every pin, x-ray and battery mark cleared,
// then the four map calls in their order: kings of `side` and of the other
// colour, then pieces of `side` and of the other colour.
void map_all_attacks(int side);
