#include "board/makemove.h"

#include <algorithm>
#include <cassert>

#include "board/attack.h"
#include "board/bitboard.h"
#include "board/position.h"

PER_THREAD GameRecord game_record[GAME_RECORD_SIZE];
PER_THREAD int16_t game_ply;
PER_THREAD int16_t last_irreversible_ply;
PER_THREAD uint8_t last_to_square = NO_SQUARE;
PER_THREAD int32_t game_plies_dropped;

namespace {

inline void toggle_key(int colour, int type, int square) {
  const ZobristKey& key = zobrist(colour, type, square);
  hash_lo ^= key.lo;
  hash_hi ^= key.hi;
}

inline void toggle_pawn_key(int colour, int square) { pawn_hash_key ^= zobrist(colour, PAWN, square).hi; }

inline void add_pawn_attacks(int colour, int square, int delta) {
  pawn_attacks[colour][pawn_capture_9[colour][square]] += delta;
  pawn_attacks[colour][pawn_capture_7[colour][square]] += delta;
}

inline void put_man(int square, int colour, int type) {
  move_occupancy(square, color_board[square], piece_board[square], colour, type);
  color_board[square] = colour;
  piece_board[square] = type;
}

inline void clear_square(int square) { put_man(square, NO_COLOR, NO_PIECE); }

// Moves a pawn's file and rank contributions from one square to another.
inline void shift_pawn_files(int colour, int from, int to) {
  pawns_on_file[colour][file_of(from)]--;
  pawn_rank_sum[colour][file_of(from)] -= rank_of(from);
  pawns_on_file[colour][file_of(to)]++;
  pawn_rank_sum[colour][file_of(to)] += rank_of(to);
}

inline void add_pawn_to_file(int colour, int square, int delta) {
  pawns_on_file[colour][file_of(square)] += delta;
  pawn_rank_sum[colour][file_of(square)] += delta * rank_of(square);
}

struct CastleSquares {
  int rook_from, rook_to;
};

inline CastleSquares castle_squares(int king_from, int king_to) {
  if (king_to > king_from) return {king_from + 3, king_to - 1};
  return {king_from - 4, king_to + 1};
}

void make_quiet(int side, int from, int to, GameRecord& record) {
  const int type = piece_board[from];
  const int index = piece_index_board[from];
  piece_index_board[to] = index;
  if (type == PAWN) {
    last_irreversible_ply = game_ply;
    pawn_rank_sum[side][file_of(from)] += rank_of(to) - rank_of(from);
    add_pawn_attacks(side, from, -1);
    add_pawn_attacks(side, to, +1);
    if (to - from == 16) ep_square = from + 8;
    if (from - to == 16) ep_square = from - 8;
    toggle_pawn_key(side, from);
    toggle_pawn_key(side, to);
    pawn_list[side][index] = to;
  } else {
    piece_list[side][index] = to;
  }
  record.captured_piece = piece_board[to];
  record.captured_color = color_board[to];
  put_man(to, side, type);
  clear_square(from);
  toggle_key(side, type, from);
  toggle_key(side, type, to);
  moved_count[from]++;
}

void make_capture(int side, int from, int to, GameRecord& record) {
  const int other = side ^ 1;
  const int type = piece_board[from];
  const int victim = piece_board[to];
  last_irreversible_ply = game_ply;
  record.captured_piece = victim;
  record.captured_color = color_board[to];
  if (victim == PAWN) {
    add_pawn_to_file(other, to, -1);
    add_pawn_attacks(other, to, -1);
    toggle_pawn_key(other, to);
    update_pawn_list(other, to, 1);
  } else {
    update_piece_list(other, to, 1);
    piece_material[other] -= piece_value[victim];
  }
  const int index = piece_index_board[from];
  piece_index_board[to] = index;
  if (type == PAWN) {
    shift_pawn_files(side, from, to);
    add_pawn_attacks(side, from, -1);
    add_pawn_attacks(side, to, +1);
    toggle_pawn_key(side, from);
    toggle_pawn_key(side, to);
    pawn_list[side][index] = to;
  } else {
    piece_list[side][index] = to;
  }
  total_material[other] -= piece_value[victim];
  piece_type_count[other][victim]--;
  toggle_key(other, victim, to);
  moved_count[to]++;
  put_man(to, side, type);
  clear_square(from);
  toggle_key(side, type, from);
  toggle_key(side, type, to);
  moved_count[from]++;
}

inline int ep_victim_square(int to) { return rank_of(to) == 5 ? to - 8 : to + 8; }

void make_ep(int side, int from, int to, GameRecord& record) {
  const int other = side ^ 1;
  last_irreversible_ply = game_ply;
  record.captured_piece = PAWN;
  record.captured_color = other;
  const int victim = ep_victim_square(to);
  update_pawn_list(other, victim, 1);
  clear_square(victim);
  add_pawn_to_file(other, victim, -1);
  add_pawn_attacks(other, victim, -1);
  toggle_key(other, PAWN, victim);
  toggle_pawn_key(other, victim);

  shift_pawn_files(side, from, to);
  add_pawn_attacks(side, from, -1);
  add_pawn_attacks(side, to, +1);
  toggle_pawn_key(side, from);
  toggle_pawn_key(side, to);
  const int index = piece_index_board[from];
  put_man(to, side, PAWN);
  clear_square(from);
  piece_index_board[to] = index;
  pawn_list[side][index] = to;

  total_material[other] -= piece_value[PAWN];
  piece_type_count[other][PAWN]--;
  toggle_key(side, PAWN, from);
  toggle_key(side, PAWN, to);
}


void make_promotion(int side, int from, int to, uint32_t flags, GameRecord& record) {
  const int other = side ^ 1;
  const int new_type = flags & 7;
  last_irreversible_ply = game_ply;
  const int victim = piece_board[to];
  record.captured_piece = victim;
  record.captured_color = color_board[to];
  if (victim != NO_PIECE) {
    update_piece_list(other, to, 1);
    total_material[other] -= piece_value[victim];
    piece_material[other] -= piece_value[victim];
    piece_type_count[other][victim]--;
    toggle_key(other, victim, to);
    moved_count[to]++;
  }
  put_man(to, side, new_type);
  update_pawn_list(side, from, 1);
  add_pawn_attacks(side, from, -1);
  update_piece_list(side, to, 2);
  clear_square(from);
  add_pawn_to_file(side, from, -1);
  piece_type_count[side][PAWN]--;
  toggle_pawn_key(side, from);
  toggle_key(side, PAWN, from);
  piece_material[side] += piece_value[new_type];
  piece_type_count[side][new_type]++;
  total_material[side] += piece_value[new_type] - pawn_value;
  toggle_key(side, new_type, to);
  moved_count[from]++;
}

void unmake_quiet(int side, int from, int to, const GameRecord& record) {
  const int type = piece_board[to];
  const int index = piece_index_board[to];
  put_man(from, side, type);
  piece_index_board[from] = index;
  if (type == PAWN) {
    pawn_rank_sum[side][file_of(from)] -= rank_of(to) - rank_of(from);
    pawn_list[side][index] = from;
    add_pawn_attacks(side, from, +1);
    add_pawn_attacks(side, to, -1);
  } else {
    piece_list[side][index] = from;
  }
  moved_count[from]--;
  put_man(to, record.captured_color, record.captured_piece);
}

void unmake_capture(int side, int from, int to, const GameRecord& record) {
  const int other = side ^ 1;
  const int type = piece_board[to];
  const int index = piece_index_board[to];
  const int victim = record.captured_piece;
  put_man(from, side, type);
  piece_index_board[from] = index;
  if (type == PAWN) {
    shift_pawn_files(side, to, from);
    pawn_list[side][index] = from;
    add_pawn_attacks(side, from, +1);
    add_pawn_attacks(side, to, -1);
  } else {
    piece_list[side][index] = from;
  }
  put_man(to, record.captured_color, victim);
  if (victim == PAWN) {
    add_pawn_to_file(other, to, +1);
    update_pawn_list(other, to, 2);
    add_pawn_attacks(other, to, +1);
  } else {
    update_piece_list(other, to, 2);
    piece_material[other] += piece_value[victim];
  }
  moved_count[to]--;
  moved_count[from]--;
  piece_type_count[other][victim]++;
  total_material[other] += piece_value[victim];
}

void unmake_ep(int side, int from, int to, const GameRecord& record) {
  const int other = side ^ 1;
  const int index = piece_index_board[to];
  put_man(from, side, PAWN);
  piece_index_board[from] = index;
  pawn_list[side][index] = from;
  clear_square(to);
  const int victim = ep_victim_square(to);
  put_man(victim, record.captured_color, PAWN);
  update_pawn_list(other, victim, 2);
  add_pawn_to_file(other, victim, +1);
  add_pawn_attacks(other, victim, +1);
  shift_pawn_files(side, to, from);
  add_pawn_attacks(side, to, -1);
  add_pawn_attacks(side, from, +1);
  piece_type_count[other][PAWN]++;
  total_material[other] += piece_value[PAWN];
}

void unmake_promotion(int side, int from, int to, uint32_t flags, const GameRecord& record) {
  const int other = side ^ 1;
  const int new_type = flags & 7;
  put_man(from, side, PAWN);
  update_pawn_list(side, from, 2);
  update_piece_list(side, to, 1);
  piece_type_count[side][new_type]--;
  piece_type_count[side][PAWN]++;
  put_man(to, record.captured_color, record.captured_piece);
  add_pawn_to_file(side, from, +1);
  add_pawn_attacks(side, from, +1);
  total_material[side] += pawn_value - piece_value[new_type];
  piece_material[side] -= piece_value[new_type];
  const int victim = record.captured_piece;
  if (victim != NO_PIECE) {
    update_piece_list(other, to, 2);
    piece_type_count[other][victim]++;
    total_material[other] += piece_value[victim];
    piece_material[other] += piece_value[victim];
    moved_count[to]--;
  }
  moved_count[from]--;
}

// Makes (mode 1) or unmakes (mode 2 without the keys, which unmake restores;
// any other mode with them) a castling given its four squares: unmaking runs
// the same writes with the squares exchanged.
inline void move_castling_men(int side, int king_from, int king_to, int rook_from, int rook_to, int mode) {
  const bool making = mode == 1;
  const int king_src = making ? king_from : king_to, king_dst = making ? king_to : king_from;
  const int rook_src = making ? rook_from : rook_to, rook_dst = making ? rook_to : rook_from;
  const int delta = making ? 1 : -1;
  castled[side] = making ? 1 : 0;
  moved_count[king_from] += delta;
  moved_count[rook_from] += delta;
  const int rook_index = piece_index_board[rook_src];
  // both leave before either arrives: in Chess960 a destination may be the other's square
  clear_square(king_src);
  clear_square(rook_src);
  put_man(king_dst, side, KING);
  put_man(rook_dst, side, ROOK);
  piece_index_board[king_dst] = 0;
  piece_index_board[rook_dst] = rook_index;
  piece_list[side][0] = king_dst;
  piece_list[side][rook_index] = rook_dst;
  if (mode != 2) {
    toggle_key(side, KING, king_from);
    toggle_key(side, KING, king_to);
    toggle_key(side, ROOK, rook_from);
    toggle_key(side, ROOK, rook_to);
  }
}

// Chess960 castling, named by the king's square and its rook's: the king
// goes to the g- or c-file, the rook to the f- or d-file of the home rank.
// Every square the two cross or reach must be empty but for the two, and no
// square of the king's road (its own included) attacked. The test lifts
// both men, so that neither hides an attack on that road.
int castle_chess960(int side, int king_from, int rook_from, int mode) {
  const bool king_side = rook_from > king_from;
  const int base = king_from & 56;
  const int king_to = base + (king_side ? 6 : 2), rook_to = base + (king_side ? 5 : 3);
  if (mode == 0) {
    const int wing = king_side ? CASTLE_KING_SIDE : CASTLE_QUEEN_SIDE;
    if (king_from != castling_king_square[side] || rook_from != castling_rook_square[side][wing] ||
        piece_board[king_from] != KING || color_board[king_from] != side || piece_board[rook_from] != ROOK ||
        color_board[rook_from] != side || moved_count[king_from] != 0 || moved_count[rook_from] != 0)
      return 0;
    const int low = std::min({king_from, king_to, rook_from, rook_to});
    const int high = std::max({king_from, king_to, rook_from, rook_to});
    for (int square = low; square <= high; square++)
      if (square != king_from && square != rook_from && color_board[square] != NO_COLOR) return 0;
    clear_square(king_from);
    clear_square(rook_from);
    const int other = side ^ 1;
    bool safe = true;
    for (int square = std::min(king_from, king_to); safe && square <= std::max(king_from, king_to); square++)
      safe = !attacked_by_men(square, other);
    put_man(king_from, side, KING);
    put_man(rook_from, side, ROOK);
    return safe ? 1 : 0;
  }
  move_castling_men(side, king_from, king_to, rook_from, rook_to, mode);
  return 1;
}

// Debug builds recompute the whole position after every make and unmake and
// compare. The fuzz build leaves this out (VORNAK_NO_MOVE_CHECK): there it
// took two fifths of every input, and its harness compares between commands.
void check_position_after_move() {
#ifndef VORNAK_NO_MOVE_CHECK
  assert(position_is_consistent());
#endif
}

}  // namespace

