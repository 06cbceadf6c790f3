#include "engine/move_names.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/attack.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "engine/engine.h"
#include "engine/position_setup.h"

namespace engine {

namespace {

const char ENGLISH_LETTERS[] = " PNBRQK";  // by PieceType; the pawn's is never written

// The moves of a side, each marked legal or not; copied out of the move
// stack, so that the caller's own lists are never shared.
struct MoveList {
  int count = 0;
  MoveEntry moves[MAX_MOVES_PER_PLY];
  bool legal[MAX_MOVES_PER_PLY];
};

// What listing moves changes besides the board, which every move made is
// taken back from: the root's list slot and the move stack under it, the
// ply, the last move's square and the en-passant square. Put back when the
// listing ends, so that a front end may ask while the search's root list is
// still in use (at the report of a think's result).
class ScratchGuard {
 public:
  ScratchGuard() : ply_(ply), last_to_(last_to_square), ep_(ep_square) {
    std::memcpy(first_, ply_first_move, sizeof first_);
    std::memcpy(stack_, move_stack, sizeof stack_);
  }
  ~ScratchGuard() {
    ply = ply_;
    last_to_square = last_to_;
    ep_square = ep_;
    std::memcpy(ply_first_move, first_, sizeof first_);
    std::memcpy(move_stack, stack_, sizeof stack_);
  }
  ScratchGuard(const ScratchGuard&) = delete;
  ScratchGuard& operator=(const ScratchGuard&) = delete;

