// Pawnless endings (insufficient material, mating tables) and endings with
// kings and pawns only (runaway pawns, promotion race, lone king and pawn).
#include "eval/pawn_endings.h"

#include <cstdlib>

#include "board/attack.h"
#include "board/per_thread.h"
#include "board/position.h"
#include "board/rays.h"
#include "eval/attack_map.h"
#include "eval/endgame.h"
#include "eval/material.h"
#include "eval/passed_pawns.h"
#include "eval/pawn_structure.h"
#include "eval/scores.h"

// --- pawnless endings ---
constexpr int MATING_BASE = 210;
// Taken off for each step between the kings, so the score of the stronger side rises as its king
// closes in on the bare king.
constexpr int MATING_KING_DISTANCE = 3;
constexpr int ROOK_VS_MINOR_DEFENCE = 50;
constexpr int STRAY_KNIGHT_DISTANCE = 3;
// Multiplied by the whole distance, not by the excess over STRAY_KNIGHT_DISTANCE: distance 3 costs
// nothing, distance 4 costs 60.
constexpr int STRAY_KNIGHT_PER_STEP = 15;
constexpr int QUEEN_VS_ROOK = 200;
constexpr int ROOK_MINOR_VS_ROOK_DEFENCE = 250;

// --- kings and pawns ---
constexpr int RUNAWAY_PAWN = 600;
constexpr int PAWNS_ON_MANY_FILES = 600;
constexpr int KING_OFF_PAWNS_PER_STEP = 15;
// Comes on top of RUNAWAY_PAWN, which both colours receive in a race and which therefore cancels
// out.
constexpr int RACE_WON = 500;
constexpr int LONE_PASSERS = 100;
constexpr int MATERIAL_PER_PAWN_FILE = 70;
constexpr int PAWN_KING_DISTANCE = 8;
constexpr int DEFENDED_PASSER_FILE = 100;

// --- king and pawns on one file against the king ---
constexpr int ROOK_PAWN_BASE = 20;
constexpr int ROOK_PAWN_BLACK_BASE = 27;  // black's rook pawn is scored differently
constexpr int ROOK_PAWN_SCALE = 5;
constexpr int PAWN_VALUE_PER_PAWN = 100;
constexpr int PAWN_RANK_STEP = 25;
constexpr int KING_TO_PROMOTION = 2;
constexpr int SEVERAL_PAWNS = 50;
constexpr int KEY_SQUARE_HELD = 300;
constexpr int OPPOSITION_LOST = 85;
// Larger than PAWN_RANK_STEP, so when this applies each further rank of the pawn lowers the score
// by 5 instead of raising it.
constexpr int KING_NOT_AHEAD_PER_RANK = 30;

// Mating table by the bare king's square, rank 8 at the top.
const int16_t mating_table[64] = {
    75, 70, 65, 60, 60, 65, 70, 75,  // 8
    70, 50, 40, 30, 30, 40, 50, 70,  // 7
    65, 40, 30, 20, 20, 30, 40, 65,  // 6
    60, 30, 20, 10, 10, 20, 30, 60,  // 5
    60, 30, 20, 10, 10, 20, 30, 60,  // 4
    65, 40, 30, 20, 20, 30, 40, 65,  // 3
    70, 50, 40, 30, 30, 40, 50, 70,  // 2
    75, 70, 65, 60, 60, 65, 70, 75,  // 1
};

// Pawnless king table by king square, rank 8 at the top.
const int16_t pawnless_king_table[64] = {
     0,  6, 12, 18, 18, 12,  6,  0,  // 8
     6, 12, 18, 24, 24, 18, 12,  6,  // 7
    12, 18, 24, 30, 30, 24, 18, 12,  // 6
    18, 24, 30, 36, 36, 30, 24, 18,  // 5
    18, 24, 30, 36, 36, 30, 24, 18,  // 4
    12, 18, 24, 30, 30, 24, 18, 12,  // 3
     6, 12, 18, 24, 24, 18, 12,  6,  // 2
     0,  6, 12, 18, 18, 12,  6,  0,  // 1
};

