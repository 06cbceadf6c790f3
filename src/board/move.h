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
// The promotion bit alone: a root entry adds its marks (ROOT_GIVES_CHECK,
// ROOT_THREAT, ...) to the flag word and still is a promotion.
inline bool is_promotion(uint32_t flags) { return (flags & FLAG_PROMOTION) != 0; }
