// Material and game phase, root preparation, the material-balance terms and
// the pawn-file helpers.
#include "eval/material.h"

#include "board/position.h"
#include "eval/pawn_structure.h"
#include "eval/scores.h"

// --- material adjustment ---
constexpr int TEMPO_ENGINE_SIDE = 4;         // to move, and the side the engine plays
constexpr int TEMPO_OTHER_SIDE = 9;          // to move, and the engine's opponent
constexpr int TRADE_DOWN_PIECE_LIMIT = 2200; // piece material below which trading down pays
constexpr int EQUAL_MATERIAL_DIVISOR = 100;  // equal material: per 100 of pieces traded
constexpr int PIECE_DEFICIT_MARGIN = 100;    // piece material behind by more than this ...
constexpr int PIECE_DEFICIT_PENALTY = 40;    // ... costs this
constexpr int LEAD_MARGIN = 80;              // a lead must exceed this to count
constexpr int LEADER_BONUS = 20;
constexpr int ENGINE_BEHIND_PENALTY = 30;    // the engine is the side behind
constexpr int ENDGAME_BARE_LEAD = 160;       // endgame: lead against a side without pieces
constexpr int ENDGAME_BARE_BONUS = 100;
constexpr int ENDGAME_PIECE_LEAD = 250;      // endgame: piece-material lead
constexpr int ENDGAME_PIECE_BONUS = 50;
constexpr int DRAWISH_PAWN_TOTAL = 10;       // pawns of both sides together
constexpr int DRAWISH_LEAD = 160;
constexpr int NO_QUEEN_LEAD_LIMIT = 200;     // queenless side behind: D / 4 up to this lead
constexpr int NO_QUEEN_MAX_PENALTY = 40;     // above it
constexpr int TRADE_DOWN_DIVISOR = 40;

// --- queen danger ---
constexpr int CENTRE_KING_SHELTER = 4;  // king on d/e: enemy piece count + this as shelter figure

PER_THREAD uint8_t game_phase = NO_PHASE;
PER_THREAD uint8_t can_castle[2];
PER_THREAD int16_t root_move_bonus[PLY_SLOTS];
PER_THREAD uint8_t shelter_weakness[2][2];

namespace {

// King-zone weights for the white king, rank 8 at the top. The white table
// reads the grid at square ^ 56, black (ranks mirrored) at the square itself.
constexpr uint8_t KING_ZONE_GRID[64] = {
    28, 28, 28, 28, 28, 28, 28, 28,  // 8
    28, 28, 28, 28, 28, 28, 28, 28,  // 7
    28, 28, 28, 28, 28, 28, 28, 28,  // 6
    19, 19, 19, 19, 19, 19, 19, 19,  // 5
    16, 16, 16, 16, 16, 16, 16, 16,  // 4
    11, 11, 11, 11, 11, 11, 11, 11,  // 3
     8,  8,  8,  9,  9,  7,  2,  2,  // 2
     5,  5,  7,  8,  8,  7,  2,  2,  // 1
};

struct KingZoneTables {
  uint8_t by_colour[2][64];
};

constexpr KingZoneTables build_king_zone_tables() {
  KingZoneTables tables{};
  for (int s = 0; s < 64; ++s) {
    tables.by_colour[WHITE][s] = KING_ZONE_GRID[s ^ 56];
    tables.by_colour[BLACK][s] = KING_ZONE_GRID[s];
  }
  return tables;
}

constexpr KingZoneTables KING_ZONE = build_king_zone_tables();

inline bool is_pawn_of(int colour, int s) { return piece_board[s] == PAWN && color_board[s] == colour; }

// The castling rook's square (a corner but in Chess960) is untouched and
// holds the colour's rook; NO_SQUARE, a wing without a right, never does.
inline bool unmoved_rook_on(int colour, int s) {
  return s != NO_SQUARE && piece_board[s] == ROOK && color_board[s] == colour && moved_count[s] == 0;
}

// First square, scanning the file from rank `from` toward rank `to`, that
// holds a pawn of the colour; -1 when none.
int scan_for_pawn(int colour, int file, int from, int to) {
  const int step = from <= to ? 1 : -1;
  for (int r = from;; r += step) {
    const int s = r * 8 + file;
    if (is_pawn_of(colour, s)) return s;
    if (r == to) return -1;
  }
}

// The colour's front pawn on a file with two or more of its pawns.
int scan_front_pawn(int colour, int file) {
  return colour == WHITE ? scan_for_pawn(WHITE, file, 6, 1) : scan_for_pawn(BLACK, file, 1, 6);
}

}  // namespace

