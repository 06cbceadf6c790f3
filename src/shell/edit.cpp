#include "shell/edit.h"

#include <cstring>
#include <vector>

#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/position.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "search/game.h"
#include "search/log.h"
#include "search/root.h"
#include "search/search.h"
#include "search/time_control.h"
#include "shell/commands.h"
#include "shell/input.h"
#include "shell/output.h"
#include "shell/startup.h"

static const char white_letters[] = "PNBRQK";  // by PieceType 1..6
static const char black_letters[] = "pnbrqk";

// PieceType of a piece letter of either colour, 0 for any other character.
static int piece_type_of_letter(char letter) {
  if (letter == '\0') return NO_PIECE;
  const char* at = std::strchr(white_letters, letter);
  if (at != nullptr) return static_cast<int>(at - white_letters) + 1;
  at = std::strchr(black_letters, letter);
  if (at != nullptr) return static_cast<int>(at - black_letters) + 1;
  return NO_PIECE;
}

static void empty_board() {
  for (int square = 0; square < 64; ++square) {
    piece_board[square] = NO_PIECE;
    color_board[square] = NO_COLOR;
  }
}

// The square a text names by file letter and rank digit, or -1.
static int square_of_text(const char* text) {
  if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return -1;
  return (text[1] - '1') * 8 + (text[0] - 'a');
}

// The castle command of edit mode and of the command loop: denies one right.
void deny_castling_right(const char* argument) {
  if (!std::strcmp(argument, "-w00")) moved_count[7] = 1;
  else if (!std::strcmp(argument, "-w000")) moved_count[0] = 1;
  else if (!std::strcmp(argument, "-b00")) moved_count[63] = 1;
  else if (!std::strcmp(argument, "-b000")) moved_count[56] = 1;
}

// The man lists hold at most 64 entries per colour counting from index 1 for
// pawns and the non-king pieces; a board entirely of one colour and kind
// would overrun them when the position is rebuilt.
static bool board_fits_lists() {
  int pawns[2] = {0, 0}, pieces[2] = {0, 0};
  for (int square = 0; square < 64; ++square) {
    if (color_board[square] > BLACK) continue;
    if (piece_board[square] == PAWN) ++pawns[color_board[square]];
    else if (piece_board[square] != KING) ++pieces[color_board[square]];
  }
  for (int colour = 0; colour < 2; ++colour)
    if (pawns[colour] > 63 || pieces[colour] > 63) return false;
  return true;
}

void edit_position() {
  for (int square = 0; square < 64; ++square) moved_count[square] = 0;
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
      iteration_depth = 0;
      game_ply = 0;
      last_irreversible_ply = 1;
      if (!board_fits_lists()) empty_board();
      recompute_position();
      book_allowed = 0;
      if (pending_ep_square >= 0) ep_square = static_cast<uint8_t>(pending_ep_square);
      clear_hash_tables();
      return;
    }
    if (!std::strcmp(line, "#")) {
      empty_board();
    } else if (!std::strncmp(line, "castle", 6)) {
      tokenise(line, tokens, " ;");
      deny_castling_right(tokens[1]);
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
      const int type = piece_type_of_letter(line[0]);
      piece_board[square] = static_cast<uint8_t>(type);
      color_board[square] = static_cast<uint8_t>(type == NO_PIECE ? int{NO_COLOR} : colour);
    }
  }
}

int load_setboard_position(const char* argument) {
  empty_board();
  if (std::strlen(argument) < 9) return 0;
  const char* text = argument + 9;

  int square_in_rank = 0, rank = 7;
  while (rank >= 0) {
    const char c = *text;
    if (c == '\0') return 0;
    ++text;
    if (c >= '1' && c <= '8') {
      const int count = c - '0';
      if (square_in_rank + count > 8) return 0;
      square_in_rank += count;
    } else if (const int type = piece_type_of_letter(c)) {
      const int square = rank * 8 + square_in_rank;
      piece_board[square] = static_cast<uint8_t>(type);
      color_board[square] = std::strchr(white_letters, c) != nullptr ? WHITE : BLACK;
      ++square_in_rank;
    }
    if (square_in_rank == 8) {
      square_in_rank = 0;
      --rank;
    }
  }
  // one separator after the character that completed h1, then the side
  if (*text == '\0') return 0;
  ++text;
  if (*text != 'w' && *text != 'b') return 0;
  if (!board_fits_lists()) return 0;

  side_to_move = *text == 'w' ? WHITE : BLACK;
  recompute_position();
  EngineMode = 3;
  elapsed_seconds = 0;
  moves_per_control = 1;
  clock_seconds[WHITE] = clock_seconds[BLACK] = 9999999;
  moves_to_go[WHITE] = moves_to_go[BLACK] = 0;
  ponder_move = 0;
  clock_in_use = 1;
  iteration_depth = 0;
  return 1;
}

bool position_is_playable(int side) {
  int count[2][7] = {};
  for (int square = 0; square < 64; ++square) {
    const int colour = color_board[square], type = piece_board[square];
    if (colour == NO_COLOR) continue;
    if (colour > BLACK || type < PAWN || type > KING) return false;
    if (type == PAWN && (rank_of(square) == 0 || rank_of(square) == 7)) return false;
    ++count[colour][type];
  }
  for (int colour = 0; colour < 2; ++colour) {
    const int* n = count[colour];
    if (n[KING] != 1 || n[PAWN] > 8) return false;
    // every man beyond the initial set stands for a promoted pawn
    auto beyond = [](int have, int initial) { return have > initial ? have - initial : 0; };
    const int promoted = beyond(n[QUEEN], 1) + beyond(n[ROOK], 2) + beyond(n[BISHOP], 2) +
                         beyond(n[KNIGHT], 2);
    if (n[PAWN] + promoted > 8) return false;
  }
  if (piece_board[piece_list[side ^ 1][0]] != KING) return false;
  return square_attacked(piece_list[side ^ 1][0], side) == 0;
}

void clear_impossible_ep_square(int side) {
  if (ep_square == NO_SQUARE) return;
  const int square = ep_square;
  // the passed square, the double-stepped pawn in front of it, and the
  // square the pawn came from behind it, seen from the other side
  const int forward = side == WHITE ? -8 : 8;
  const bool possible =
      square < 64 && rank_of(square) == (side == WHITE ? 5 : 2) && color_board[square] == NO_COLOR &&
      piece_board[square + forward] == PAWN && color_board[square + forward] == (side ^ 1) &&
      color_board[square - forward] == NO_COLOR;
  if (!possible) ep_square = NO_SQUARE;
}

bool set_playable_position(const char* fen, const char** reason) {
  const std::vector<char> saved = save_position();
  *reason = "";
  // the reader checks the text; the position must also be one the search
  // can take (kings, pawns, men that a game can have, no capture of a king)
  if (set_position_from_fen(fen, reason) && position_is_playable(side_to_move)) return true;
  restore_position(saved);
  return false;
}