// Bare king against bishop and knight with a dark-squared bishop: the mate
// happens in a1 or h8. Rank 8 at the top.
const int16_t bishop_knight_dark_table[64] = {
    -5, -4, -3, -2, 10, 20, 40, 90,  // 8
    -4, -3, -2, -1,  5, 10, 20, 40,  // 7
    -3, -2, -1, -2,  1,  5, 10, 20,  // 6
    -2, -1, -2, -3, -3,  1,  5, 10,  // 5
    10,  5,  1, -3, -3, -2, -1, -2,  // 4
    20, 10,  5,  1, -2, -1, -2, -3,  // 3
    40, 20, 10,  5, -1, -2, -3, -4,  // 2
    90, 40, 20, 10, -2, -3, -4, -5,  // 1
};

// The same for a light-squared bishop (files mirrored): mate in a8 or h1.
const int16_t bishop_knight_light_table[64] = {
    90, 40, 20, 10, -2, -3, -4, -5,  // 8
    40, 20, 10,  5, -1, -2, -3, -4,  // 7
    20, 10,  5,  1, -2, -1, -2, -3,  // 6
    10,  5,  1, -3, -3, -2, -1, -2,  // 5
    -2, -1, -2, -3, -3,  1,  5, 10,  // 4
    -3, -2, -1, -2,  1,  5, 10, 20,  // 3
    -4, -3, -2, -1,  5, 10, 20, 40,  // 2
    -5, -4, -3, -2, 10, 20, 40, 90,  // 1
};

