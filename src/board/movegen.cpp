#include "board/movegen.h"

#include "board/attack.h"
#include "board/bitboard.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/rays.h"

PER_THREAD MoveEntry move_stack[MOVE_STACK_SIZE];
PER_THREAD uint16_t ply_first_move[PLY_SLOTS + 1];
PER_THREAD int8_t ply = 1;
PER_THREAD uint64_t node_count;
PER_THREAD uint16_t hash_move;
PER_THREAD uint16_t mate_killer[PLY_SLOTS];
PER_THREAD uint16_t killer1[PLY_SLOTS];
PER_THREAD uint16_t killer2[PLY_SLOTS];
PER_THREAD int16_t history[2][4096];

namespace {

constexpr int16_t HASH_MOVE_SCORE = 5000;
constexpr int16_t MATE_KILLER_SCORE = 2000;
constexpr int16_t RECAPTURE_BONUS = 500;
constexpr int16_t KILLER1_SCORE = 100;
constexpr int16_t KILLER2_SCORE = 50;
constexpr int PROMOTION_BASE = 1000;
constexpr int MINOR_PROMOTION_DROP = 750;
constexpr int ROOK_PROMOTION_DROP = 550;
constexpr int SEVENTH_RANK_BASE = 750;
constexpr int16_t CAPTURE_PROMOTION_BONUS = 860;
constexpr int16_t EP_CAPTURE_SCORE = 100;
constexpr uint32_t QUEEN_PROMOTION = FLAG_PROMOTION | QUEEN;

constexpr std::array<uint8_t, 64> build_ep_capturers(bool left) {
  std::array<uint8_t, 64> table{};
  for (int square = 0; square < 64; square++) {
    int capturer = square;
    const int file = square & 7;
    if (square >= 16 && square <= 23) capturer = left ? (file != 0 ? square + 7 : square) : (file != 7 ? square + 9 : square);
    if (square >= 40 && square <= 47) capturer = left ? (file != 0 ? square - 9 : square) : (file != 7 ? square - 7 : square);
    table[square] = static_cast<uint8_t>(capturer);
  }
  return table;
}

inline bool promotion_rank(int square) { return square < 8 || square >= 56; }

// Appends one entry to the current ply's list; a list can never pass the
// end of the stack.
inline void append(int from, int to, int score, uint32_t flags) {
  uint16_t& end = ply_first_move[ply + 1];
  if (end >= MOVE_STACK_SIZE) return;
  move_stack[end++] = MoveEntry{static_cast<uint8_t>(from), static_cast<uint8_t>(to), static_cast<int16_t>(score), flags};
}

inline int capture_score(int from, int to) {
  int score = piece_value[piece_board[to]] - piece_board[from];
  if (to == last_to_square) score += RECAPTURE_BONUS;
  return score;
}

inline void append_capture(int from, int to) {
  append(from, to, move_word(from, to) == hash_move ? HASH_MOVE_SCORE : capture_score(from, to), FLAG_CAPTURE);
}

// The captures of a knight or king: a jump list walk in the ray tables'
// order, needed only when two or more enemy men stand in reach.
void append_leaper_captures(int from, int kind, Bitboard reach, int other_side) {
  const Bitboard targets = reach & occupancy[other_side];
  if (targets == 0) return;
  if ((targets & (targets - 1)) == 0) {
    append_capture(from, lowest_square(targets));
    return;
  }
  const uint8_t* jumps = next_square_blocked[kind][from];
  for (int u = jumps[from]; u != from; u = jumps[u])
    if (color_board[u] == other_side) append_capture(from, u);
}

// The captures of a bishop, rook or queen, one ray at a time in the ray
// tables' order: the first man of a ray is taken when it is an enemy.
template <int Kind>
void append_slider_captures(int from, int other_side) {
  const Bitboard men = all_men();
  for (int i = 0; i < slider_direction_count[Kind]; i++) {
    const int direction = slider_directions[Kind][i];
    const Bitboard ray = ray_mask[direction][from];
    const int first = nearest_on_ray(direction, ray & men);
    if (ray & occupancy[other_side] & square_bit(first)) append_capture(from, first);
  }
}

// add_move's work, inlined into the generator's walks.
inline void add_scored_move(int from, int to, uint32_t flags, int other_side) {
  const Move word = move_word(from, to);
  int score;
  if (word == hash_move) {
    score = HASH_MOVE_SCORE;
  } else if (word == mate_killer[ply]) {
    score = MATE_KILLER_SCORE;
  } else if (color_board[to] == other_side) {  // not a Chess960 castling onto its rook
    score = capture_score(from, to);
  } else if (word == killer1[ply]) {
    score = KILLER1_SCORE;
  } else if (word == killer2[ply]) {
    score = KILLER2_SCORE;
  } else {
    score = history[other_side ^ 1][word];
  }

  if (piece_board[from] == PAWN) {
    const int rank = rank_of(to);
    if (rank == 0 || rank == 7) {
      const int base = score < 1 ? PROMOTION_BASE : score + PROMOTION_BASE;
      append(from, to, base, FLAG_PROMOTION | QUEEN);
      append(from, to, base - MINOR_PROMOTION_DROP, FLAG_PROMOTION | KNIGHT);
      append(from, to, base - MINOR_PROMOTION_DROP, FLAG_PROMOTION | BISHOP);
      append(from, to, base - ROOK_PROMOTION_DROP, FLAG_PROMOTION | ROOK);
      return;
    }
    if (rank == 1 || rank == 6) {
      flags |= FLAG_ADVANCE;
      score = score < 1 ? SEVENTH_RANK_BASE : score + SEVENTH_RANK_BASE;
    } else if (rank == (color_board[from] == WHITE ? 5 : 2)) {
      flags |= FLAG_ADVANCE;
    }
  }
  append(from, to, score, flags);
}

// The walk over one man's moves, shared by the pseudo-legal and the legal
// generator: the legal one tests each candidate before adding it.
template <bool LegalOnly>
inline void offer(int from, int to, uint32_t flags, int other_side) {
  if (LegalOnly && move_leaves_king_attacked(from, to, flags)) return;
  add_scored_move(from, to, flags, other_side);
}

template <bool LegalOnly>
void walk_piece_moves(int from, int side, int other_side) {
  const int type = piece_board[from];
  if (type == PAWN) {
    const int rays = ray_type[side][PAWN];
    const uint8_t* forward = next_square_empty[rays][from];
    const int step = forward[from];
    if (color_board[step] == NO_COLOR) {
      offer<LegalOnly>(from, step, FLAG_QUIET, other_side);
      const int double_step = forward[step];
      if (color_board[double_step] == NO_COLOR) offer<LegalOnly>(from, double_step, FLAG_QUIET, other_side);
    }
    const uint8_t* captures = next_square_blocked[rays][from];
    const int first = captures[from];
    if (color_board[first] == other_side) offer<LegalOnly>(from, first, FLAG_CAPTURE, other_side);
    const int second = captures[first];
    if (color_board[second] == other_side) offer<LegalOnly>(from, second, FLAG_CAPTURE, other_side);
    return;
  }
  const uint8_t* empty_row = next_square_empty[type][from];
  const uint8_t* blocked_row = next_square_blocked[type][from];
  int u = empty_row[from];
  while (u != from) {
    if (color_board[u] == NO_COLOR) {
      offer<LegalOnly>(from, u, FLAG_QUIET, other_side);
      u = empty_row[u];
    } else {
      if (color_board[u] == other_side) offer<LegalOnly>(from, u, FLAG_CAPTURE, other_side);
      u = blocked_row[u];
    }
  }
}

template <bool LegalOnly>
void generate_all(int side) {
  const int other_side = side ^ 1;
  ply_first_move[ply + 1] = ply_first_move[ply];
  for (int index = piece_count[side]; index >= 0; index--)
    walk_piece_moves<LegalOnly>(piece_list[side][index], side, other_side);
  for (int index = pawn_count[side]; index >= 1; index--)
    walk_piece_moves<LegalOnly>(pawn_list[side][index], side, other_side);
  if (!LegalOnly && castled[side] == 0) {
    const int king = piece_list[side][0];
    if (chess960) {
      for (const int wing : {CASTLE_KING_SIDE, CASTLE_QUEEN_SIDE}) {
        const int rook = castling_rook_square[side][wing];
        if (rook != NO_SQUARE && castle(side, king, rook, 0)) add_move(king, rook, FLAG_CASTLE, other_side);
      }
    } else {
      if (castle(side, king, king + 2, 0)) add_move(king, king + 2, FLAG_CASTLE, other_side);
      if (castle(side, king, king - 2, 0)) add_move(king, king - 2, FLAG_CASTLE, other_side);
    }
  }
  if (static_cast<int8_t>(ep_square) > 0) {
    for (const int capturer : {ep_capturer_left[ep_square], ep_capturer_right[ep_square]})
      if (piece_board[capturer] == PAWN && color_board[capturer] == side)
        offer<LegalOnly>(capturer, ep_square, FLAG_EP, other_side);
  }
}

}  // namespace

