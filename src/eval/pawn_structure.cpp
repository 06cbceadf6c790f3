#include "eval/pawn_structure.h"

#include <cstdlib>
#include <cstring>

#include "board/position.h"
#include "eval/material.h"
#include "eval/scores.h"

// --- Square and file terms ---

// Bonus for a front pawn by square. Rank 8 at the top, files a to h left to
// right; index with square ^ 56. The colours have their own tables: they
// mirror each other by rank except on the third relative rank, where white's
// +2 stands on c3 and black's on f6.
static const int8_t pawn_square_bonus[2][64] = {
    {
        // white
        0, 0, 0,  0,  0,  0, 0, 0,  // 8
        0, 0, 0,  0,  0,  0, 0, 0,  // 7
        0, 0, 0,  2,  2,  0, 0, 0,  // 6
        0, 1, 3,  4,  4,  3, 1, 0,  // 5
        0, 1, 4,  6,  6,  4, 1, 0,  // 4
        0, 0, 2,  -1, -1, 0, 0, 0,  // 3
        0, 0, -3, -3, -3, 0, 0, 0,  // 2
        0, 0, 0,  0,  0,  0, 0, 0,  // 1
    },
    {
        // black
        0, 0, 0,  0,  0,  0, 0, 0,  // 8
        0, 0, -3, -3, -3, 0, 0, 0,  // 7
        0, 0, 0,  -1, -1, 2, 0, 0,  // 6
        0, 1, 4,  6,  6,  4, 1, 0,  // 5
        0, 1, 3,  4,  4,  3, 1, 0,  // 4
        0, 0, 0,  2,  2,  0, 0, 0,  // 3
        0, 0, 0,  0,  0,  0, 0, 0,  // 2
        0, 0, 0,  0,  0,  0, 0, 0,  // 1
    },
};
static const int8_t pawn_file_bonus[8] = {-3, 0, 1, 2, 2, 1, 0, -3};  // by file a to h
constexpr int SECURE_PAWN_BONUS = 2;  // more own pawns defend the front pawn than enemy pawns attack it

// --- Duo ---
constexpr int DUO_BONUS = 8;
constexpr int DUO_BLOCKED_BONUS = 7;  // an enemy pawn stands in front of one of the two
constexpr int DUO_D_FILE_BONUS = 6;
constexpr int DUO_C_FILE_BONUS = 4;
constexpr int DUO_THIRD_RANK_BONUS = 2;

// --- Isolated and doubled pawns ---
constexpr int ISOLATED_ROOK_PAWN_PENALTY = 15;
constexpr int ISOLATED_PAWN_PENALTY = 25;
constexpr int DOUBLED_PAWN_PENALTY = 25;
constexpr int DOUBLED_BLOCKED_PENALTY = 7;
constexpr int DOUBLED_ISOLATED_BLOCKED_PENALTY = 14;
constexpr int DOUBLED_STOP_HIT_TWICE_PENALTY = 8;
constexpr int DOUBLED_ISOLATED_STOP_HIT_PENALTY = 10;
constexpr int DOUBLED_ISOLATED_STOP_HIT_TWICE_PENALTY = 16;
constexpr int DOUBLED_UNCONTESTED_PENALTY = 14;

// --- Backward pawns (single pawn on its file) ---
constexpr int BACKWARD_PENALTY = 22;
constexpr int BACKWARD_SECOND_RANK_PENALTY = 33;
constexpr int BACKWARD_STOP_HIT_TWICE_PENALTY = 16;
constexpr int BACKWARD_OPEN_FILE_PENALTY = 16;  // stop hit twice and no enemy pawn on the file
constexpr int UNSUPPORTED_PENALTY = 4;
constexpr int SUPPORTED_STOP_HIT_PENALTY = 8;
constexpr int ISOLATED_BLOCKED_PENALTY = 12;
constexpr int ISOLATED_STOP_HIT_PENALTY = 10;
constexpr int ISOLATED_STOP_HIT_TWICE_PENALTY = 30;

