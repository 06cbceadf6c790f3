// Move notation: a move's four written forms, and the move word a text names.
#pragma once
#include <cstdint>

constexpr uint16_t NO_MOVE_WORD = 0xFFFF;  // parse_move_word found no move

struct MoveTexts {
  char coordinate[6];  // e2e4, e7e8q, e1g1
  char brief[6];       // Sf3, e4, de, O-O
  char with_rank[6];   // S1f3, e4, de5, 0-0
  char with_file[6];   // Sgf3, empty for pawns, o-o
};

extern MoveTexts move_texts;  // the texts of the last move given to move_to_text

// Fills move_texts for the move of the man now standing on from.
void move_to_text(int from, int to, uint32_t flags);
// The move word a text names, unchecked; NO_MOVE_WORD when none.
uint16_t parse_move_word(const char* text, int side);