// The two king-zone tables in square order, built from the grid above.
const uint8_t (&king_zone_table)[2][64] = KING_ZONE.by_colour;

void update_game_phase() {
  const int t = piece_material[WHITE] + piece_material[BLACK];
  if (t >= PHASE_0_MIN_PIECE_MATERIAL) {
    game_phase = 0;
  } else if (t >= PHASE_1_MIN_PIECE_MATERIAL) {
    game_phase = 1;
  } else if (t >= PHASE_2_MIN_PIECE_MATERIAL) {
    game_phase = 2;
  } else {
    game_phase = ENDGAME_PHASE;
  }
}

void prepare_root_counts() {
  for (int c = WHITE; c <= BLACK; ++c) {
    for (int t = 0; t < 8; ++t) piece_type_count[c][t] = 0;
    for (int i = 0; i <= piece_count[c]; ++i) ++piece_type_count[c][piece_board[piece_list[c][i]]];
    piece_type_count[c][PAWN] = static_cast<uint8_t>(pawn_count[c]);
  }
  update_game_phase();
  for (int c = WHITE; c <= BLACK; ++c) {
    const int home = castling_king_square[c];
    const bool king_unmoved = piece_board[home] == KING && color_board[home] == c && moved_count[home] == 0;
    can_castle[c] = castled[c] == 0 && king_unmoved &&
                    (unmoved_rook_on(c, castling_rook_square[c][CASTLE_QUEEN_SIDE]) ||
                     unmoved_rook_on(c, castling_rook_square[c][CASTLE_KING_SIDE]));
  }
}

namespace {

// The terms of a material lead of more than LEAD_MARGIN (steps after the
// piece-deficit penalty); nothing when neither side leads by that much.
void add_lead_terms(int adjust[2]) {
  int l;
  if (total_material[BLACK] + LEAD_MARGIN < total_material[WHITE]) {
    l = WHITE;
  } else if (total_material[WHITE] + LEAD_MARGIN < total_material[BLACK]) {
    l = BLACK;
  } else {
    return;
  }
  const int b = l ^ 1;
  adjust[l] += LEADER_BONUS;
  if (engine_side == b) adjust[b] -= ENGINE_BEHIND_PENALTY;

  if (game_phase == ENDGAME_PHASE) {
    if (piece_material[b] == 0 && total_material[l] > total_material[b] + ENDGAME_BARE_LEAD) {
      adjust[l] += ENDGAME_BARE_BONUS;
    } else if (piece_material[l] > piece_material[b] + ENDGAME_PIECE_LEAD) {
      adjust[l] += ENDGAME_PIECE_BONUS;
    }
    // drawish endings get no trade-down bonus
    if (pawn_count[WHITE] + pawn_count[BLACK] <= DRAWISH_PAWN_TOTAL && piece_material[l] > 0 &&
        piece_material[l] <= rook_value && pawn_count[l] <= pawn_count[b] + 1) {
      return;
    }
    if (piece_material[l] <= rook_value && piece_material[b] <= rook_value &&
        total_material[l] <= total_material[b] + DRAWISH_LEAD) {
      return;
    }
  } else if (piece_type_count[b][QUEEN] == 0) {
    const int d = total_material[l] - total_material[b];
    adjust[b] -= d > NO_QUEEN_LEAD_LIMIT ? NO_QUEEN_MAX_PENALTY : d >> 2;
  }

  // trade-down bonus
  if (piece_material[b] <= TRADE_DOWN_PIECE_LIMIT) {
    adjust[l] += (TRADE_DOWN_PIECE_LIMIT - piece_material[b]) / TRADE_DOWN_DIVISOR;
  }
}

}  // namespace