// --- Levers, loose pawns, stop control ---
static const int8_t lever_rank_bonus[8] = {0, 5, 10, 15, 30, 50, 0, 0};          // by relative rank
static const int8_t loose_pawn_penalty[8] = {0, 0, -2, -4, -11, -16, -18, 0};    // by relative rank
static const int8_t stop_control_penalty[8] = {-1, -1, -2, -3, -3, -2, -1, -1};  // by file
constexpr int STOP_OUTNUMBERED_PENALTY = 2;
constexpr int STOP_OUTNUMBERED_TWICE_PENALTY = 8;

// --- Whole-structure terms ---
constexpr int ONE_WING_MAJORITY_PENALTY = 23;
constexpr int LONE_PASSER_BARE_BONUS = 100;   // endgame: only one colour has passers, the other no pieces
constexpr int LONE_PASSER_MINOR_BONUS = 40;   // ... the other a single minor piece
static const int8_t wing_majority_bonus[6] = {30, 18, 13, 11, 9, 7};  // by enemy piece_count, 5 = 5 or more

// --- Shelter figures ---
// Per file, by the own pawns: on the 2nd, 3rd, 4th relative rank, no own pawn
// on the file, own pawns only elsewhere on it. Rows a, b, c, f, g, h.
static const uint8_t shelter_own_pawns[6][5] = {
    {0, 6, 8, 14, 10}, {0, 6, 8, 14, 10}, {0, 6, 7, 9, 8},
    {0, 3, 4, 7, 5},   {0, 3, 9, 14, 10}, {0, 3, 8, 12, 9},
};
constexpr int QUEEN_SIDE_OPEN = 5;   // enemy pawns: none on the file, or 5 - q up to q = 4
constexpr int QUEEN_SIDE_STORM_RANK = 4;
constexpr int KING_SIDE_OPEN = 7;    // enemy pawns: none on the file, or 7 - q up to q = 3
constexpr int KING_SIDE_STORM_RANK = 3;
constexpr int F_FILE_H_PAWN_MOVED = 3;
constexpr int G_FILE_H_PAWN_MOVED = 2;
constexpr int KING_SIDE_EMPTY_FILE = 8;  // per empty file of f, g, h when two or three are empty

static_assert(sizeof(PawnTableEntry) == 48, "the start-up code sizes the PawnTable at 48 bytes an entry");

PER_THREAD uint16_t pawn_file_info[2][8];
PER_THREAD uint8_t passer_flags;
PER_THREAD uint8_t pawn_file_min[2];
PER_THREAD uint8_t pawn_file_max[2];
uint32_t pawn_table_mask;
PER_THREAD PawnTableEntry* pawn_table = nullptr;
bool pawn_table_enabled = true;

bool allocate_pawn_table() {
  free_pawn_table();
  pawn_table = static_cast<PawnTableEntry*>(std::calloc(size_t(pawn_table_mask) + 1, sizeof(PawnTableEntry)));
  return pawn_table != nullptr;
}

void free_pawn_table() {
  std::free(pawn_table);
  pawn_table = nullptr;
}

void clear_pawn_table() {
  if (!pawn_table) return;
  for (uint32_t i = 0; i <= pawn_table_mask; i++) pawn_table[i].key = 0;
}

