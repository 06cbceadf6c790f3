#include "eval/mobility.h"

#include "board/rays.h"
#include "eval/bishop.h"
#include "eval/rook.h"
#include "eval/attack_map.h"
#include "eval/evaluate.h"

uint8_t safe_mobility[64];
uint8_t free_mobility[64];

namespace {

// The pawn and piece attacks of the walking piece's colour and of the enemy.
struct AttackRows {
  const uint8_t* own_pawns;
  const uint8_t* enemy_pawns;
  const uint16_t* own_map;
  const uint16_t* enemy_map;
};

// A square not holding an own man is safe when no enemy pawn attacks it and
// the own attacks (pawns and pieces, the moving piece among them) outnumber
// the enemy piece attacks.
inline bool is_safe_square(const AttackRows& rows, int square) {
  return rows.enemy_pawns[square] == 0 &&
         rows.own_pawns[square] + attack_count(rows.own_map[square]) > attack_count(rows.enemy_map[square]);
}

}  // namespace

int mobility_walk(int square, int kind, int lowest_safe_kind) {
  const int own = color_board[square], enemy = own ^ 1;
  const AttackRows rows{pawn_attacks[own], pawn_attacks[enemy], attack_map[own], attack_map[enemy]};
  const uint8_t* empty_next = next_square_empty[kind][square];
  const uint8_t* blocked_next = next_square_blocked[kind][square];
  int visited = 0, safe = 0, defended = 0;
  int target = empty_next[square];
  while (target != square) {
    ++visited;
    if (color_board[target] == NO_COLOR) {
      if (is_safe_square(rows, target)) ++safe;
      target = empty_next[target];
    } else {
      if (color_board[target] == own)
        ++defended;
      else if (piece_board[target] >= lowest_safe_kind || is_safe_square(rows, target))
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