namespace {

// The side whose score evaluate_kings_and_pawns is computing (the side to move).
PER_THREAD int evaluated_side = WHITE;

// The sum is formed in int and then narrowed, so callers must keep the running total within the
// int16_t range.
void add(int16_t& accumulator, int amount) { accumulator = static_cast<int16_t>(accumulator + amount); }

// a1 gives 0 + 0, even and so dark; h1 gives 0 + 7, odd and so light.
bool is_dark(int square) { return ((square >> 3) + (square & 7)) % 2 == 0; }

// Equal material yields BLACK, so a caller may not conclude that the returned colour is really
// ahead or has a pawn at all.
int stronger_colour() { return total_material[WHITE] > total_material[BLACK] ? WHITE : BLACK; }

// Takes a pawn of the colour off the board, with its pawn attacks, and puts
// it back. A square that does not hold such a pawn is left alone, so the
// board comes back exactly as it was whatever square is named.
bool lift_pawn(int colour, int square) {
  // The result tells the caller whether drop_pawn is due; the attack counts are lowered along with
  // the board so that both describe the same position.
  if (piece_board[square] != PAWN || color_board[square] != colour) return false;
  piece_board[square] = NO_PIECE;
  color_board[square] = NO_COLOR;
  --pawn_attacks[colour][pawn_capture_9[colour][square]];
  --pawn_attacks[colour][pawn_capture_7[colour][square]];
  return true;
}

// Raises the attack counts without checking, so it may be called only for a pawn that lift_pawn
// reported as lifted; otherwise the counts would drift.
void drop_pawn(int colour, int square) {
  piece_board[square] = PAWN;
  color_board[square] = static_cast<uint8_t>(colour);
  ++pawn_attacks[colour][pawn_capture_9[colour][square]];
  ++pawn_attacks[colour][pawn_capture_7[colour][square]];
}

// Kings off to one side of all pawns: each colour gains by the enemy king's
// distance from its own front pawn on the nearest file.
void kings_off_the_pawns() {
  // low and high span the pawns of both colours together, so both colours need pawns and a filled
  // file range before this runs.
  int low = pawn_file_min[WHITE] < pawn_file_min[BLACK] ? pawn_file_min[WHITE] : pawn_file_min[BLACK];
  int high = pawn_file_max[WHITE] > pawn_file_max[BLACK] ? pawn_file_max[WHITE] : pawn_file_max[BLACK];
  int white_king = piece_list[WHITE][0];
  int black_king = piece_list[BLACK][0];
  int white_file = white_king & 7;
  int black_file = black_king & 7;
  // Kings on the same file earn nothing here, even when both stand outside the pawns.
  if (white_file == black_file) return;
  // With the pawns on files d to f, low is 3, so kings on the a and b files qualify. If the black
  // king is 5 taxi steps from White's front pawn on White's lowest file, White gains 75.
  if (white_file < low && black_file < low) {
    add(positional[WHITE], KING_OFF_PAWNS_PER_STEP *
                               taxi_distance[black_king][front_pawn_square(WHITE, pawn_file_min[WHITE])]);
    add(positional[BLACK], KING_OFF_PAWNS_PER_STEP *
                               taxi_distance[white_king][front_pawn_square(BLACK, pawn_file_min[BLACK])]);
  }
  // The mirror case beyond the highest file. As low never exceeds high, at most one of the two
  // blocks applies.
  if (white_file > high && black_file > high) {
    add(positional[WHITE], KING_OFF_PAWNS_PER_STEP *
                               taxi_distance[black_king][front_pawn_square(WHITE, pawn_file_max[WHITE])]);
    add(positional[BLACK], KING_OFF_PAWNS_PER_STEP *
                               taxi_distance[white_king][front_pawn_square(BLACK, pawn_file_max[BLACK])]);
  }
}

// Both colours have a runaway pawn: the one that queens clearly first wins
// the race; when they queen a move apart the new queen must do something.
void promotion_race(int side) {
  // The side to move is one move ahead. With 4 moves for White and 5 for Black, White to move
  // gives 3 against 5, a clear win; Black to move gives 4 against 4, which the new queen must
  // decide.
  int white_moves = runaway_moves[WHITE] - (side == WHITE);
  int black_moves = runaway_moves[BLACK] - (side == BLACK);
  if (white_moves + 1 < black_moves) {
    add(positional[WHITE], RACE_WON);
  } else if (black_moves + 1 < white_moves) {
    add(positional[BLACK], RACE_WON);
  } else {
    // When both need the same number of moves, the side to move queens first.
    int first = white_moves < black_moves ? WHITE : black_moves < white_moves ? BLACK : side;
    int second = first ^ 1;
    if (queen_wins_race(first, runaway_pawn_square[first], runaway_queen_square[first],
                        runaway_pawn_square[second], runaway_queen_square[second]))
      add(positional[first], RACE_WON);
  }
}

// Pawns on both sides and no race: passers, material, king distances.
void pawn_terms_without_race() {
  // The comparison is with the whole flag value: the bonus goes to a colour only when the other
  // one has no passer.
  if (passer_flags == 0x01) add(positional[WHITE], LONE_PASSERS);
  if (passer_flags == 0x02) add(positional[BLACK], LONE_PASSERS);
  bool material_differs = total_material[WHITE] != total_material[BLACK];
  for (int c = WHITE; c <= BLACK; ++c) {
    // Both colours get this as soon as material differs, and it counts files, not pawns. With
    // pawns on 3 files against 2, the net gain is 70 for the wider side.
    if (material_differs) add(positional[c], MATERIAL_PER_PAWN_FILE * files_with_pawns(c));
    int own_king = piece_list[c][0];
    int enemy_king = piece_list[c ^ 1][0];
    for (int i = 1; i <= pawn_count[c]; ++i) {
      int p = pawn_list[c][i];
      // Positive when the enemy king is further from the pawn than the own king: distances 5 and 2
      // give 24, and swapped they give -24.
      add(positional[c], PAWN_KING_DISTANCE * (distance[enemy_king][p] - distance[own_king][p]));
      // The passed flag belongs to the file, so every pawn on that file that an own pawn protects
      // earns the bonus.
      if ((pawn_file_info[c][p & 7] & PF_PASSED) && pawn_attacks[c][p] > 0)
        add(positional[c], DEFENDED_PASSER_FILE);
    }
  }
}

// Scores White's pawns on one file against a bare black king, s being the front pawn; 0 stands for
// a draw. evaluated_side must already hold the side to move, because the opposition rules depend
// on it.
int16_t white_king_pawn_ending(int s) {
  int f = s & 7, r = s >> 3;
  int w = piece_list[WHITE][0], b = piece_list[BLACK][0];
  int wf = w & 7, wr = w >> 3, bf = b & 7, br = b >> 3;
  int promotion = f + 56;
  if (f == 0 || f == 7) {
    int near_file = f == 7 ? 6 : 1;
    int third_file = f == 7 ? 5 : 2;
    // A rook pawn is drawn when the black king stands on or next to the square in front of it and
    // the white king is not beside the pawn. The tests below add a black king ahead on the nearest
    // two files, nearer to the promotion square, or ahead on the third file.
    if (distance[b][s + 8] <= 1 && distance[w][s] > 1) return 0;
    if ((bf == f || bf == near_file) && br > r) return 0;
    if (distance[b][promotion] < distance[w][promotion]) return 0;
    if (bf == third_file && br > r) return 0;
    // King on e6 and pawn on a5 are rank indexes 5 and 4, giving (5 + 8 + 20) * 5 = 165. The
    // number of pawns plays no part on a rook file.
    return static_cast<int16_t>((wr + 2 * r + ROOK_PAWN_BASE) * ROOK_PAWN_SCALE);
  }
  int v = PAWN_VALUE_PER_PAWN * pawn_count[WHITE];
  // A king more than one file away from the pawn earns neither the rank bonus nor the opposition
  // rules, just the value of the pawns.
  if (std::abs(wf - f) > 1) return static_cast<int16_t>(v);
  // For a pawn on e4 and the king on e5, three steps from e8, this gives 100 + 75 - 6 = 169.
  v += PAWN_RANK_STEP * r - KING_TO_PROMOTION * taxi_distance[w][promotion];
  // The opposition rules below are for a single pawn; a second pawn on the file ends the
  // calculation here.
  if (pawn_count[WHITE] > 1) return static_cast<int16_t>(v + SEVERAL_PAWNS);
  if (wr == 5 && wr == r + 1 && distance[w][s] == 1) return static_cast<int16_t>(v + KEY_SQUARE_HELD);
  // Removes the rank bonus as well as the penalty, leaving close to nothing: the 169 of pawn e4
  // and king e5 becomes 169 - 75 - 85 = 9.
  int lost = v - PAWN_RANK_STEP * r - OPPOSITION_LOST;
  // The kings face each other with one rank between them. If Black must give way, a white king
  // ahead of its pawn is enough. If White must move, the king has to be two ranks ahead, which
  // leaves a pawn move to pass the turn: king e5 with pawn e3 keeps v, with pawn e4 it gets lost.
  if (bf == wf && br == wr + 2) {
    if (evaluated_side == BLACK) return static_cast<int16_t>(r < wr ? v : lost);
    return static_cast<int16_t>(r + 1 < wr ? v : lost);
  }
  // Black to move can step sideways into the opposition, and the pawn directly behind the white
  // king leaves no spare move to win it back.
  if (std::abs(bf - wf) == 1 && br == wr + 2 && evaluated_side == BLACK && wr == r + 1)
    return static_cast<int16_t>(lost);
  // Full value when the white king is ahead of the pawn, the black king is not, or the white king
  // controls the promotion square. What remains is a black king in front with the white king level
  // or behind.
  if (wr > r || br <= r || distance[w][promotion] <= 1) return static_cast<int16_t>(v);
  return static_cast<int16_t>(v - KING_NOT_AHEAD_PER_RANK * r);
}

// Mirror of the white function outside the rook files: ranks run downwards, promotion is on rank 1
// and rr replaces r in the bonuses. A change to the opposition rules must be made in both.
int16_t black_king_pawn_ending(int s) {
  int f = s & 7, r = s >> 3;
  int rr = 7 - r;  // the pawn's rank seen from black
  int w = piece_list[WHITE][0], b = piece_list[BLACK][0];
  int wf = w & 7, wr = w >> 3, bf = b & 7, br = b >> 3;
  int promotion = f;
  if (f == 0 || f == 7) {
    int near_file = f == 7 ? 6 : 1;
    int third_file = f == 7 ? 5 : 2;
    if (distance[w][s - 8] <= 1 && distance[b][s] > 1) return 0;
    if ((wf == f || wf == near_file) && wr < r) return 0;
    if (distance[w][promotion] < distance[b][promotion]) return 0;
    if (wf == third_file && wr < r) return 0;
    return static_cast<int16_t>((br - 2 * r + ROOK_PAWN_BLACK_BASE) * ROOK_PAWN_SCALE);
  }
  int v = PAWN_VALUE_PER_PAWN * pawn_count[BLACK];
  if (std::abs(bf - f) > 1) return static_cast<int16_t>(v);
  v += PAWN_RANK_STEP * rr - KING_TO_PROMOTION * taxi_distance[b][promotion];
  if (pawn_count[BLACK] > 1) return static_cast<int16_t>(v + SEVERAL_PAWNS);
  // Rank index 2 is the third rank, Black's counterpart of White's sixth, with the pawn one rank
  // behind the king.
  if (br == 2 && br == r - 1 && distance[b][s] == 1) return static_cast<int16_t>(v + KEY_SQUARE_HELD);
  int lost = v - PAWN_RANK_STEP * rr - OPPOSITION_LOST;
  if (wf == bf && wr == br - 2) {
    // White to move must give way here, so being ahead of the pawn suffices; on the next line
    // Black is to move and needs the spare pawn move.
    if (evaluated_side == WHITE) return static_cast<int16_t>(r > br ? v : lost);
    return static_cast<int16_t>(r - 1 > br ? v : lost);
  }
  if (std::abs(wf - bf) == 1 && wr == br - 2 && evaluated_side == WHITE && br == r - 1)
    return static_cast<int16_t>(lost);
  if (br < r || wr >= r || distance[b][promotion] <= 1) return static_cast<int16_t>(v);
  return static_cast<int16_t>(v - KING_NOT_AHEAD_PER_RANK * rr);
}

}  // namespace