namespace {

inline bool holds_pawn(int square) { return piece_board[square] == PAWN; }
inline bool holds_pawn_of(int square, int colour) {
  return piece_board[square] == PAWN && color_board[square] == colour;
}
inline uint8_t passer_bit(int colour) { return colour == WHITE ? PASSER_WHITE : PASSER_BLACK; }

// No own pawn attacks a square of the file from relative rank `from` down to 1.
bool lacks_support(int colour, int file, int from) {
  for (int r = from; r >= 1; r--)
    if (pawn_attacks[colour][relative_square(colour, file, r)]) return false;
  return true;
}

// Lever: a single front pawn whose stop square holds an enemy pawn, on
// relative rank 4 or 5, with a neighbour pawn that can come up beside it.
// Returns the bonus (0 when there is none).
int lever_bonus(int colour, int file, int rho) {
  const int enemy = colour ^ 1;
  const bool rook_file = file == 0 || file == 7;
  int r2 = 0;
  auto enters = [&](int n) {
    if (pawns_on_file[enemy][n] || !pawns_on_file[colour][n]) return false;
    r2 = relative_rank(colour, front_pawn_square(colour, n));
    return r2 <= rho;
  };
  int n;
  if (file == 0) n = enters(1) ? 1 : -1;
  else if (file == 7) n = enters(6) ? 6 : -1;
  else if (enters(file - 1)) n = file - 1;
  else n = enters(file + 1) ? file + 1 : -1;
  if (n < 0) return 0;

  for (int r = r2; r <= 5; r++) {
    const int hits = pawn_attacks[enemy][relative_square(colour, n, r)];
    if (hits > (r == rho ? 1 : 0)) return 0;
  }
  const int stop = relative_square(colour, file, rho + 1);
  if (!rook_file && pawn_attacks[enemy][stop]) return 0;
  return lever_rank_bonus[r2] * (rho == 4 ? 1 : 2);
}

// Loose pawn: can a neighbour pawn from behind come to the front pawn's
// support? The neighbour scans cover the front pawn's own rank only for white
// toward the a-file and for black from the a-file.
bool is_loose(int colour, int file, int rho) {
  const int enemy = colour ^ 1;
  int neighbours[2];
  bool include_own_rank[2];
  int count = 0;
  if (file == 0) {
    neighbours[count] = 1;
    include_own_rank[count++] = colour == BLACK;
  } else if (file == 7) {
    neighbours[count] = 6;
    include_own_rank[count++] = colour == WHITE;
  } else {
    neighbours[count] = file - 1;
    include_own_rank[count++] = colour == WHITE;
    neighbours[count] = file + 1;
    include_own_rank[count++] = false;
  }

  bool loose = true;
  for (int i = 0; i < count; i++) {
    const int n = neighbours[i];
    if (!pawns_on_file[colour][n]) continue;
    const int r2 = relative_rank(colour, front_pawn_square(colour, n));
    if (r2 >= rho) continue;
    // this neighbour qualifies; its verdict replaces any earlier one
    const int last = include_own_rank[i] ? rho : rho - 1;
    loose = false;
    for (int r = r2; r <= last; r++) {
      const int s = relative_square(colour, n, r);
      if (pawn_attacks[enemy][s] > pawn_attacks[colour][s]) {
        loose = true;
        break;
      }
    }
  }
  return loose;
}

// Shelter weakness of one file: own pawns near home, then the enemy's storm.
int shelter_of_file(int colour, int file, int row, bool king_side) {
  const int enemy = colour ^ 1;
  int v;
  if (holds_pawn_of(relative_square(colour, file, 1), colour)) v = shelter_own_pawns[row][0];
  else if (holds_pawn_of(relative_square(colour, file, 2), colour)) v = shelter_own_pawns[row][1];
  else if (holds_pawn_of(relative_square(colour, file, 3), colour)) v = shelter_own_pawns[row][2];
  else if (!pawns_on_file[colour][file]) v = shelter_own_pawns[row][3];
  else v = shelter_own_pawns[row][4];

  const int open = king_side ? KING_SIDE_OPEN : QUEEN_SIDE_OPEN;
  if (!pawns_on_file[enemy][file]) {
    v += open;
  } else {
    const int q = relative_rank(colour, front_pawn_square(enemy, file));
    if (q <= (king_side ? KING_SIDE_STORM_RANK : QUEEN_SIDE_STORM_RANK)) v += open - q;
  }
  return v;
}

void shelter_figures(int colour) {
  int queen_side = 0;
  for (int file = 0; file < 3; file++) queen_side += shelter_of_file(colour, file, file, false);

  // an h-pawn off its home square weakens the f- and g-files without a home pawn
  const int h_home = relative_square(colour, 7, 1);
  const bool h_pawn_moved = pawns_on_file[colour][7] > (holds_pawn_of(h_home, colour) ? 1 : 0);
  int king_side = 0;
  for (int file = 5; file < 8; file++) {
    king_side += shelter_of_file(colour, file, file - 2, true);
    if (file < 7 && h_pawn_moved && !holds_pawn_of(relative_square(colour, file, 1), colour))
      king_side += file == 5 ? F_FILE_H_PAWN_MOVED : G_FILE_H_PAWN_MOVED;
  }
  int empty = 0;
  for (int file = 5; file < 8; file++) empty += pawns_on_file[colour][file] == 0;
  if (empty >= 2) king_side += KING_SIDE_EMPTY_FILE * empty;

  shelter_weakness[colour][SHELTER_QUEEN_SIDE] = uint8_t(queen_side);
  shelter_weakness[colour][SHELTER_KING_SIDE] = uint8_t(king_side);
}

// The part of a colour's file scores that depends on the enemy's pieces: the
// stop-control penalty counts twice on a file without enemy pawns when the
// enemy has a rook. It stays out of the PawnTable, so that a hit gives what a
// fresh computation gives.
int rook_pressure(int colour) {
  const int enemy = colour ^ 1;
  if (!piece_type_count[enemy][ROOK]) return 0;
  int v = 0;
  for (int file = 0; file < 8; file++) {
    const uint16_t flags = pawn_file_info[colour][file];
    if ((flags & PF_STOP_CONTROLLED) && !(flags & PF_PASSED) && !pawns_on_file[enemy][file])
      v += stop_control_penalty[file];
  }
  return v;
}

}  // namespace

