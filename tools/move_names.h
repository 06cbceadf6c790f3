// Moves as analysts write them: the legal moves of a position, a move's
// standard algebraic notation (SAN, with + and #), and the move a text names
// in SAN or in coordinates. Shared by vornak-annotate and vornak-epd.
#pragma once
#include <string>
#include <vector>

#include "board/move.h"

// The legal moves of side in the position on the board (castling included).
std::vector<MoveEntry> legal_moves(int side);
// The SAN of a legal move of side in the position on the board: Nbd7, exd6,
// e8=Q, O-O-O, with + for check and # for mate.
std::string san_text(const MoveEntry& move, int side);
// The coordinate text of a move: e2e4, e7e8q, e1g1.
std::string coordinate_text(const MoveEntry& move);
// The one legal move of side that text names, in SAN (annotation glyphs
// allowed) or in coordinates: true and *move, else false.
bool find_named_move(const std::string& text, int side, MoveEntry* move);
// The legal move of side with this move word and, for a promotion, this
// promoted PieceType in flags (the search's line words): true and *move.
bool find_move_word(uint16_t word, uint32_t flags, int side, MoveEntry* move);
