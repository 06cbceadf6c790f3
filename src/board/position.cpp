#include "board/position.h"

#include <cstring>
#include <vector>

#include "board/bitboard.h"
#include "board/makemove.h"
#include "board/movegen.h"

PER_THREAD uint8_t piece_board[64];
PER_THREAD uint8_t color_board[64];
PER_THREAD uint8_t piece_list[2][64];
PER_THREAD int8_t piece_count[2];
PER_THREAD uint8_t pawn_list[2][64];
PER_THREAD int8_t pawn_count[2];
PER_THREAD uint8_t piece_index_board[64];
PER_THREAD int16_t total_material[2];
PER_THREAD int16_t piece_material[2];
PER_THREAD uint8_t piece_type_count[2][8];
PER_THREAD uint8_t pawns_on_file[2][8];
PER_THREAD uint8_t pawn_rank_sum[2][8];
PER_THREAD uint8_t pawn_attacks[2][65];
PER_THREAD uint32_t hash_lo, hash_hi;
PER_THREAD uint32_t pawn_hash_key;
PER_THREAD uint8_t ep_square = NO_SQUARE;
PER_THREAD int16_t moved_count[64];
PER_THREAD int16_t castled[2];

PER_THREAD uint8_t side_to_move;
int16_t piece_value[7];
int16_t pawn_value = 100, knight_value = 340, bishop_value = 340, rook_value = 495, queen_value = 990;
ZobristKey zobrist_keys[2 * 7 * 64];

bool chess960;
uint8_t castling_king_square[2] = {4, 60};
uint8_t castling_rook_square[2][2] = {{0, 7}, {56, 63}};

const uint8_t king_home[2] = {4, 60};
uint8_t pawn_capture_9[2][64];
uint8_t pawn_capture_7[2][64];

namespace {

constexpr uint32_t ZOBRIST_SEED = 1103515247u;

// The home rank men from the a-file to the h-file.
constexpr uint8_t back_rank[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};

void generate_zobrist_keys() {
  uint32_t state = ZOBRIST_SEED;
  std::memset(zobrist_keys, 0, sizeof zobrist_keys);
  for (int colour = 0; colour < 2; colour++)
    for (int type = PAWN; type <= KING; type++)
      for (int square = 0; square < 64; square++) {
        ZobristKey& key = zobrist_keys[(colour * 7 + type) * 64 + square];
        state += state >> 11;
        key.lo = state;
        state += state >> 11;
        key.hi = state;
      }
}

void fill_pawn_capture_tables() {
  for (int square = 0; square < 64; square++) {
    const int file = file_of(square), rank = rank_of(square);
    const bool inner_rank = rank != 0 && rank != 7;
    pawn_capture_9[WHITE][square] = inner_rank && file != 7 ? square + 9 : OFF_BOARD;
    pawn_capture_7[WHITE][square] = inner_rank && file != 0 ? square + 7 : OFF_BOARD;
    pawn_capture_9[BLACK][square] = inner_rank && file != 0 ? square - 9 : OFF_BOARD;
    pawn_capture_7[BLACK][square] = inner_rank && file != 7 ? square - 7 : OFF_BOARD;
  }
}

}  // namespace

void init_position_tables() {
  generate_zobrist_keys();
  fill_pawn_capture_tables();
}

void set_standard_castling_squares() {
  for (int colour = 0; colour < 2; colour++) {
    castling_king_square[colour] = king_home[colour];
    castling_rook_square[colour][CASTLE_QUEEN_SIDE] = static_cast<uint8_t>(king_home[colour] - 4);
    castling_rook_square[colour][CASTLE_KING_SIDE] = static_cast<uint8_t>(king_home[colour] + 3);
  }
}

void set_chess960(bool on) {
  if (chess960 == on) return;
  chess960 = on;
  for (int colour = 0; colour < 2; colour++) {
    const int king = king_home[colour];
    for (int wing = 0; wing < 2; wing++) {
      const int corner = wing == CASTLE_KING_SIDE ? king + 3 : king - 4;
      uint8_t& rook = castling_rook_square[colour][wing];
      if (on) {
        // a right already gone leaves its wing, as a Chess960 FEN would
        if (!castling_right(colour, wing)) rook = NO_SQUARE;
      } else if (rook != corner || castling_king_square[colour] != king) {
        // the standard rules know only the corner rooks and the e-file king
        rook = static_cast<uint8_t>(corner);
        moved_count[corner]++;
      }
    }
    if (!on) castling_king_square[colour] = static_cast<uint8_t>(king);
  }
}