// Returns the score from the view of `side`. The drawn cases return 0 before anything is written,
// so they leave positional and positional_at_ply untouched.
int16_t evaluate_pawnless(int side) {
  int strong = stronger_colour();
  if (piece_material[WHITE] == 0 && piece_material[BLACK] == 0) return 0;
  if (piece_material[WHITE] > 0 && piece_material[BLACK] > 0) {
    if (piece_material[WHITE] < rook_value && piece_material[BLACK] < rook_value) return 0;
    // Equal piece material up to one queen each is a draw; with more on the board the position is
    // still scored.
    if (piece_material[WHITE] == piece_material[BLACK] && piece_material[WHITE] <= queen_value) return 0;
  } else {
    // Against a bare king, two knights or less than a rook's worth of material count as a draw.
    bool two_knights = piece_count[strong] == 2 && piece_type_count[strong][KNIGHT] == 2;
    if (two_knights || piece_material[strong] < rook_value) return 0;
  }
  pawnless_ending_term(side);
  positional_at_ply[ply] = positional_diff(side);
  return static_cast<int16_t>(colour_diff(total_material, side) + colour_diff(positional, side));
}

// Overwrites positional for both colours instead of adding to it, so any earlier positional terms
// are lost. The result does not depend on the side to move.
void pawnless_ending_term(int /*side*/) {
  int strong = stronger_colour();
  int weak = strong ^ 1;
  int strong_king = piece_list[strong][0];
  int weak_king = piece_list[weak][0];

  if (piece_material[weak] == 0) {
    // A bare king scores nothing itself. With it on a8 and the other king two steps away, the
    // general case gives 75 - 6 + 210 = 279; the exclusive or with 56 flips the rank because the
    // tables start at rank 8.
    positional[WHITE] = positional[BLACK] = 0;
    if (piece_material[strong] - bishop_value == knight_value)
      positional[strong] = bishop_knight_mate_term(strong, strong_king, weak_king);
    else
      positional[strong] = static_cast<int16_t>(mating_table[weak_king ^ 56] -
                                                MATING_KING_DISTANCE * distance[strong_king][weak_king] +
                                                MATING_BASE);
    return;
  }

  for (int c = WHITE; c <= BLACK; ++c) positional[c] = pawnless_king_table[piece_list[c][0] ^ 56];
  if (piece_material[strong] == rook_value && piece_material[weak] == bishop_value) {
    add(positional[weak], ROOK_VS_MINOR_DEFENCE);
    // Slot 0 of the piece list is the king, so slot 1 holds the lone minor piece. A knight four
    // steps from its king turns the bonus of 50 into -10.
    int minor = piece_list[weak][1];
    int straying = distance[minor][weak_king];
    if (piece_board[minor] == KNIGHT && straying > STRAY_KNIGHT_DISTANCE)
      add(positional[weak], -STRAY_KNIGHT_PER_STEP * straying);
  } else if (piece_material[strong] == queen_value && piece_type_count[strong][QUEEN] == 1 &&
             piece_material[weak] == rook_value) {
    add(positional[strong], -QUEEN_VS_ROOK);
  } else if (piece_material[strong] == rook_value + bishop_value && piece_material[weak] == rook_value) {
    add(positional[weak], ROOK_MINOR_VS_ROOK_DEFENCE);
  }
}

