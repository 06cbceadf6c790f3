#include "engine/board_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/position.h"

namespace engine {

namespace {

const char WHITE_LETTERS[] = " PNBRQK";  // by PieceType
const char BLACK_LETTERS[] = " pnbrqk";

char letter_on(int square) {
  const int type = piece_board[square];
  if (color_board[square] == NO_COLOR || type == NO_PIECE || type > KING) return '.';
  return color_board[square] == WHITE ? WHITE_LETTERS[type] : BLACK_LETTERS[type];
}

// Appends formatted text to out (of size bytes, used bytes filled), cut at the end.
__attribute__((format(printf, 4, 5))) void append(char* out, size_t size, size_t* used, const char* format, ...) {
  if (*used + 1 >= size) return;
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vsnprintf(out + *used, size - *used, format, arguments);
  va_end(arguments);
  if (written > 0) *used += static_cast<size_t>(written) < size - *used ? static_cast<size_t>(written) : size - *used - 1;
}

void square_name(int square, char name[3]) {
  name[0] = static_cast<char>('a' + file_of(square));
  name[1] = static_cast<char>('1' + rank_of(square));
  name[2] = '\0';
}

}  // namespace

void castling_rights_text(char* out, size_t size) {
  if (size > 0) std::snprintf(out, size, "%s", castling_field().c_str());
}

// the board layer's FEN (Shredder-FEN rights in Chess960)
void position_fen(char* out, size_t size) {
  if (size > 0) std::snprintf(out, size, "%s", ::position_fen().c_str());
}

void board_diagram(char* out, size_t size) {
  if (size == 0) return;
  size_t used = 0;
  out[0] = '\0';
  append(out, size, &used, "   a b c d e f g h\n");
  for (int rank = 7; rank >= 0; --rank) {
    append(out, size, &used, "%d ", rank + 1);
    for (int file = 0; file < 8; ++file) append(out, size, &used, " %c", letter_on(rank * 8 + file));
    append(out, size, &used, "  %d\n", rank + 1);
  }
  append(out, size, &used, "   a b c d e f g h\n");
  char rights[9], ep[3] = "-";
  castling_rights_text(rights, sizeof rights);
  if (ep_square < 64) square_name(ep_square, ep);
  const bool check = piece_board[piece_list[side_to_move][0]] == KING && in_check(side_to_move);
  append(out, size, &used, "%s to move%s; castling %s; en passant %s\n", side_to_move == WHITE ? "White" : "Black",
         check ? " (in check)" : "", rights, ep);
  char fen[128];
  position_fen(fen, sizeof fen);
  append(out, size, &used, "Fen: %s\n", fen);
}

}  // namespace engine