void update_piece_list(int colour, int square, int mode) {
  if (mode == 1) {
    const int count = --piece_count[colour];
    for (int i = piece_index_board[square]; i <= count; i++) {
      piece_list[colour][i] = piece_list[colour][i + 1];
      piece_index_board[piece_list[colour][i]] = i;
    }
  } else {
    const int index = ++piece_count[colour];
    piece_list[colour][index] = square;
    piece_index_board[square] = index;
  }
}

void update_pawn_list(int colour, int square, int mode) {
  if (mode == 1) {
    const int count = --pawn_count[colour];
    for (int i = piece_index_board[square]; i <= count; i++) {
      pawn_list[colour][i] = pawn_list[colour][i + 1];
      piece_index_board[pawn_list[colour][i]] = i;
    }
  } else {
    const int index = ++pawn_count[colour];
    pawn_list[colour][index] = square;
    piece_index_board[square] = index;
  }
}

int castle(int side, int king_from, int king_to, int mode) {
  if (chess960) return castle_chess960(side, king_from, king_to, mode);
  if (mode == 0 && king_from != king_home[side]) return 0;
  const CastleSquares rook = castle_squares(king_from, king_to);
  if (mode == 0) {
    const int other = side ^ 1;
    return piece_board[king_from] == KING && color_board[king_from] == side && piece_board[rook.rook_from] == ROOK &&
           color_board[rook.rook_from] == side && moved_count[king_from] == 0 && moved_count[rook.rook_from] == 0 &&
           color_board[king_to] == NO_COLOR && color_board[rook.rook_to] == NO_COLOR &&
           color_board[king_to - 1] == NO_COLOR && !attacked_by_men(king_from, other) &&
           !attacked_by_men(king_to, other) && !attacked_by_men(rook.rook_to, other);
  }
  move_castling_men(side, king_from, king_to, rook.rook_from, rook.rook_to, mode);
  return 1;
}

