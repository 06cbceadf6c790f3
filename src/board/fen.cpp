#include "board/fen.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The castling field: "-", or letters of X-FEN (K and Q for the outermost
// rook of a wing, a file letter for another) or Shredder-FEN (file letters
// only), upper case for white. Gives each colour's rook file per wing (-1
// for none), or the reason the field is refused: a right must name a rook
// of the colour on its home rank, on that side of its king there; without
// Chess960, only the standard game's rooks and king.
const char* read_castling_field(const char*& p, const uint8_t* pieces, const uint8_t* colours, int rook_files[2][2]) {
  for (int colour = 0; colour < 2; colour++) rook_files[colour][0] = rook_files[colour][1] = -1;
  if (*p == '-') {
    p++;
    return nullptr;
  }
  for (; *p && *p != ' ' && *p != '\t'; p++) {
    const char letter = *p;
    const int upper = std::toupper(static_cast<unsigned char>(letter));
    if (upper != 'K' && upper != 'Q' && (upper < 'A' || upper > 'H')) return "bad castling field";
    const int colour = std::isupper(static_cast<unsigned char>(letter)) ? WHITE : BLACK;
    const int home = colour == WHITE ? 0 : 56;
    int king_file = -1;
    for (int file = 0; file < 8; file++)
      if (pieces[home + file] == KING && colours[home + file] == colour) king_file = file;
    if (king_file < 0) return "castling right without the king on its home rank";
    const auto own_rook = [&](int file) { return pieces[home + file] == ROOK && colours[home + file] == colour; };
    int file = -1;
    if (upper == 'K') {
      for (int f = 7; f > king_file && file < 0; f--)
        if (own_rook(f)) file = f;
    } else if (upper == 'Q') {
      for (int f = 0; f < king_file && file < 0; f++)
        if (own_rook(f)) file = f;
    } else if (own_rook(upper - 'A') && upper - 'A' != king_file) {
      file = upper - 'A';
    }
    if (file < 0) return "castling right names no rook beside the king on its home rank";
    const int wing = file > king_file ? CASTLE_KING_SIDE : CASTLE_QUEEN_SIDE;
    if (rook_files[colour][wing] >= 0 && rook_files[colour][wing] != file) return "two castling rights on one side";
    if (!chess960 && (king_file != 4 || file != (wing == CASTLE_KING_SIDE ? 7 : 0)))
      return "castling right of a Chess960 position while Chess960 is off";
    rook_files[colour][wing] = file;
  }
  return nullptr;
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
  int rook_files[2][2];  // [colour][wing]: the file of the rook a right names, -1 for none
  const char* castling_error = read_castling_field(p, pieces, colours, rook_files);
  if (castling_error != nullptr) return fail(error, castling_error);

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
  set_standard_castling_squares();
  for (int colour = 0; colour < 2; colour++) {
    const int home = colour == WHITE ? 0 : 56;
    const bool king_side = rook_files[colour][CASTLE_KING_SIDE] >= 0;
    const bool queen_side = rook_files[colour][CASTLE_QUEEN_SIDE] >= 0;
    castled[colour] = 0;
    if (!chess960) {
      if (!king_side) moved_count[king_home[colour] + 3] = 1;
      if (!queen_side) moved_count[king_home[colour] - 4] = 1;
      if (!king_side && !queen_side) moved_count[king_home[colour]] = 1;
      continue;
    }
    int king = king_home[colour];
    for (int f = 0; f < 8; f++)
      if (pieces[home + f] == KING && colours[home + f] == colour) king = home + f;
    castling_king_square[colour] = static_cast<uint8_t>(king);
    for (int wing = 0; wing < 2; wing++) {
      const int rook_file = rook_files[colour][wing];
      castling_rook_square[colour][wing] = static_cast<uint8_t>(rook_file >= 0 ? home + rook_file : NO_SQUARE);
    }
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

std::string castling_field() {
  std::string rights;
  for (int colour = 0; colour < 2; colour++)
    for (const int wing : {CASTLE_KING_SIDE, CASTLE_QUEEN_SIDE}) {
      if (!castling_right(colour, wing)) continue;
      const int rook = castling_rook_square[colour][wing], king = castling_king_square[colour];
      if (piece_board[rook] != ROOK || color_board[rook] != colour || piece_board[king] != KING ||
          color_board[king] != colour)
        continue;
      char letter = chess960 ? static_cast<char>('A' + file_of(rook)) : (wing == CASTLE_KING_SIDE ? 'K' : 'Q');
      if (colour == BLACK) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
      rights += letter;
    }
  return rights.empty() ? "-" : rights;
}

std::string position_fen() {
  std::string fen;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const int square = rank * 8 + file;
      if (color_board[square] == NO_COLOR) {
        empty++;
        continue;
      }
      if (empty > 0) fen += static_cast<char>('0' + empty);
      empty = 0;
      const char letter = " pnbrqk"[piece_board[square] & 7];
      fen += color_board[square] == WHITE ? static_cast<char>(std::toupper(static_cast<unsigned char>(letter))) : letter;
    }
    if (empty > 0) fen += static_cast<char>('0' + empty);
    if (rank > 0) fen += '/';
  }
  fen += side_to_move == WHITE ? " w " : " b ";
  fen += castling_field();
  fen += ' ';
  if (ep_square != NO_SQUARE) {
    fen += static_cast<char>('a' + file_of(ep_square));
    fen += static_cast<char>('1' + rank_of(ep_square));
  } else {
    fen += '-';
  }
  // the move number counts from the set-up position, whose side to move
  // follows from the plies made since
  const int plies = game_plies_dropped + game_ply;
  const int black_began = (side_to_move ^ (plies & 1)) == BLACK ? 1 : 0;
  const int halfmove = game_ply - last_irreversible_ply;
  fen += ' ' + std::to_string(halfmove < 0 ? 0 : halfmove) + ' ' + std::to_string(1 + (plies + black_began) / 2);
  return fen;
}
