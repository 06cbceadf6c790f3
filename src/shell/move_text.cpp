#include "shell/move_text.h"

#include <cstdio>
#include <cstring>

#include "board/attack.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "search/log.h"
#include "shell/edit.h"
#include "shell/protocol.h"

int match_user_move(const char* text) {
  const int side = side_to_move;
  if (text[0] == '\0') return 0;
  // a position set up by hand may not allow generation; a full game record
  // has no room for the move
  if (!position_is_playable(side) || !game_record_has_room()) return 0;
  clear_impossible_ep_square(side);

  ply = 0;
  for (int i = 0; i < 4; ++i) ply_first_move[i] = 0;
  generate_moves(side);

  int matches = 0;
  MoveEntry chosen{};
  for (int i = ply_first_move[0]; i < ply_first_move[1]; ++i) {
    const MoveEntry& entry = move_stack[i];
    move_to_text(entry.from, entry.to, entry.flags);
    if (!std::strcmp(text, move_texts.coordinate) || !std::strcmp(text, move_texts.brief) ||
        !std::strcmp(text, move_texts.with_rank) || !std::strcmp(text, move_texts.with_file)) {
      ++matches;
      chosen = entry;
    }
  }
  if (matches != 1) return 0;

  make_move(side, chosen);
  ply = 0;
  if (square_attacked(piece_list[side][0], side ^ 1)) {
    unmake_move(side, chosen);
    return 0;
  }
  move_to_text(chosen.from, chosen.to, 0);
  write_log(color_board[chosen.to] == WHITE ? "White: %s\n" : "Black: %s\n", move_texts.coordinate);
  return 1;
}

void announce_move(int /*from*/, int to) {
  // Protocol 2 has no form for "no move" (the engine is mated or stalemated):
  // an empty "move" line would read as a broken move.
  if (protocol_version >= 2) {
    if (move_texts.coordinate[0] != '\0') std::printf("move %s\n", move_texts.coordinate);
  } else {
    std::printf("%d. ... %s\n", game_ply, move_texts.coordinate);
  }
  std::fflush(stdout);
  write_log(color_board[to] == WHITE ? "White: %s\n" : "Black: %s\n", move_texts.coordinate);
}