const std::array<uint8_t, 64> ep_capturer_left = build_ep_capturers(true);
const std::array<uint8_t, 64> ep_capturer_right = build_ep_capturers(false);

void add_move(int from, int to, uint32_t flags, int other_side) { add_scored_move(from, to, flags, other_side); }

void generate_moves(int side) { generate_all<false>(side); }
void generate_legal_moves(int side) { generate_all<true>(side); }

void generate_piece_moves(int from, int side, int other_side) { walk_piece_moves<false>(from, side, other_side); }
void generate_legal_piece_moves(int from, int side, int other_side) { walk_piece_moves<true>(from, side, other_side); }

void generate_captures(int side) {
  const int other_side = side ^ 1;
  ply_first_move[ply + 1] = ply_first_move[ply];
  for (int index = piece_count[side]; index >= 0; index--) {
    const int from = piece_list[side][index];
    const int kind = piece_board[from];
    if (kind == KNIGHT)
      append_leaper_captures(from, KNIGHT, knight_reach[from], other_side);
    else if (kind == BISHOP)
      append_slider_captures<BISHOP>(from, other_side);
    else if (kind == ROOK)
      append_slider_captures<ROOK>(from, other_side);
    else if (kind == QUEEN)
      append_slider_captures<QUEEN>(from, other_side);
    else
      append_leaper_captures(from, KING, king_reach[from], other_side);
  }
  // the pawns add nothing when none attacks an enemy man and none stands on
  // the rank before promotion
  const Bitboard before_promotion = side == WHITE ? 0x00FF000000000000ULL : 0x000000000000FF00ULL;
  const bool pawns_have_captures = (pawn_reach(side) & occupancy[other_side]) != 0 ||
                                   (kind_squares[PAWN] & occupancy[side] & before_promotion) != 0;
  const int rays = ray_type[side][PAWN];
  for (int index = pawns_have_captures ? pawn_count[side] : 0; index >= 1; index--) {
    const int from = pawn_list[side][index];
    const int step = next_square_empty[rays][from][from];
    if (color_board[step] == NO_COLOR && promotion_rank(step)) append(from, step, CAPTURE_PROMOTION_BONUS, QUEEN_PROMOTION);
    const uint8_t* captures = next_square_blocked[rays][from];
    for (int target = captures[from], n = 0; n < 2; target = captures[target], n++) {
      if (color_board[target] != other_side) continue;
      const int score = move_word(from, target) == hash_move ? HASH_MOVE_SCORE : capture_score(from, target);
      if (promotion_rank(target))
        append(from, target, score + CAPTURE_PROMOTION_BONUS, QUEEN_PROMOTION);
      else
        append(from, target, score, FLAG_CAPTURE);
    }
  }
  if (castled[side] == 0) {
    const int king = piece_list[side][0];
    if (chess960) {
      for (const int wing : {CASTLE_KING_SIDE, CASTLE_QUEEN_SIDE}) {
        const int rook = castling_rook_square[side][wing];
        if (rook != NO_SQUARE && castle(side, king, rook, 0)) append(king, rook, 0, FLAG_CASTLE);
      }
    } else {
      for (const int king_to : {king + 2, king - 2})
        if (castle(side, king, king_to, 0)) append(king, king_to, 0, FLAG_CASTLE);
    }
  }
  if (static_cast<int8_t>(ep_square) > 0) {
    for (const int capturer : {ep_capturer_left[ep_square], ep_capturer_right[ep_square]})
      if (piece_board[capturer] == PAWN && color_board[capturer] == side)
        append(capturer, ep_square, EP_CAPTURE_SCORE, FLAG_EP);
  }
}

int move_leaves_king_attacked(int from, int to, uint32_t flags) {
  const MoveEntry entry{static_cast<uint8_t>(from), static_cast<uint8_t>(to), 0, flags};
  node_count++;
  const int colour = color_board[from];
  make_move(colour, entry);
  const int attacked = in_check(colour);
  unmake_move(colour, entry);
  return attacked;
}

bool move_stack_has_room() { return ply_first_move[ply] + MAX_MOVES_PER_PLY <= MOVE_STACK_SIZE; }
