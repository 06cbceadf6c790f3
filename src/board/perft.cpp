#include "board/perft.h"

#include "board/attack.h"
#include "board/makemove.h"
#include "board/movegen.h"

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
