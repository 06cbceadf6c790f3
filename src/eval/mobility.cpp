#include "eval/mobility.h"

#include "board/rays.h"
#include "eval/bishop.h"
#include "eval/rook.h"
#include "eval/attack_map.h"
#include "eval/evaluate.h"

uint8_t safe_mobility[64];
uint8_t free_mobility[64];

// A square not holding an own man is safe when no enemy pawn attacks it and
// the own attacks (pawns and pieces, the moving piece among them) outnumber
// the enemy piece attacks.
static bool is_safe_square(int own, int square) {
  const int enemy = own ^ 1;
  return pawn_attacks[enemy][square] == 0 &&
         pawn_attacks[own][square] + (attack_map[own][square] & 0xFF) > (attack_map[enemy][square] & 0xFF);
}

int mobility_walk(int square, int kind, int lowest_safe_kind) {
  const int own = color_board[square];
  const uint8_t* empty_next = next_square_empty[kind][square];
  const uint8_t* blocked_next = next_square_blocked[kind][square];
  int visited = 0, safe = 0, defended = 0;
  int target = empty_next[square];
  while (target != square) {
    ++visited;
    if (color_board[target] == NO_COLOR) {
      if (is_safe_square(own, target)) ++safe;
      target = empty_next[target];
    } else {
      if (color_board[target] == own)
        ++defended;
      else if (piece_board[target] >= lowest_safe_kind || is_safe_square(own, target))
        ++safe;
      target = blocked_next[target];
    }
  }
  safe_mobility[square] = static_cast<uint8_t>(safe);
  free_mobility[square] = static_cast<uint8_t>(defended);
  return visited;
}

void reset_piece_term_scratch() {
  for (int colour = 0; colour < 2; ++colour) {
    light_bishop[colour] = 0;
    dark_bishop[colour] = 0;
    first_rook_file[colour] = NO_FILE;
    rooks_on_seventh[colour] = 0;
  }
}
