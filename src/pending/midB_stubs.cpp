// Minimal stand-ins for the symbols declared in pending/midB.h that no other
// stand-in provides.
#include "board/position.h"
#include "pending/midB.h"

uint8_t dark_pawn_count[2];

void reset_pawn_control_scratch() { dark_pawn_count[WHITE] = dark_pawn_count[BLACK] = 0; }

// Only the dark-square pawn counts.
void middle_game_pawn_pass() {
  for (int colour = 0; colour < 2; ++colour)
    for (int index = 1; index <= pawn_count[colour]; ++index)
      dark_pawn_count[colour] += square_color[pawn_list[colour][index]];
}

int16_t pinned_piece_penalty(int) { return 0; }