bool king_attacked_after(int colour, const MoveEntry& entry) {
  const int king = piece_list[colour][0];
  bool attacked;
  if (entry.to == king || (entry.flags & (FLAG_EP | FLAG_CASTLE)) || game_record[game_ply].captured_piece == KING) {
    // the king moved (a Chess960 castling names the rook's square), an e.p.
    // capture emptied a second square, or the enemy king was taken and
    // another man stands at its list entry 0
    attacked = in_check(colour);
  } else {
    // the man that moved blocks or takes, so only a slider uncovered on the
    // line through the square it left can reach the king
    attacked = attacked_through(king, entry.from, colour ^ 1);
  }
  assert(attacked == in_check(colour));
  return attacked;
}

void make_move(int side, const MoveEntry& entry) {
  assert(game_record_has_room());
  const int from = entry.from, to = entry.to;
  const uint32_t flags = entry.flags;
  GameRecord& record = game_record[++game_ply];
  record.move = move_word(from, to);
  record.book_flag = 0;
  record.flags = flags;
  record.prev_last_irreversible = last_irreversible_ply;
  record.hash_lo = hash_lo;
  record.hash_hi = hash_hi;
  record.pawn_hash_key = pawn_hash_key;
  record.ep_square = ep_square;
  ep_square = NO_SQUARE;
  last_to_square = to;

  if (flags & FLAG_QUIET) {
    make_quiet(side, from, to, record);
  } else if (flags & FLAG_CAPTURE) {
    make_capture(side, from, to, record);
  } else if (flags & FLAG_EP) {
    make_ep(side, from, to, record);
  } else if (flags & FLAG_CASTLE) {
    record.captured_piece = NO_PIECE;
    record.captured_color = side;
    castle(side, from, to, 1);
  } else if (flags & FLAG_PROMOTION) {
    make_promotion(side, from, to, flags, record);
  }
  check_position_after_move();
}