 private:
  int8_t ply_;
  uint8_t last_to_, ep_;
  uint16_t first_[4];
  MoveEntry stack_[MAX_MOVES_PER_PLY];
};

bool leaves_king_attacked(int side, const MoveEntry& move) {
  make_move(side, move);
  const bool attacked = square_attacked(piece_list[side][0], side ^ 1) != 0;
  unmake_move(side, move);
  return attacked;
}

// The moves of side; false when the position gives no list (see
// player_moves_can_be_listed).
bool list_moves(MoveList* list, int side) {
  ScratchGuard guard;
  list->count = 0;
  if (!player_moves_can_be_listed(side)) return false;
  ply = 0;
  for (int i = 0; i < 4; ++i) ply_first_move[i] = 0;
  generate_moves(side);
  const int first = ply_first_move[0], end = ply_first_move[1];
  for (int i = first; i < end && list->count < MAX_MOVES_PER_PLY; ++i) list->moves[list->count++] = move_stack[i];
  for (int i = 0; i < list->count; ++i) list->legal[i] = !leaves_king_attacked(side, list->moves[i]);
  return true;
}

bool is_capture(const MoveEntry& move) {
  return (move.flags & FLAG_EP) != 0 || (color_board[move.to] != NO_COLOR && !(move.flags & FLAG_CASTLE));
}

// An English text taken apart.
struct EnglishText {
  bool castle_king_side = false, castle_queen_side = false;
  int piece = PAWN;      // PieceType
  int from_file = -1;    // 0..7, -1 not given
  int from_rank = -1;
  bool capture = false;  // a capture mark was written
  int to = -1;           // the to-square
  int promotion = 0;     // PieceType, 0 none written
};

int english_piece(char letter) {
  const char* at = letter != '\0' && letter != ' ' ? std::strchr(ENGLISH_LETTERS + 2, letter) : nullptr;
  return at != nullptr ? static_cast<int>(at - ENGLISH_LETTERS) : NO_PIECE;
}

int promotion_piece(char letter) {
  switch (letter) {
    case 'N': case 'n': return KNIGHT;
    case 'B': case 'b': return BISHOP;
    case 'R': case 'r': return ROOK;
    case 'Q': case 'q': return QUEEN;
    default: return NO_PIECE;
  }
}

bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank(char c) { return c >= '1' && c <= '8'; }

// Takes the text apart; false when it is not written as a move.
bool read_english(const char* text, EnglishText* out) {
  char move[16];
  size_t length = std::strlen(text);
  if (length == 0 || length >= sizeof move) return false;
  std::memcpy(move, text, length + 1);
  while (length > 0 && std::strchr("+#!?", move[length - 1]) != nullptr) move[--length] = '\0';
  if (length == 0) return false;

  for (const char* king_side : {"O-O", "0-0"})
    if (!std::strcmp(move, king_side)) return out->castle_king_side = true;
  for (const char* queen_side : {"O-O-O", "0-0-0"})
    if (!std::strcmp(move, queen_side)) return out->castle_queen_side = true;

  // from the end: the promotion, the to-square, the capture mark
  if (length >= 3 && promotion_piece(move[length - 1]) != NO_PIECE &&
      (move[length - 2] == '=' || is_rank(move[length - 2]))) {
    out->promotion = promotion_piece(move[length - 1]);
    move[--length] = '\0';
    if (move[length - 1] == '=') move[--length] = '\0';
  }
  if (length < 2 || !is_file(move[length - 2]) || !is_rank(move[length - 1])) return false;
  out->to = (move[length - 1] - '1') * 8 + (move[length - 2] - 'a');
  length -= 2;
  if (length > 0 && (move[length - 1] == 'x' || move[length - 1] == ':' || move[length - 1] == '-')) {
    out->capture = move[length - 1] != '-';
    --length;
  }
  // the start: the piece letter, the from-file and the from-rank
  size_t at = 0;
  if (at < length && english_piece(move[at]) != NO_PIECE) out->piece = english_piece(move[at++]);
  if (at < length && is_file(move[at])) out->from_file = move[at++] - 'a';
  if (at < length && is_rank(move[at])) out->from_rank = move[at++] - '1';
  if (at != length) return false;
  // a pawn's move without a from-file stays on its file
  if (out->piece == PAWN && out->from_file < 0) {
    if (out->capture) return false;
    out->from_file = out->to & 7;
  }
  if (out->promotion != NO_PIECE && out->piece != PAWN) return false;
  return true;
}

bool names(const EnglishText& text, const MoveEntry& move) {
  const bool castle = (move.flags & FLAG_CASTLE) != 0;
  if (text.castle_king_side || text.castle_queen_side)
    return castle && (text.castle_king_side ? move.to > move.from : move.to < move.from);
  if (castle || piece_board[move.from] != text.piece || move.to != text.to) return false;
  if (text.from_file >= 0 && (move.from & 7) != text.from_file) return false;
  if (text.from_rank >= 0 && (move.from >> 3) != text.from_rank) return false;
  if (text.capture && !is_capture(move)) return false;
  if (text.promotion != NO_PIECE)
    return is_promotion(move.flags) && static_cast<int>(move.flags & 7) == text.promotion;
  return true;
}

bool names_in_original_notation(const char* text, const MoveEntry& move) {
  move_to_text(move.from, move.to, move.flags);
  return !std::strcmp(text, move_texts.coordinate) || !std::strcmp(text, move_texts.brief) ||
         !std::strcmp(text, move_texts.with_rank) || !std::strcmp(text, move_texts.with_file);
}

// Sorts the moves the predicate takes into a lookup.
template <typename Names>
MoveLookup look_up(const MoveList& list, Names named) {
  MoveLookup lookup;
  int written = 0;
  for (int i = 0; i < list.count; ++i) {
    if (!named(list.moves[i])) continue;
    ++written;
    if (!list.legal[i]) continue;
    if (lookup.count < MAX_NAMED_MOVES) lookup.moves[lookup.count] = list.moves[i];
    ++lookup.count;
  }
  lookup.match = lookup.count == 1 ? MoveMatch::one
                 : lookup.count > 1 ? MoveMatch::ambiguous
                 : written > 0      ? MoveMatch::illegal
                                    : MoveMatch::none;
  if (lookup.count > MAX_NAMED_MOVES) lookup.count = MAX_NAMED_MOVES;
  return lookup;
}

}  // namespace

MoveLookup find_english_move(const char* text) {
  EnglishText english;
  MoveList list;
  if (!read_english(text, &english) || !list_moves(&list, side_to_move)) return MoveLookup{};
  return look_up(list, [&](const MoveEntry& move) { return names(english, move); });
}

MoveLookup find_any_move(const char* text) {
  EnglishText english;
  const bool is_english = read_english(text, &english);
  MoveList list;
  if (text[0] == '\0' || !list_moves(&list, side_to_move)) return MoveLookup{};
  return look_up(list, [&](const MoveEntry& move) {
    return names_in_original_notation(text, move) || (is_english && names(english, move));
  });
}

MoveLookup play_english_move(const char* text, bool forced) {
  MoveLookup lookup = find_english_move(text);
  if (lookup.match == MoveMatch::one && !play_listed_move(lookup.moves[0], forced)) lookup.match = MoveMatch::illegal;
  return lookup;
}

void english_move_name(const MoveEntry& move, char* out, size_t size) {
  if (size == 0) return;
  const int side = side_to_move, type = piece_board[move.from];
  char name[16];
  size_t n = 0;
  if (move.flags & FLAG_CASTLE) {
    std::snprintf(name, sizeof name, "%s", move.to > move.from ? "O-O" : "O-O-O");
    n = std::strlen(name);
  } else {
    const bool capture = is_capture(move);
    if (type == PAWN) {
      if (capture) name[n++] = static_cast<char>('a' + (move.from & 7));
    } else {
      name[n++] = ENGLISH_LETTERS[type];
      // the from-file, else the from-rank, else both, when another man of
      // the kind can go there too
      MoveList list;
      list_moves(&list, side_to_move);
      bool other = false, same_file = false, same_rank = false;
      for (int i = 0; i < list.count; ++i) {
        const MoveEntry& m = list.moves[i];
        if (!list.legal[i] || m.to != move.to || m.from == move.from || piece_board[m.from] != type) continue;
        other = true;
        same_file = same_file || (m.from & 7) == (move.from & 7);
        same_rank = same_rank || (m.from >> 3) == (move.from >> 3);
      }
      const bool file = other && (!same_file || same_rank);
      const bool rank = other && same_file;
      if (file) name[n++] = static_cast<char>('a' + (move.from & 7));
      if (rank) name[n++] = static_cast<char>('1' + (move.from >> 3));
    }
    if (capture) name[n++] = 'x';
    name[n++] = static_cast<char>('a' + (move.to & 7));
    name[n++] = static_cast<char>('1' + (move.to >> 3));
    if (is_promotion(move.flags)) {
      name[n++] = '=';
      name[n++] = ENGLISH_LETTERS[move.flags & 7];
    }
  }
  // check and mate, from the position after the move
  if (game_record_has_room()) {
    ScratchGuard guard;
    make_move(side, move);
    if (in_check(side ^ 1)) name[n++] = game_end(side ^ 1) == GameEnd::checkmate ? '#' : '+';
    unmake_move(side, move);
  }
  name[n] = '\0';
  std::snprintf(out, size, "%s", name);
}

bool written_as_move(const char* text) {
  for (const char* castling : {"O-O", "O-O-O", "0-0", "0-0-0", "o-o", "o-o-o"})
    if (!std::strcmp(text, castling)) return true;
  const size_t length = std::strlen(text);
  if (length < 2 || length > 8 || std::strspn(text, "abcdefgh12345678KQRBNSLTDqrnkx=+#-") != length) return false;
  const bool pawn_capture = length <= 3 && text[0] >= 'a' && text[0] <= 'h' && text[1] >= 'a' && text[1] <= 'h';
  return std::strpbrk(text, "12345678") != nullptr || pawn_capture;
}

GameEnd game_end(int side) {
  MoveList list;
  if (!list_moves(&list, side)) return GameEnd::none;
  for (int i = 0; i < list.count; ++i)
    if (list.legal[i]) return GameEnd::none;
  return in_check(side) ? GameEnd::checkmate : GameEnd::stalemate;
}

GameEnd game_end() { return game_end(side_to_move); }

}  // namespace engine
