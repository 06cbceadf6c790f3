// Move generation: pseudo-legal, legal and capture lists with ordering scores.
#pragma once
#include <array>
#include <cstdint>
#include "board/move.h"
#include "board/per_thread.h"

constexpr int MOVE_STACK_SIZE = 2600;
constexpr int MAX_PLY = 48;
constexpr int PLY_SLOTS = MAX_PLY + 1;
// The most moves one side can have in a legal position is 218; a ply whose
// list could pass the end of move_stack is not generated.
constexpr int MAX_MOVES_PER_PLY = 256;

extern PER_THREAD MoveEntry move_stack[MOVE_STACK_SIZE];  // the move lists of all plies
extern PER_THREAD int8_t ply;                             // current search ply, the root is 1
extern PER_THREAD uint64_t node_count;                    // nodes searched (and legality tests made)

// --- ordering state read by generation, kept by the search ---
extern PER_THREAD uint16_t hash_move;                 // move word of the TranspositionTable hit, 0 none
extern PER_THREAD uint16_t mate_killer[PLY_SLOTS];    // [ply]: a move that produced a mate score
extern PER_THREAD uint16_t killer1[PLY_SLOTS];        // [ply]: first quiet cutoff move
extern PER_THREAD uint16_t killer2[PLY_SLOTS];        // [ply]: second quiet cutoff move
extern PER_THREAD int16_t history[2][4096];           // [colour][move word]: quiet-move score

extern PER_THREAD uint16_t ply_first_move[PLY_SLOTS + 1]; // [ply]: first index of the ply's list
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