int16_t bishop_knight_mate_term(int strong, int strong_king, int weak_king) {
  // The bishop may be in either slot behind the king. Its square colour picks the table, and so
  // the corners towards which the bare king is driven.
  int bishop = piece_list[strong][1];
  if (piece_board[bishop] != BISHOP) bishop = piece_list[strong][2];
  const int16_t* table = is_dark(bishop) ? bishop_knight_dark_table : bishop_knight_light_table;
  // With a dark-squared bishop, the bare king on a1 and the strong king on c2, this is 90 - 2 =
  // 88.
  return static_cast<int16_t>(table[weak_king ^ 56] - distance[strong_king][weak_king]);
}

int16_t evaluate_kings_and_pawns(int side) {
  // Kept for the king and pawn functions, which read the side to move from here because they are
  // not passed it.
  evaluated_side = side;
  int strong = stronger_colour();

  // pawn structure and passed pawns
  runaway_moves[WHITE] = runaway_moves[BLACK] = NO_RUNAWAY;
  evaluate_pawn_structure();
  for (int c = WHITE; c <= BLACK; ++c) add(positional[c], pawn_score[c]);
  // Without passers this call is skipped, and the reset above is what keeps runaway pawns of an
  // earlier position out of the tests below.
  if (passer_flags != 0) evaluate_pawn_ending_passers(side);
  for (int c = WHITE; c <= BLACK; ++c) add(positional[c], passer_score[c]);

  // pawns on one side only
  if (pawn_count[WHITE] == 0 || pawn_count[BLACK] == 0) {
    if (runaway_moves[WHITE] != NO_RUNAWAY) {
      add(positional[WHITE], RUNAWAY_PAWN);
    } else if (runaway_moves[BLACK] != NO_RUNAWAY) {
      add(positional[BLACK], RUNAWAY_PAWN);
    } else {
      // Drops the structure and passer terms added above, so that a drawn ending comes out as
      // exactly 0.
      positional[WHITE] = positional[BLACK] = 0;
      // Neither side may have a pawn left, in which case the score stays 0 and no front pawn is
      // looked up.
      if (pawn_count[strong] > 0) {
        if (files_with_pawns(strong) > 1)
          add(positional[strong], PAWNS_ON_MANY_FILES);
        else
          add(positional[strong], king_pawn_ending_term(strong, front_pawn_square(strong, first_pawn_file(strong))));
      }
    }
    // Unlike the case with pawns on both sides, the material balance is left out here; adding it
    // would give a drawn ending a winning score.
    positional_at_ply[ply] = positional_diff(side);
    return positional_at_ply[ply];
  }

  // pawns on both sides
  for (int c = WHITE; c <= BLACK; ++c) {
    add(positional[c], endgame_king_value(c, piece_list[c][0]));
    // 0xFF marks a file range not yet known. Pawns on b, d and g give 1 and 6: the first file
    // found sets the minimum and each later one moves the maximum. kings_off_the_pawns needs both.
    if (pawn_file_min[c] == 0xFF) {
      for (int f = 0; f < 8; ++f) {
        if (!pawns_on_file[c][f]) continue;
        if (pawn_file_min[c] == 0xFF) pawn_file_min[c] = static_cast<uint8_t>(f);
        pawn_file_max[c] = static_cast<uint8_t>(f);
      }
    }
  }
  kings_off_the_pawns();
  for (int c = WHITE; c <= BLACK; ++c)
    if (runaway_moves[c] != NO_RUNAWAY) add(positional[c], RUNAWAY_PAWN);
  // A single runaway pawn is no race: its colour keeps the 600 and the ordinary pawn terms are
  // added.
  if (runaway_moves[WHITE] != NO_RUNAWAY && runaway_moves[BLACK] != NO_RUNAWAY)
    promotion_race(side);
  else
    pawn_terms_without_race();
  positional_at_ply[ply] = positional_diff(side);
  return static_cast<int16_t>(colour_diff(total_material, side) + colour_diff(positional, side));
}

