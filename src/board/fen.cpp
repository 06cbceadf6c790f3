#include "board/fen.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "board/makemove.h"
#include "board/position.h"

namespace {

int piece_of_letter(char letter) {
  switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'p': return PAWN;
    case 'n': return KNIGHT;
    case 'b': return BISHOP;
    case 'r': return ROOK;
    case 'q': return QUEEN;
    case 'k': return KING;
    default: return NO_PIECE;
  }
}

bool fail(const char** error, const char* reason) {
  if (error) *error = reason;
  return false;
}

const char* skip_blanks(const char* text) {
  while (*text == ' ' || *text == '\t') text++;
  return text;
}

}  // namespace

bool set_position_from_fen(const char* fen, const char** error) {
  uint8_t pieces[64], colours[64];
  std::memset(pieces, NO_PIECE, sizeof pieces);
  std::memset(colours, NO_COLOR, sizeof colours);
  int kings[2] = {0, 0};

  const char* p = skip_blanks(fen);
  int rank = 7, file = 0;
  for (; *p && *p != ' ' && *p != '\t'; p++) {
    if (*p == '/') {
      if (file != 8 || rank == 0) return fail(error, "bad rank in piece placement");
      rank--;
      file = 0;
    } else if (*p >= '1' && *p <= '8') {
      file += *p - '0';
      if (file > 8) return fail(error, "bad rank in piece placement");
    } else {
      const int type = piece_of_letter(*p);
      if (type == NO_PIECE || file > 7) return fail(error, "bad rank in piece placement");
      const int colour = std::isupper(static_cast<unsigned char>(*p)) ? WHITE : BLACK;
      if (type == PAWN && (rank == 0 || rank == 7)) return fail(error, "pawn on the first or eighth rank");
      if (type == KING) kings[colour]++;
      pieces[rank * 8 + file] = type;
      colours[rank * 8 + file] = colour;
      file++;
    }
  }
  if (rank != 0 || file != 8) return fail(error, "bad rank in piece placement");
  if (kings[WHITE] != 1 || kings[BLACK] != 1) return fail(error, "each side needs exactly one king");

  p = skip_blanks(p);
  int side;
  if (*p == 'w') side = WHITE;
  else if (*p == 'b') side = BLACK;
  else return fail(error, "bad side to move");
  p++;
  if (*p && *p != ' ' && *p != '\t') return fail(error, "bad side to move");

  p = skip_blanks(p);
  bool rights[4] = {false, false, false, false};  // K Q k q
  if (*p == '-') {
    p++;
  } else {
    const char* letters = "KQkq";
    for (; *p && *p != ' ' && *p != '\t'; p++) {
      const char* found = std::strchr(letters, *p);
      if (!found) return fail(error, "bad castling field");
      rights[found - letters] = true;
    }
  }

  p = skip_blanks(p);
  int ep = NO_SQUARE;
  if (*p == '-') {
    p++;
  } else if (*p) {
    if (p[0] < 'a' || p[0] > 'h' || (p[1] != '3' && p[1] != '6')) return fail(error, "bad en-passant square");
    ep = (p[1] - '1') * 8 + (p[0] - 'a');
    p += 2;
  }

  if (ep != NO_SQUARE) {
    // the square a pawn of the other side has just passed: empty, the pawn
    // in front of it, and the square it came from empty
    const int forward = side == WHITE ? -8 : 8;
    const int pawn = ep + forward, origin = ep - forward;
    if ((ep >> 3) != (side == WHITE ? 5 : 2) || pieces[ep] != NO_PIECE || pieces[pawn] != PAWN ||
        colours[pawn] != (side ^ 1) || pieces[origin] != NO_PIECE)
      return fail(error, "bad en-passant square");
  }

  p = skip_blanks(p);
  long halfmove = 0;
  if (*p) {
    char* end;
    halfmove = std::strtol(p, &end, 10);
    if (end == p || halfmove < 0 || halfmove > 1000) return fail(error, "bad half-move clock");
  }

  std::memcpy(piece_board, pieces, sizeof pieces);
  std::memcpy(color_board, colours, sizeof colours);
  std::memset(moved_count, 0, sizeof moved_count);
  for (int colour = 0; colour < 2; colour++) {
    const bool king_side = rights[colour * 2], queen_side = rights[colour * 2 + 1];
    const int home = king_home[colour];
    if (!king_side) moved_count[home + 3] = 1;
    if (!queen_side) moved_count[home - 4] = 1;
    if (!king_side && !queen_side) moved_count[home] = 1;
    castled[colour] = 0;
  }
  recompute_position();
  ep_square = static_cast<uint8_t>(ep);
  side_to_move = static_cast<uint8_t>(side);
  game_ply = 0;
  game_plies_dropped = 0;
  last_irreversible_ply = static_cast<int16_t>(-halfmove);
  last_to_square = NO_SQUARE;
  std::memset(piece_type_count, 0, sizeof piece_type_count);
  for (int square = 0; square < 64; square++)
    if (colours[square] != NO_COLOR) piece_type_count[colours[square]][pieces[square]]++;
  return true;
}
