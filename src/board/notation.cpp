/*
 * Writes a move in the four forms kept in move_texts and reads typed text back into a move word.
 * The forms are built from the man still standing on the from square, so move_to_text has to run
 * before the move is made on the boards. Its result lies in one shared global that the next call
 * overwrites. Parsing looks only at the shape of the text, not at the boards.
 */
#include "board/notation.h"

#include <cstring>
#include <initializer_list>

#include "board/move.h"
#include "board/position.h"

MoveTexts move_texts;

static const char file_letters[] = "abcdefgh";
static const char rank_digits[] = "12345678";
static const char piece_letters[] = " BSLTDK";     // by PieceType: S knight, L bishop, T rook, D queen
static const char promotion_letters[] = " pnbrqk";  // by PieceType

// Writes the characters of a list into a text field and ends it.
static void set_text(char* field, std::initializer_list<char> characters) {
  int length = 0;
  for (char c : characters) field[length++] = c;
  field[length] = '\0';
}

static void append_letter(char* field, char letter) {
  size_t length = std::strlen(field);
  field[length] = letter;
  field[length + 1] = '\0';
}

void move_to_text(int from, int to, uint32_t flags) {
  MoveTexts& t = move_texts;
  // All four forms are emptied first, so one that does not apply, such as with_file for a pawn,
  // reads as empty and not as the previous move's text.
  t.coordinate[0] = t.brief[0] = t.with_rank[0] = t.with_file[0] = '\0';
  if (from == to) return;

  const char from_file = file_letters[file_of(from)], from_rank = rank_digits[rank_of(from)];
  const char to_file = file_letters[file_of(to)], to_rank = rank_digits[rank_of(to)];
  set_text(t.coordinate, {from_file, from_rank, to_file, to_rank});

  // flag 8 is the promotion bit; the root search passes flags with its own
  // marks above the generator's bits, so the bit is tested alone
  const bool promotion = (flags & FLAG_PROMOTION) != 0;
  if (piece_board[from] == PAWN || promotion) {
    // A pawn that stays on its file is named by its target alone. A capture names both files: e4
    // takes d5 gives "ed" and "ed5".
    if (file_of(from) == file_of(to)) {
      set_text(t.brief, {to_file, to_rank});
      set_text(t.with_rank, {to_file, to_rank});
    } else {
      set_text(t.brief, {from_file, to_file});
      set_text(t.with_rank, {from_file, to_file, to_rank});
    }
    if (promotion) {
      // The low three bits of flags hold the promoted man's type: 5 gives 'q', so e7e8 becomes
      // "e7e8q", which with its terminator fills the six bytes of coordinate.
      const char letter = promotion_letters[flags & 7];
      append_letter(t.coordinate, letter);
      append_letter(t.brief, letter);
      append_letter(t.with_rank, letter);
    }
    return;
  }

  const char piece = piece_letters[piece_board[from] & 7];
  set_text(t.brief, {piece, to_file, to_rank});
  set_text(t.with_rank, {piece, from_rank, to_file, to_rank});
  set_text(t.with_file, {piece, from_file, to_file, to_rank});
  // Castling replaces the king forms just written but leaves coordinate as e1g1 or the like.
  // "O-O-O" with its terminator fills a field exactly.
  if (flags & FLAG_CASTLE) {
    const bool king_side = to > from;
    std::strcpy(t.brief, king_side ? "O-O" : "O-O-O");
    std::strcpy(t.with_rank, king_side ? "0-0" : "0-0-0");
    std::strcpy(t.with_file, king_side ? "o-o" : "o-o-o");
  }
}

static bool is_square_text(const char* text) {
  return text[0] >= 'a' && text[0] <= 'h' && text[1] >= '1' && text[1] <= '8';
}

uint16_t parse_move_word(const char* text, int side) {
  const size_t length = std::strlen(text);
  // The long form is tested first because "o-o-o" also begins with 'o' and would otherwise be
  // taken for king-side castling.
  if (length >= 5 && text[4] == 'o') return side == WHITE ? move_word(4, 2) : move_word(60, 58);
  if (text[0] == 'o') return side == WHITE ? move_word(4, 6) : move_word(60, 62);
  if (length >= 4 && is_square_text(text) && is_square_text(text + 2)) {
    // For "e2e4" from is 1 * 8 + 4 = 12 and to is 3 * 8 + 4 = 28. Characters after the fourth are
    // ignored, so a promotion letter does not reach the move word.
    const int from = (text[1] - '1') * 8 + (text[0] - 'a');
    const int to = (text[3] - '1') * 8 + (text[2] - 'a');
    return move_word(from, to);
  }
  return NO_MOVE_WORD;
}