// Uses the side to move stored by the latest evaluate_kings_and_pawns call; a direct call
// elsewhere would be judged with that side.
int16_t king_pawn_ending_term(int strong, int pawn_square) {
  return strong == WHITE ? white_king_pawn_ending(pawn_square) : black_king_pawn_ending(pawn_square);
}

// Plays the promotion on the real board, tests it and undoes it. Piece lists and material are not
// changed, and nothing may return between the lifting and the restoring.
int queen_wins_race(int colour, int pawn_square, int queen_square, int enemy_pawn_square,
                    int enemy_queen_square) {
  int enemy = colour ^ 1;
  // The contents of the queening square are saved first, because the new queen overwrites whatever
  // stands there.
  uint8_t queen_piece = piece_board[queen_square];
  uint8_t queen_colour = color_board[queen_square];
  // Both pawns leave their squares so that they neither block lines nor give pawn attacks that
  // would be gone once they have queened.
  const bool own_lifted = lift_pawn(colour, pawn_square);
  const bool enemy_lifted = lift_pawn(enemy, enemy_pawn_square);
  piece_board[queen_square] = QUEEN;
  color_board[queen_square] = static_cast<uint8_t>(colour);

  // The new queen wins by giving check, or by hitting the square where the enemy will queen when
  // no enemy man defends it.
  int wins = square_attacked(piece_list[enemy][0], colour) ||
             (square_attacked(enemy_queen_square, colour) && !square_attacked(enemy_queen_square, enemy));

  // Undone in reverse order, and only pawns really lifted are put back, so board and attack counts
  // end as they began.
  piece_board[queen_square] = queen_piece;
  color_board[queen_square] = queen_colour;
  if (enemy_lifted) drop_pawn(enemy, enemy_pawn_square);
  if (own_lifted) drop_pawn(colour, pawn_square);
  return wins;
}
