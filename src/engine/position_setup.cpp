#include "engine/position_setup.h"

#include <cstring>
#include <vector>

#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "search/log.h"

static const char white_letters[] = "PNBRQK";  // by PieceType 1..6
static const char black_letters[] = "pnbrqk";

// PieceType of a piece letter of either colour, 0 for any other character.
int piece_type_of_letter(char letter) {
  if (letter == '\0') return NO_PIECE;
  const char* at = std::strchr(white_letters, letter);
  if (at != nullptr) return static_cast<int>(at - white_letters) + 1;
  at = std::strchr(black_letters, letter);
  if (at != nullptr) return static_cast<int>(at - black_letters) + 1;
  return NO_PIECE;
}

void empty_board() {
  for (int square = 0; square < 64; ++square) {
    piece_board[square] = NO_PIECE;
    color_board[square] = NO_COLOR;
  }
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
bool board_fits_lists() {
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

bool set_up_setboard_text(const char* argument) {
  empty_board();
  if (std::strlen(argument) < 9) return false;
  const char* text = argument + 9;

  int square_in_rank = 0, rank = 7;
  while (rank >= 0) {
    const char c = *text;
    if (c == '\0') return false;
    ++text;
    if (c >= '1' && c <= '8') {
      const int count = c - '0';
      if (square_in_rank + count > 8) return false;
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
  if (*text == '\0') return false;
  ++text;
  if (*text != 'w' && *text != 'b') return false;
  if (!board_fits_lists()) return false;

  side_to_move = *text == 'w' ? WHITE : BLACK;
  recompute_position();
  return true;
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

int match_user_move(const char* text) {
  const int side = side_to_move;
  if (text[0] == '\0' || !player_moves_can_be_listed(side)) return 0;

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
  return make_player_move(chosen);
}

bool player_moves_can_be_listed(int side) {
  // a position set up by hand may not allow generation; a full game record
  // has no room for the move
  if (!position_is_playable(side) || !game_record_has_room()) return false;
  clear_impossible_ep_square(side);
  return true;
}

int make_player_move(const MoveEntry& move) {
  const int side = side_to_move;
  make_move(side, move);
  ply = 0;
  if (square_attacked(piece_list[side][0], side ^ 1)) {
    unmake_move(side, move);
    return 0;
  }
  move_to_text(move.from, move.to, 0);
  write_log(side == WHITE ? "White: %s\n" : "Black: %s\n", move_texts.coordinate);
  return 1;
}