int pawn_structure_of(int colour) {
  const int enemy = colour ^ 1;
  const uint8_t* own = pawn_attacks[colour];
  const uint8_t* hit = pawn_attacks[enemy];
  const int forward = colour == WHITE ? 8 : -8;
  int total = 0;

  for (int file = 0; file < 8; file++) {
    if (!pawns_on_file[colour][file]) continue;
    if (pawn_file_min[colour] == 0xFF) pawn_file_min[colour] = uint8_t(file);
    pawn_file_max[colour] = uint8_t(file);

    const int fs = front_pawn_square(colour, file);
    const int rho = relative_rank(colour, fs);
    const int stop = fs + forward;
    uint16_t flags = 0;

    // square, file and security
    int d = pawn_square_bonus[colour][fs ^ 56] + pawn_file_bonus[file];
    if (own[fs] > hit[fs]) d += SECURE_PAWN_BONUS;
    else flags |= PF_INSECURE;

    // duo with the next file toward h
    if (file != 7 && pawns_on_file[colour][file + 1] && front_pawn_rank(colour, file + 1) == rank_of(fs)) {
      if (rho > 2) {
        const bool blocked = holds_pawn_of(stop, enemy) || holds_pawn_of(stop + 1, enemy);
        d += blocked ? DUO_BLOCKED_BONUS : DUO_BONUS;
        if (file == 3) d += DUO_D_FILE_BONUS;
        else if (file == 2) d += DUO_C_FILE_BONUS;
        flags |= PF_DUO;
      } else if (rho == 2) {
        d += DUO_THIRD_RANK_BONUS;
      }
    }

    // isolation
    bool isolated;
    if (file == 0 || file == 7) {
      isolated = !pawns_on_file[colour][file == 0 ? 1 : 6];
      if (isolated) d -= ISOLATED_ROOK_PAWN_PENALTY;
    } else {
      isolated = !pawns_on_file[colour][file - 1] && !pawns_on_file[colour][file + 1];
      if (isolated) d -= ISOLATED_PAWN_PENALTY;
    }
    if (isolated) flags |= PF_ISOLATED;

    bool enemy_ahead = false;
    if (pawns_on_file[enemy][file]) {
      const int rear = rear_pawn_rank(enemy, file);
      enemy_ahead = colour == WHITE ? rear >= rank_of(fs) : rear <= rank_of(fs);
    }
    bool passed = false;
    if (!enemy_ahead) {
      passed = true;
      for (int r = rho; r <= 5; r++)
        if (hit[relative_square(colour, file, r)]) passed = false;
    }

    if (pawns_on_file[colour][file] >= 2) {
      // doubled: the front pawn on g3 before f2 (or b3 before c2) is a normal shape
      const bool fianchetto = rho == 2 && ((file == 6 && holds_pawn_of(relative_square(colour, 5, 1), colour)) ||
                                           (file == 1 && holds_pawn_of(relative_square(colour, 2, 1), colour)));
      if (!fianchetto) d -= DOUBLED_PAWN_PENALTY;
      flags |= PF_DOUBLED;
      if (rho <= 5) {
        const int second = stop + forward;
        if (holds_pawn(stop)) {
          d -= isolated ? DOUBLED_ISOLATED_BLOCKED_PENALTY : DOUBLED_BLOCKED_PENALTY;
          flags |= PF_BLOCKED;
        } else if (!isolated) {
          if (lacks_support(colour, file, rho + 1)) {
            if (hit[stop]) {
              flags |= PF_BACKWARD;
              if (hit[stop] > 1) {
                d -= DOUBLED_STOP_HIT_TWICE_PENALTY;
                flags |= PF_STOP_HIT_TWICE;
              }
            } else if (!own[second] && hit[second] && !holds_pawn(second)) {
              flags |= PF_BACKWARD;
              if (hit[second] > 1) {
                d -= DOUBLED_STOP_HIT_TWICE_PENALTY;
                flags |= PF_STOP_HIT_TWICE;
              }
            }
          }
        } else if (hit[stop] == 1) {
          d -= DOUBLED_ISOLATED_STOP_HIT_PENALTY;
        } else if (hit[stop] > 1) {
          d -= DOUBLED_ISOLATED_STOP_HIT_TWICE_PENALTY;
          flags |= PF_STOP_HIT_TWICE;
        }
      }
    } else {
      if (rho <= 5 && !isolated) {
        const int second = stop + forward;
        if (lacks_support(colour, file, rho + 1)) {
          const int backward = rho == 1 ? BACKWARD_SECOND_RANK_PENALTY : BACKWARD_PENALTY;
          if (holds_pawn(stop)) {
            d -= backward;
            flags |= PF_BACKWARD;
          } else if (hit[stop]) {
            d -= backward;
            flags |= PF_BACKWARD;
            if (hit[stop] > 1) {
              d -= BACKWARD_STOP_HIT_TWICE_PENALTY;
              flags |= PF_STOP_HIT_TWICE;
              if (!pawns_on_file[enemy][file]) d -= BACKWARD_OPEN_FILE_PENALTY;
            }
          } else if (!own[second] && hit[second] && !holds_pawn(second)) {
            d -= BACKWARD_PENALTY;
            flags |= PF_BACKWARD;
            if (hit[second] > 1) {
              d -= BACKWARD_STOP_HIT_TWICE_PENALTY;
              flags |= PF_STOP_HIT_TWICE;
            }
          } else {
            d -= UNSUPPORTED_PENALTY;
          }
        } else {
          // supported, but perhaps only from the stop square
          if (!pawns_on_file[enemy][file] && hit[stop] && lacks_support(colour, file, rho)) {
            if (hit[stop] > 1) {
              d -= BACKWARD_PENALTY;
              flags |= PF_BACKWARD;
            } else {
              flags |= PF_HALF_BACKWARD;
            }
          }
          if (!(flags & (PF_BACKWARD | PF_HALF_BACKWARD)) && hit[stop] && !own[stop] && !holds_pawn(stop))
            d -= SUPPORTED_STOP_HIT_PENALTY;
        }
      }
      if (rho <= 5 && isolated) {
        if (holds_pawn(stop)) {
          d -= ISOLATED_BLOCKED_PENALTY;
        } else if (hit[stop] == 1) {
          d -= ISOLATED_STOP_HIT_PENALTY;
        } else if (hit[stop] > 1) {
          d -= ISOLATED_STOP_HIT_TWICE_PENALTY;
          flags |= PF_STOP_HIT_TWICE;
        }
      }

      // rook-file candidate: free file ahead, only pawn attacks in the way
      if (!enemy_ahead && !passed && (file == 0 || file == 7)) {
        const int n = file == 0 ? 1 : 6;
        if (pawns_on_file[colour][n]) {
          const int fs2 = front_pawn_square(colour, n);
          if (relative_rank(colour, fs2) <= rho || !holds_pawn(fs2 + forward)) {
            d += lever_rank_bonus[rho];
            flags |= PF_LEVER;
          }
        }
      }

      if (holds_pawn_of(stop, enemy)) {
        flags |= PF_BLOCKED;
        if (rho >= 4) {
          const int bonus = lever_bonus(colour, file, rho);
          if (bonus) {
            d += bonus;
            flags |= PF_LEVER;
          }
        }
      }
    }

    if (passed) {
      passer_flags |= passer_bit(colour);
      flags |= PF_PASSED;
    }

    // loose pawn
    if (rho > 1 && (flags & PF_INSECURE) && !own[fs] && !(flags & (PF_ISOLATED | PF_BACKWARD)) &&
        is_loose(colour, file, rho)) {
      d += loose_pawn_penalty[rho];
      flags |= PF_LOOSE;
    }

    // stop square in enemy hands
    if (hit[stop] > own[stop]) {
      flags |= PF_STOP_CONTROLLED;
      const bool rook_pressure = !pawns_on_file[enemy][file] && piece_type_count[enemy][ROOK] > 0;
      d += stop_control_penalty[file] * (rook_pressure ? 2 : 1);
    }

    // can own pawns ever contest a square in front?
    if (!passed && !hit[fs]) {
      bool contest = false;
      for (int r = rho + 1; r <= 6; r++) {
        const int s = relative_square(colour, file, r);
        if (holds_pawn_of(s, enemy)) break;
        if (hit[s] && own[s] + 1 >= hit[s]) {
          contest = true;
          break;
        }
      }
      if (!contest) {
        flags |= PF_NO_CONTEST;
        if ((flags & PF_DOUBLED) && !(flags & (PF_ISOLATED | PF_BLOCKED))) d -= DOUBLED_UNCONTESTED_PENALTY;
      }
    }

    if (!(flags & (PF_ISOLATED | PF_BACKWARD)) && hit[stop] > own[stop])
      d -= hit[stop] - own[stop] > 1 ? STOP_OUTNUMBERED_TWICE_PENALTY : STOP_OUTNUMBERED_PENALTY;

    // a passed pawn is scored with the passed pawns
    if (!passed) total += d;
    pawn_file_info[colour][file] = flags;
  }

  shelter_figures(colour);
  return total;
}

