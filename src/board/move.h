// The move: its word, its flags and the entry of a move list.
#pragma once
#include <cstdint>

constexpr uint32_t FLAG_CASTLE = 0x10;
constexpr uint32_t FLAG_EP = 0x20;
constexpr uint32_t FLAG_QUIET = 0x40;
constexpr uint32_t FLAG_ADVANCE = 0x80;
constexpr uint32_t FLAG_CAPTURE = 0x200;
constexpr uint32_t FLAG_PROMOTION = 0x08;  // flags 10..13: 8 + promoted PieceType

using Move = uint16_t;  // from * 64 + to

struct MoveEntry {
  uint8_t from;
  uint8_t to;
  int16_t score;
  uint32_t flags;
};

inline Move move_word(int from, int to) { return static_cast<Move>(from << 6 | to); }
inline bool is_promotion(uint32_t flags) { return (flags & ~0x07u) == FLAG_PROMOTION; }