void set_initial_boards() {
  for (int square = 0; square < 64; square++) {
    piece_board[square] = NO_PIECE;
    color_board[square] = NO_COLOR;
  }
  for (int file = 0; file < 8; file++) {
    piece_board[file] = back_rank[file];
    color_board[file] = WHITE;
    piece_board[8 + file] = PAWN;
    color_board[8 + file] = WHITE;
    piece_board[48 + file] = PAWN;
    color_board[48 + file] = BLACK;
    piece_board[56 + file] = back_rank[file];
    color_board[56 + file] = BLACK;
  }
}

void recompute_position() {
  ep_square = NO_SQUARE;
  std::memset(pawns_on_file, 0, sizeof pawns_on_file);
  std::memset(pawn_rank_sum, 0, sizeof pawn_rank_sum);
  std::memset(total_material, 0, sizeof total_material);
  std::memset(piece_material, 0, sizeof piece_material);
  std::memset(pawn_count, 0, sizeof pawn_count);
  std::memset(piece_count, 0, sizeof piece_count);
  std::memset(pawn_attacks, 0, sizeof pawn_attacks);
  hash_lo = hash_hi = pawn_hash_key = 0;

  for (int square = 0; square < 64; square++) {
    const int colour = color_board[square], type = piece_board[square];
    if (colour == NO_COLOR || type == NO_PIECE) continue;
    const ZobristKey& key = zobrist(colour, type, square);
    total_material[colour] += piece_value[type];
    if (type == PAWN) {
      const int file = file_of(square);
      pawns_on_file[colour][file]++;
      pawn_rank_sum[colour][file] += rank_of(square);
      pawn_hash_key ^= key.hi;
      const int index = ++pawn_count[colour];
      pawn_list[colour][index] = square;
      piece_index_board[square] = index;
      pawn_attacks[colour][pawn_capture_9[colour][square]]++;
      pawn_attacks[colour][pawn_capture_7[colour][square]]++;
    } else {
      piece_material[colour] += piece_value[type];
      const int index = type == KING ? 0 : ++piece_count[colour];
      piece_list[colour][index] = square;
      piece_index_board[square] = index;
    }
    hash_lo ^= key.lo;
    hash_hi ^= key.hi;
  }
  recompute_occupancy();
}

void reset_board() {
  set_initial_boards();
  piece_value[NO_PIECE] = 0;
  piece_value[PAWN] = pawn_value;
  piece_value[KNIGHT] = knight_value;
  piece_value[BISHOP] = bishop_value;
  piece_value[ROOK] = rook_value;
  piece_value[QUEEN] = queen_value;
  piece_value[KING] = 0;
  std::memset(moved_count, 0, sizeof moved_count);
  castled[WHITE] = castled[BLACK] = 0;
  set_standard_castling_squares();
  game_ply = 0;
  game_plies_dropped = 0;
  last_irreversible_ply = 0;
  side_to_move = WHITE;
  node_count = 0;
  for (MoveEntry& entry : move_stack) entry.from = entry.to = 0;
  recompute_position();
}

