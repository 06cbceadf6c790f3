#include "shell/move_text.h"

#include <cstdio>
#include <cstring>

#include "board/makemove.h"
#include "board/notation.h"
#include "board/position.h"
#include "search/log.h"
#include "shell/console.h"
#include "shell/protocol.h"

void announce_move(int from, int to) {
  // Protocol 2 has no form for "no move" (the engine is mated or stalemated):
  // an empty "move" line would read as a broken move.
  if (protocol_version >= 2) {
    // a Chess960 castling goes as O-O or O-O-O, the form xboard uses for it
    const bool castling = chess960 && std::strncmp(move_texts.brief, "O-O", 3) == 0;
    if (move_texts.coordinate[0] != '\0') std::printf("move %s\n", castling ? move_texts.brief : move_texts.coordinate);
  } else if (console_in_words() && move_texts.coordinate[0] == '\0') {
    // no move: a person is told the game's end in words instead
  } else {
    std::printf("%d. ... %s\n", game_ply, move_texts.coordinate);
  }
  std::fflush(stdout);
  // the move just made names its mover (a Chess960 castling may leave its
  // to-square, the rook's, empty)
  const GameRecord& last = game_record[game_ply];
  const int mover = game_ply > 0 && last.move == move_word(from, to) ? mover_of(last) : color_board[to];
  write_log(mover == WHITE ? "White: %s\n" : "Black: %s\n", move_texts.coordinate);
}