void adjust_material(int side) {
  const int s = side;
  const int o = side ^ 1;
  const int es = engine_side;
  int adjust[2];
  adjust[s] = s == es ? TEMPO_ENGINE_SIDE : TEMPO_OTHER_SIDE;
  adjust[o] = 0;
  adjust[s] += root_move_bonus[ply];
  adjust[o] += ply >= 1 ? root_move_bonus[ply - 1] : 0;

  if (total_material[WHITE] == total_material[BLACK]) {
    // equal material: the engine trades pieces only reluctantly
    if (piece_material[es] <= TRADE_DOWN_PIECE_LIMIT) {
      adjust[es] += (piece_material[es] - TRADE_DOWN_PIECE_LIMIT) / EQUAL_MATERIAL_DIVISOR;
    }
  } else {
    if (piece_material[s] + PIECE_DEFICIT_MARGIN < piece_material[o]) {
      adjust[s] -= PIECE_DEFICIT_PENALTY;
    } else if (piece_material[o] + PIECE_DEFICIT_MARGIN < piece_material[s]) {
      adjust[o] -= PIECE_DEFICIT_PENALTY;
    }
    add_lead_terms(adjust);
  }
  material_adjust[WHITE] = static_cast<int16_t>(adjust[WHITE]);
  material_adjust[BLACK] = static_cast<int16_t>(adjust[BLACK]);
}

void queen_danger_term() {
  for (int c = WHITE; c <= BLACK; ++c) {
    const int enemy = c ^ 1;
    queen_danger[c] = 0;
    if (piece_type_count[enemy][QUEEN] == 0 || piece_count[enemy] <= 1) continue;
    const int king = piece_list[c][0];
    const int f = file_of(king);
    int shelter;
    if (f >= 5) {
      shelter = shelter_weakness[c][SHELTER_KING_SIDE];
    } else if (f <= 2) {
      shelter = shelter_weakness[c][SHELTER_QUEEN_SIDE];
    } else {
      shelter = piece_count[enemy] + CENTRE_KING_SHELTER;
    }
    const int danger = (king_zone_table[c][king] + shelter) * (piece_count[enemy] - 1);
    queen_danger[c] = static_cast<int16_t>(-danger);
  }
}

int front_pawn_rank(int colour, int file) {
  if (pawns_on_file[colour][file] < 2) return pawn_rank_sum[colour][file];
  const int s = scan_front_pawn(colour, file);
  return s < 0 ? 0 : rank_of(s);
}

int rear_pawn_rank(int colour, int file) {
  if (pawns_on_file[colour][file] < 2) return pawn_rank_sum[colour][file];
  const int s = colour == WHITE ? scan_for_pawn(WHITE, file, 1, 5) : scan_for_pawn(BLACK, file, 6, 2);
  return s < 0 ? 0 : rank_of(s);
}

int front_pawn_square(int colour, int file) {
  if (pawns_on_file[colour][file] < 2) return file + 8 * pawn_rank_sum[colour][file];
  const int s = scan_front_pawn(colour, file);
  return s < 0 ? 0 : s;
}

int files_with_pawns(int colour) {
  int files = 0;
  for (int f = 0; f < 8; ++f) files += pawns_on_file[colour][f] != 0;
  return files;
}

int first_pawn_file(int colour) {
  for (int f = 0; f < 8; ++f)
    if (pawns_on_file[colour][f]) return f;
  return 0;
}