bool position_is_consistent() {
  // Save the incremental state, recompute, compare as multisets where list
  // order may legitimately differ, then restore.
  uint8_t saved_pieces[2][64], saved_pawns[2][64], saved_index[64];
  int8_t saved_piece_count[2] = {piece_count[0], piece_count[1]};
  int8_t saved_pawn_count[2] = {pawn_count[0], pawn_count[1]};
  int16_t saved_total[2] = {total_material[0], total_material[1]};
  int16_t saved_piece_material[2] = {piece_material[0], piece_material[1]};
  uint8_t saved_files[2][8], saved_rank_sums[2][8], saved_attacks[2][65];
  const uint32_t saved_lo = hash_lo, saved_hi = hash_hi, saved_pawn_key = pawn_hash_key;
  const uint8_t saved_ep = ep_square;
  Bitboard saved_occupancy[3], saved_kinds[7];
  std::memcpy(saved_occupancy, occupancy, sizeof occupancy);
  std::memcpy(saved_kinds, kind_squares, sizeof kind_squares);
  std::memcpy(saved_pieces, piece_list, sizeof piece_list);
  std::memcpy(saved_pawns, pawn_list, sizeof pawn_list);
  std::memcpy(saved_index, piece_index_board, sizeof piece_index_board);
  std::memcpy(saved_files, pawns_on_file, sizeof pawns_on_file);
  std::memcpy(saved_rank_sums, pawn_rank_sum, sizeof pawn_rank_sum);
  std::memcpy(saved_attacks, pawn_attacks, sizeof pawn_attacks);

  recompute_position();
  bool ok = hash_lo == saved_lo && hash_hi == saved_hi && pawn_hash_key == saved_pawn_key &&
            std::memcmp(saved_files, pawns_on_file, sizeof pawns_on_file) == 0 &&
            std::memcmp(saved_rank_sums, pawn_rank_sum, sizeof pawn_rank_sum) == 0 &&
            std::memcmp(saved_attacks, pawn_attacks, sizeof pawn_attacks) == 0 &&
            std::memcmp(saved_occupancy, occupancy, sizeof occupancy) == 0 &&
            std::memcmp(saved_kinds, kind_squares, sizeof kind_squares) == 0;
  for (int colour = 0; colour < 2; colour++) {
    // A king capture (searched from a position whose side not to move stands
    // in check) drops the king's entry 0 and shifts the list down; taking it
    // back appends the king at the end. The king then leaves entry 0 for good,
    // so entry 0 is compared only while it holds a king, and the list is
    // checked as the set of the colour's men on the board.
    int men = 0;
    for (int square = 0; square < 64; square++)
      men += color_board[square] == colour && piece_board[square] != NO_PIECE && piece_board[square] != PAWN;
    ok = ok && saved_piece_count[colour] + 1 == men && saved_pawn_count[colour] == pawn_count[colour] &&
         saved_total[colour] == total_material[colour] && saved_piece_material[colour] == piece_material[colour] &&
         (piece_board[saved_pieces[colour][0]] != KING || saved_pieces[colour][0] == piece_list[colour][0]);
    if (!ok) break;
    // Every listed man stands on its square with the right index.
    for (int index = 0; index <= saved_piece_count[colour]; index++) {
      const int square = saved_pieces[colour][index];
      ok = ok && color_board[square] == colour && piece_board[square] != PAWN &&
           saved_index[square] == index;
    }
    for (int index = 1; index <= saved_pawn_count[colour]; index++) {
      const int square = saved_pawns[colour][index];
      ok = ok && color_board[square] == colour && piece_board[square] == PAWN && saved_index[square] == index;
    }
  }

  std::memcpy(piece_list, saved_pieces, sizeof piece_list);
  std::memcpy(pawn_list, saved_pawns, sizeof pawn_list);
  std::memcpy(piece_index_board, saved_index, sizeof piece_index_board);
  piece_count[WHITE] = saved_piece_count[WHITE];
  piece_count[BLACK] = saved_piece_count[BLACK];
  ep_square = saved_ep;
  return ok;
}

namespace {

// One block of the position's state, for saving and restoring it whole.
struct StateBlock {
  void* at;
  size_t size;
};

// Everything setting up a FEN position writes: the boards, the lists and
// counts derived from them, the keys, the rights, the side and the record.
const StateBlock position_state[] = {
    {piece_board, sizeof piece_board},
    {color_board, sizeof color_board},
    {occupancy, sizeof occupancy},
    {kind_squares, sizeof kind_squares},
    {piece_list, sizeof piece_list},
    {piece_count, sizeof piece_count},
    {pawn_list, sizeof pawn_list},
    {pawn_count, sizeof pawn_count},
    {piece_index_board, sizeof piece_index_board},
    {total_material, sizeof total_material},
    {piece_material, sizeof piece_material},
    {piece_type_count, sizeof piece_type_count},
    {pawns_on_file, sizeof pawns_on_file},
    {pawn_rank_sum, sizeof pawn_rank_sum},
    {pawn_attacks, sizeof pawn_attacks},
    {&hash_lo, sizeof hash_lo},
    {&hash_hi, sizeof hash_hi},
    {&pawn_hash_key, sizeof pawn_hash_key},
    {&ep_square, sizeof ep_square},
    {moved_count, sizeof moved_count},
    {castled, sizeof castled},
    {castling_king_square, sizeof castling_king_square},
    {castling_rook_square, sizeof castling_rook_square},
    {&side_to_move, sizeof side_to_move},
    {&game_ply, sizeof game_ply},
    {&game_plies_dropped, sizeof game_plies_dropped},
    {&last_irreversible_ply, sizeof last_irreversible_ply},
    {&last_to_square, sizeof last_to_square},
};

}  // namespace

std::vector<char> save_position() {
  std::vector<char> saved;
  for (const StateBlock& block : position_state) {
    const char* bytes = static_cast<const char*>(block.at);
    saved.insert(saved.end(), bytes, bytes + block.size);
  }
  return saved;
}

void restore_position(const std::vector<char>& saved) {
  size_t offset = 0;
  for (const StateBlock& block : position_state) {
    std::memcpy(block.at, saved.data() + offset, block.size);
    offset += block.size;
  }
}
