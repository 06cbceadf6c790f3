#include "board/perft.h"

#include "board/attack.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"

uint64_t perft(int side, int depth) {
  const int first = ply_first_move[ply];
  generate_moves(side);
  const int last = ply_first_move[ply + 1];
  uint64_t leaves = 0;
  for (int i = first; i < last; i++) {
    const MoveEntry entry = move_stack[i];
    make_move(side, entry);
    if (!in_check(side)) {
      if (depth == 1) {
        leaves++;
      } else {
        ply++;
        leaves += perft(side ^ 1, depth - 1);
        ply--;
      }
    }
    unmake_move(side, entry);
  }
  return leaves;
}

uint64_t perft_divide(int side, int depth, PerftLine line, void* context) {
  const int first = ply_first_move[ply];
  generate_moves(side);
  const int last = ply_first_move[ply + 1];
  uint64_t total = 0;
  for (int i = first; i < last; i++) {
    const MoveEntry entry = move_stack[i];
    // the text names the man on the from square: written before the move
    move_to_text(entry.from, entry.to, entry.flags);
    char text[sizeof move_texts.coordinate];
    for (unsigned k = 0; k < sizeof text; ++k) text[k] = move_texts.coordinate[k];
    make_move(side, entry);
    if (!in_check(side)) {
      uint64_t count = 1;
      if (depth > 1) {
        ply++;
        count = perft(side ^ 1, depth - 1);
        ply--;
      }
      line(text, count, context);
      total += count;
    }
    unmake_move(side, entry);
  }
  return total;
}
