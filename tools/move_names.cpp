#include "move_names.h"

#include <cstring>

#include "board/attack.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "pgn_reader.h"

namespace {

const char SAN_PIECE_LETTERS[] = "  NBRQK";  // by PieceType; pawns have none

bool same_move(const MoveEntry& a, const MoveEntry& b) {
  return a.from == b.from && a.to == b.to && is_promotion(a.flags) == is_promotion(b.flags) &&
         (!is_promotion(a.flags) || (a.flags & 7) == (b.flags & 7));
}

}  // namespace

std::vector<MoveEntry> legal_moves(int side) {
  std::vector<MoveEntry> moves;
  generate_moves(side);
  for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; i++) {
    const MoveEntry& m = move_stack[i];
    if (!move_leaves_king_attacked(m.from, m.to, m.flags)) moves.push_back(m);
  }
  return moves;
}

std::string coordinate_text(const MoveEntry& move) {
  move_to_text(move.from, move.to, move.flags);
  return move_texts.coordinate;
}

std::string san_text(const MoveEntry& move, int side) {
  static const char files[] = "abcdefgh", ranks[] = "12345678";
  std::string san;
  const int type = piece_board[move.from];
  if (move.flags & FLAG_CASTLE) {
    san = move.to > move.from ? "O-O" : "O-O-O";
  } else {
    const bool capture = color_board[move.to] == (side ^ 1) || (move.flags & FLAG_EP) != 0;
    if (type == PAWN) {
      if (capture) san += files[file_of(move.from)];
    } else {
      san += SAN_PIECE_LETTERS[type];
      // the origin's file, else its rank, else both, when another man of the
      // same kind reaches the same square
      bool rival = false, same_file = false, same_rank = false;
      for (const MoveEntry& m : legal_moves(side)) {
        if (m.to != move.to || m.from == move.from || piece_board[m.from] != type) continue;
        rival = true;
        same_file = same_file || file_of(m.from) == file_of(move.from);
        same_rank = same_rank || rank_of(m.from) == rank_of(move.from);
      }
      if (rival && (!same_file || same_rank)) san += files[file_of(move.from)];
      if (rival && same_file) san += ranks[rank_of(move.from)];
    }
    if (capture) san += 'x';
    san += files[file_of(move.to)];
    san += ranks[rank_of(move.to)];
    if (is_promotion(move.flags)) {
      san += '=';
      san += SAN_PIECE_LETTERS[move.flags & 7];
    }
  }
  // check, and mate when the other side has no legal reply
  make_move(side, move);
  if (in_check(side ^ 1)) {
    ply++;
    san += legal_moves(side ^ 1).empty() ? '#' : '+';
    ply--;
  }
  unmake_move(side, move);
  return san;
}

bool find_named_move(const std::string& text, int side, MoveEntry* move) {
  if (find_san_move(text, side, move) == SanStatus::OK) return true;
  for (const MoveEntry& m : legal_moves(side))
    if (coordinate_text(m) == text) {
      *move = m;
      return true;
    }
  return false;
}

bool find_move_word(uint16_t word, uint32_t flags, int side, MoveEntry* move) {
  MoveEntry wanted{static_cast<uint8_t>(word >> 6 & 63), static_cast<uint8_t>(word & 63), 0, flags};
  for (const MoveEntry& m : legal_moves(side))
    if (same_move(m, wanted) || (m.from == wanted.from && m.to == wanted.to && !is_promotion(m.flags))) {
      *move = m;
      return true;
    }
  return false;
}
