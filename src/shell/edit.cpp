#include "shell/edit.h"

#include <cstring>

#include "board/position.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "search/log.h"
#include "shell/commands.h"
#include "shell/startup.h"

// The square a text names by file letter and rank digit, or -1.
static int square_of_text(const char* text) {
  if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return -1;
  return (text[1] - '1') * 8 + (text[0] - 'a');
}

void edit_position() {
  engine::begin_edit();
  int colour = WHITE;
  int pending_ep_square = -1;
  char line[EDIT_LINE_SIZE];

  for (;;) {
    if (read_line(line, sizeof line) < 0) {
      quit_flag = 1;  // the end of input ends the program as quit does
      return;
    }
    if (line[0] == '\0') continue;
    write_log("(Edit mode): %s\n", line);

    if (!std::strcmp(line, ".")) {
      engine::end_edit(pending_ep_square);
      return;
    }
    if (!std::strcmp(line, "#")) {
      engine::clear_board();
    } else if (!std::strncmp(line, "castle", 6)) {
      tokenise(line, tokens, " ;");
      engine::deny_castling_right(tokens[1]);
    } else if (!std::strncmp(line, "ep", 2)) {
      tokenise(line, tokens, " ;");
      pending_ep_square = square_of_text(tokens[1]);
      write_log("EP-Feld: %d\n", pending_ep_square);
    } else if (!std::strcmp(line, "c")) {
      colour ^= 1;
    } else {
      // a placement: piece letter (any other character empties), file, rank
      const int square = square_of_text(line + 1);
      if (square < 0) continue;
      engine::place(square, piece_type_of_letter(line[0]), colour);
    }
  }
}

int load_setboard_position(const char* argument) { return engine::load_setboard(argument) ? 1 : 0; }