// Bit f set when the count of file f is not zero, for the eight counts at
// once: the eight bytes read as one word (file f in byte f), 0x80 left in
// each byte that is not zero, those bits gathered into the top byte by one
// multiplication.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "files_with_pawns reads file f from byte f of a word");
static unsigned files_with_pawns(const uint8_t counts[8]) {
  uint64_t word;
  std::memcpy(&word, counts, sizeof word);
  constexpr uint64_t LOW_SEVEN = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t high = (((word & LOW_SEVEN) + LOW_SEVEN) | word) & ~LOW_SEVEN;
  return unsigned(((high >> 7) * 0x0102040810204080ull) >> 56);
}

// The files holding pawns, white in the low byte and black in the high byte.
static uint16_t pawn_files_of_board() {
  return uint16_t(files_with_pawns(pawns_on_file[WHITE]) | files_with_pawns(pawns_on_file[BLACK]) << 8);
}

// pawn_file_min and pawn_file_max of a colour from its byte of the file mask
// (left at 0xFF without pawns): the lowest and the highest bit set.
static void set_file_range(int colour, unsigned files) {
  if (files == 0) return;
  pawn_file_min[colour] = uint8_t(__builtin_ctz(files));
  pawn_file_max[colour] = uint8_t(31 - __builtin_clz(files));
}

