// Move generation: pseudo-legal, legal and capture lists with ordering scores.
#pragma once
#include <array>
#include <cstdint>

constexpr uint32_t FLAG_CASTLE = 0x10;
constexpr uint32_t FLAG_EP = 0x20;
constexpr uint32_t FLAG_QUIET = 0x40;
constexpr uint32_t FLAG_ADVANCE = 0x80;
constexpr uint32_t FLAG_CAPTURE = 0x200;
constexpr uint32_t FLAG_PROMOTION = 0x08;  // flags 10..13: 8 + promoted PieceType

constexpr int MOVE_STACK_SIZE = 2600;
constexpr int MAX_PLY = 48;
constexpr int PLY_SLOTS = MAX_PLY + 1;
// The most moves one side can have in a legal position is 218; a ply whose
// list could pass the end of move_stack is not generated.
constexpr int MAX_MOVES_PER_PLY = 256;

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

extern MoveEntry move_stack[MOVE_STACK_SIZE];  // the move lists of all plies
extern uint16_t ply_first_move[PLY_SLOTS + 1]; // [ply]: first index of the ply's list
extern const std::array<uint8_t, 64> ep_capturer_left;   // [ep square]: first square an e.p. capturer stands on, else itself
extern const std::array<uint8_t, 64> ep_capturer_right;  // [ep square]: the second one, else itself

void generate_moves(int side);
void generate_legal_moves(int side);
void generate_captures(int side);
void add_move(int from, int to, uint32_t flags, int other_side);
void generate_piece_moves(int from, int side, int other_side);
void generate_legal_piece_moves(int from, int side, int other_side);
int move_leaves_king_attacked(int from, int to, uint32_t flags);
// False when a list for this ply could overrun move_stack.
bool move_stack_has_room();