void unmake_move(int side, const MoveEntry& entry) {
  const GameRecord& record = game_record[game_ply];
  const int from = entry.from, to = entry.to;
  const uint32_t flags = entry.flags;
  last_irreversible_ply = record.prev_last_irreversible;
  if (flags & FLAG_QUIET) {
    unmake_quiet(side, from, to, record);
  } else if (flags & FLAG_CAPTURE) {
    unmake_capture(side, from, to, record);
  } else if (flags & FLAG_EP) {
    unmake_ep(side, from, to, record);
  } else if (flags & FLAG_CASTLE) {
    castle(side, from, to, 2);
  } else if (flags & FLAG_PROMOTION) {
    unmake_promotion(side, from, to, flags, record);
  }
  hash_lo = record.hash_lo;
  hash_hi = record.hash_hi;
  pawn_hash_key = record.pawn_hash_key;
  ep_square = record.ep_square;
  game_ply--;
  check_position_after_move();
}

void take_back() {
  const GameRecord& record = game_record[game_ply];
  const MoveEntry entry{static_cast<uint8_t>(record.move >> 6), static_cast<uint8_t>(record.move & 63), 0, record.flags};
  const int mover = mover_of(record);
  unmake_move(mover, entry);
  side_to_move ^= 1;
}

bool compact_game_record() {
  if (game_ply < GAME_RECORD_SIZE - GAME_RECORD_SEARCH_ROOM) return false;
  const int shift = game_ply - GAME_RECORD_KEPT;
  // Record k becomes record k - shift. Plies of the last irreversible move
  // before the kept records only matter through game_ply - last_irreversible_ply
  // > 99, so they are held at a floor that keeps that true and never wraps.
  auto moved = [shift](int irreversible) {
    return static_cast<int16_t>(std::max(irreversible - shift, -2 * GAME_RECORD_KEPT));
  };
  for (int k = 1; k <= GAME_RECORD_KEPT; ++k) {
    game_record[k] = game_record[k + shift];
    game_record[k].prev_last_irreversible = moved(game_record[k].prev_last_irreversible);
  }
  game_ply = static_cast<int16_t>(GAME_RECORD_KEPT);
  last_irreversible_ply = moved(last_irreversible_ply);
  game_plies_dropped += shift;
  return true;
}