void evaluate_pawn_structure() {
  passer_flags = 0;
  pawn_file_min[WHITE] = pawn_file_min[BLACK] = 0xFF;
  pawn_file_max[WHITE] = pawn_file_max[BLACK] = 0xFF;
  int score[2];
  PawnTableEntry* entry = pawn_table_enabled && pawn_table ? &pawn_table[pawn_hash_key & pawn_table_mask] : nullptr;

  // Two structures can share a key: a hit must also have pawns on the same
  // files, or its flags would describe files without pawns.
  const uint16_t files = pawn_files_of_board();
  if (entry && entry->key != 0 && entry->key == pawn_hash_key && entry->pawn_files == files) {
    // probe
    score[WHITE] = entry->score[WHITE];
    score[BLACK] = entry->score[BLACK];
    passer_flags = entry->passer_flags;
    std::memcpy(pawn_file_info, entry->file_info, sizeof pawn_file_info);
    shelter_weakness[WHITE][SHELTER_KING_SIDE] = entry->shelter[0];
    shelter_weakness[WHITE][SHELTER_QUEEN_SIDE] = entry->shelter[1];
    shelter_weakness[BLACK][SHELTER_KING_SIDE] = entry->shelter[2];
    shelter_weakness[BLACK][SHELTER_QUEEN_SIDE] = entry->shelter[3];
    set_file_range(WHITE, files & 0xFFu);
    set_file_range(BLACK, files >> 8);
    score[WHITE] += rook_pressure(WHITE);
    score[BLACK] += rook_pressure(BLACK);
  } else {
    std::memset(pawn_file_info, 0, sizeof pawn_file_info);
    score[WHITE] = pawn_structure_of(WHITE);
    score[BLACK] = pawn_structure_of(BLACK);

    // more pawns than the enemy, all on one wing, gain nothing
    if (pawn_count[WHITE] > 2 && pawn_count[BLACK] > 2 && pawn_count[WHITE] != pawn_count[BLACK]) {
      const bool king_side = pawn_file_min[WHITE] > 4 && pawn_file_min[BLACK] > 4;
      const bool queen_side = pawn_file_max[WHITE] < 3 && pawn_file_max[BLACK] < 3;
      if (king_side || queen_side)
        score[pawn_count[WHITE] > pawn_count[BLACK] ? WHITE : BLACK] -= ONE_WING_MAJORITY_PENALTY;
    }

    if (entry) {
      // store
      entry->score[WHITE] = int16_t(score[WHITE] - rook_pressure(WHITE));
      entry->score[BLACK] = int16_t(score[BLACK] - rook_pressure(BLACK));
      entry->passer_flags = passer_flags;
      entry->key = pawn_hash_key;
      entry->pawn_files = files;
      std::memcpy(entry->file_info, pawn_file_info, sizeof pawn_file_info);
      entry->shelter[0] = shelter_weakness[WHITE][SHELTER_KING_SIDE];
      entry->shelter[1] = shelter_weakness[WHITE][SHELTER_QUEEN_SIDE];
      entry->shelter[2] = shelter_weakness[BLACK][SHELTER_KING_SIDE];
      entry->shelter[3] = shelter_weakness[BLACK][SHELTER_QUEEN_SIDE];
    }
  }

  // endgame: passers on one side only
  if (game_phase == 3 && (passer_flags == PASSER_WHITE || passer_flags == PASSER_BLACK)) {
    const int side = passer_flags == PASSER_WHITE ? WHITE : BLACK;
    const int other = side ^ 1;
    if (piece_material[other] == 0) positional[side] += LONE_PASSER_BARE_BONUS;
    else if (piece_material[other] == bishop_value && pawn_count[side] > 1) positional[side] += LONE_PASSER_MINOR_BONUS;
  }

  // wing majorities: two pawns against one on files a-b or g-h
  static const int wings[2][3] = {{0, 1, 2}, {7, 6, 5}};  // outer, inner, third file
  for (int colour = WHITE; colour <= BLACK; colour++) {
    const int enemy = colour ^ 1;
    for (const auto& wing : wings) {
      const int outer = wing[0], inner = wing[1], third = wing[2];
      if (!pawns_on_file[colour][outer] || !pawns_on_file[colour][inner]) continue;
      if (pawns_on_file[enemy][outer] + pawns_on_file[enemy][inner] != 1) continue;
      if ((pawn_file_info[colour][outer] | pawn_file_info[colour][inner]) & (PF_PASSED | PF_BLOCKED)) continue;
      const int outer_rank = relative_rank(colour, front_pawn_square(colour, outer));
      const int inner_rank = relative_rank(colour, front_pawn_square(colour, inner));
      if (pawns_on_file[enemy][third] && relative_rank(colour, front_pawn_square(enemy, third)) > inner_rank)
        continue;
      const int pieces = piece_count[enemy] < 5 ? piece_count[enemy] : 5;
      score[colour] += wing_majority_bonus[pieces] + outer_rank + inner_rank;
    }
  }

  pawn_score[WHITE] = int16_t(score[WHITE]);
  pawn_score[BLACK] = int16_t(score[BLACK]);
}
