/*
 * Scores passed pawns in two ways, one for positions with pieces and one for pawn endings, taking
 * the front pawn of each file marked PF_PASSED. The first way writes passer_score; the second adds
 * to positional and records the quickest runaway pawn. Both ask king_catches_pawn whether the
 * enemy king arrives in time, and both end with a bonus for an outside passer. The pawn file data,
 * passer_flags and, for the first way, game_phase and the attack maps are read as they stand, so
 * they must be filled beforehand.
 */
#include "eval/passed_pawns.h"

#include "board/position.h"
#include "board/rays.h"
#include "eval/attack_map.h"
#include "eval/material.h"
#include "eval/pawn_control.h"
#include "eval/pawn_structure.h"
#include "eval/scores.h"

// --- Passed pawns with pieces (all tables by relative rank unless noted) ---
static const int16_t passer_rank_bonus[8] = {0, 8, 16, 32, 56, 72, 128, 0};
static const int16_t king_support_bonus[8] = {0, 0, 0, 5, 15, 50, 90, 0};
static const int16_t protected_passer_bonus[8] = {0, 0, 0, 5, 20, 35, 50, 0};
static const int16_t stop_king_distance_term[8] = {-20, -15, -12, -9, -6, -3, 0, 0};  // by enemy king steps to stop
static const int16_t runaway_bonus[6] = {300, 75, 35, 25, 15, 5};  // by enemy piece_count, 5 = 5 or more
static const int16_t outside_passer_bonus[8] = {128, 48, 24, 12, 6, 3, 2, 1};  // by enemy piece_count, 0 from 8
constexpr int DOUBLED_PASSER_PENALTY = 25;
constexpr int ENGINE_OPPONENT_PASSER_BONUS = 12;  // per rank, when the engine plays against the passer
constexpr int PIECE_MATERIAL_SCALE = 1800;        // fewer enemy pieces than this make passers stronger
constexpr int PIECE_MATERIAL_DIVISOR = 50;
constexpr int ROOK_ENDING_ROOK_BEHIND = 5;  // per rank in rook endings, far from the enemy king
constexpr int ROOK_ENDING_NO_ROOK_BEHIND = 3;
constexpr int QUEENING_SQUARE_HELD = 4;  // per rank
constexpr int QUEENING_SQUARE_NEXT = 150;
constexpr int KNIGHT_CANNOT_STOP = 400;
constexpr int KNIGHT_TOO_LATE = 350;
constexpr int KNIGHT_FAR_AWAY = 150;
constexpr int BISHOP_CANNOT_STOP = 400;
constexpr int BISHOP_WRONG_COLOUR = 350;
constexpr int KING_ESCORT_BONUS = 20;  // per rank, king beside a far pawn against a lone rook or queen
constexpr int KING_ON_QUEENING_SQUARE = 25;
constexpr int KING_ON_QUEENING_SQUARE_FEW_PIECES = 100;
constexpr int KING_ON_QUEENING_SQUARE_PER_PIECE = 30;
constexpr int CONNECTED_PASSERS = 35;
constexpr int THREE_CONNECTED_PASSERS = 70;
constexpr int CONNECTED_ENGINE_OPPONENT = 5;  // per rank of each pawn
constexpr int CONNECTED_FAR = 125;            // both on the sixth relative rank or beyond
constexpr int CONNECTED_FAR_FREE = 125;
constexpr int CONNECTED_FAR_RUNNING = 380;
constexpr int CONNECTED_FAR_AND_NEAR = 35;

// --- Passed pawns in pawn endings ---
constexpr int KING_DISTANCE_WEIGHT = 8;
constexpr int KING_ESCORTS_PAWN = 100;
constexpr int CONNECTED_PAWN_ENDING = 50;
constexpr int PASSER_AGAINST_NONE = 50;

// Attacker-kind bits of an attack-map word.
constexpr uint16_t KING_KIND_IN_MAP = 0x0100;
constexpr uint16_t ROOK_KIND_IN_MAP = 0x0400;

// Pawn moves the quickest runaway of each colour needs to queen. The pawn-ending code only ever
// lowers it, so it has to be back at NO_RUNAWAY before a new evaluation.
PER_THREAD uint8_t runaway_moves[2] = {NO_RUNAWAY, NO_RUNAWAY};
PER_THREAD uint8_t runaway_queen_square[2];
PER_THREAD uint8_t runaway_pawn_square[2];

namespace {

inline uint8_t passer_bit(int colour) { return colour == WHITE ? PASSER_WHITE : PASSER_BLACK; }
// The low byte of a map word is the number of attackers and the high byte holds their kinds, so
// the mask keeps kind bits out of the comparisons.
inline int map_count(int colour, int square) { return attack_map[colour][square] & 0xFF; }

// A rook of `owner` on `file` below relative rank `rho` of `colour`.
bool rook_behind(int owner, int colour, int file, int rho) {
  // Entry 0 of piece_list is the king, so the pieces run from 1 up to and including piece_count.
  for (int i = 1; i <= piece_count[owner]; i++) {
    const int s = piece_list[owner][i];
    if (piece_board[s] == ROOK && file_of(s) == file && relative_rank(colour, s) < rho) return true;
  }
  return false;
}

// The passer's colour has a passed pawn on its outermost file beyond all
// enemy pawns on that wing.
bool has_outside_passer(int colour) {
  // Compares outermost pawn files only. A white passer on the a-file (0) with black's leftmost
  // pawn on the c-file (2) qualifies; with a black pawn also on the a-file it does not. Callers
  // test the passer flag first.
  const int enemy = colour ^ 1;
  const int low = pawn_file_min[colour], high = pawn_file_max[colour];
  if ((pawn_file_info[colour][low] & PF_PASSED) && low < 4 && low < pawn_file_min[enemy]) return true;
  return (pawn_file_info[colour][high] & PF_PASSED) && high > 3 && high > pawn_file_max[enemy];
}

int outside_bonus(int enemy_pieces) { return enemy_pieces < 8 ? outside_passer_bonus[enemy_pieces] : 0; }

}  // namespace

// Returns 1 when the enemy king can stop the pawn and 0 when it cannot. It races the king's
// distance to the queening square against the pawn's remaining moves, then corrects for an own
// king on a neighbouring file. Other pieces are not considered.
int king_catches_pawn(int colour, int square, int mover) {
  const int enemy = colour ^ 1;
  const int own_king = piece_list[colour][0];
  const int their_king = piece_list[enemy][0];
  const int file = file_of(square);
  const int queen = relative_square(colour, file, 7);
  int rho = relative_rank(colour, square);
  if (rho == 1) rho = 2;  // the double step

  const int king_rank = relative_rank(colour, their_king);
  const int their_race = distance[their_king][queen];
  if (mover == colour) {
    // With the pawn to move on relative rank 4, three moves remain, so the king must be within 3
    // steps of the queening square and not behind the pawn. With the king to move, both limits
    // below are one step looser.
    if (king_rank < rho || their_race > 7 - rho) return 0;
  } else {
    if (king_rank < rho - 1 || their_race > 8 - rho) return 0;
  }

  // the own king beside the pawn may be in its own pawn's way
  const int own_race = distance[own_king][queen];
  const int apart = file_of(own_king) - file;
  const bool beside = apart == 1 || apart == -1;
  // On a rook file, an own king next door wins the race only if it is strictly nearer the queening
  // square than the enemy king; a tie counts as caught.
  if (file == 0 || file == 7) return beside ? their_race <= own_race : 1;
  if (!beside || their_race < own_race) return 1;
  // On the other files a tie favours the pawn, provided it has come far enough: relative rank 3 if
  // it is to move, 4 if not.
  return rho >= (mover == colour ? 3 : 4) ? 0 : 1;
}

// Sums the passer terms of one colour file by file. Up to phase 1 only a simple blocking test is
// made; from phase 2 on, rooks, kings and control of the path count too. Protected and connected
// passers are scored in all phases.
int passer_score_of(int colour, int mover) {
  const int enemy = colour ^ 1;
  const int forward = colour == WHITE ? 8 : -8;
  const int own_king = piece_list[colour][0];
  const int their_king = piece_list[enemy][0];
  int v = 0;

  for (int file = 0; file < 8; file++) {
    const uint16_t info = pawn_file_info[colour][file];
    if (!(info & PF_PASSED)) continue;
    const int fs = front_pawn_square(colour, file);
    const int rho = relative_rank(colour, fs);
    const int stop = fs + forward;
    const int queen = relative_square(colour, file, 7);
    const int base = passer_rank_bonus[rho];

    v += base;
    if (game_phase == 3) v += base / 4;
    if (info & PF_DOUBLED) v -= DOUBLED_PASSER_PENALTY;
    if (engine_side == enemy) v += ENGINE_OPPONENT_PASSER_BONUS * rho;

    if (game_phase <= 1) {
      // Stops at the first enemy man ahead, so several of them still cost half the base only once.
      for (int s = stop; s >= 0 && s < 64; s += forward)
        if (color_board[s] == enemy) {
          v -= base / 2;
          break;
        }
    } else {
      // rooks behind the pawn, and enemy men in its way
      const bool own_rook_behind = (attack_map[colour][fs] & ROOK_KIND_IN_MAP) && rook_behind(colour, colour, file, rho);
      const bool enemy_rook_behind =
          !own_rook_behind && (attack_map[enemy][fs] & ROOK_KIND_IN_MAP) && rook_behind(enemy, colour, file, rho);
      int blockers = 0;
      if (color_board[stop] == enemy) {
        // Marks an enemy man directly in front of the pawn. Men further up the file can number 5
        // at most, so 10 cannot be mistaken for a count.
        blockers = 10;
      } else {
        for (int s = stop + forward; s >= 0 && s < 64; s += forward) blockers += color_board[s] == enemy;
      }

      // Grows as enemy pieces leave the board: 26 points against 500 of piece material, 36 against
      // none.
      if (piece_material[enemy] <= PIECE_MATERIAL_SCALE)
        v += (PIECE_MATERIAL_SCALE - piece_material[enemy]) / PIECE_MATERIAL_DIVISOR;
      const int king_to_stop = distance[their_king][stop];
      v += stop_king_distance_term[king_to_stop];
      if (piece_material[WHITE] == rook_value && piece_material[BLACK] == rook_value && rho >= 5 && king_to_stop > 2)
        v += rho * (own_rook_behind ? ROOK_ENDING_ROOK_BEHIND : ROOK_ENDING_NO_ROOK_BEHIND);

      // t: the square the pawn stands on once the side to move has moved
      const int t = mover == colour ? stop : fs;
      const bool t_last = relative_rank(colour, t) == 7;
      if (blockers > 0) {
        v -= base / 2;
      } else {
        // The rook behind is added by hand because its own pawn blocks its view of the queening
        // square. Failing the count, the whole words are compared as signed numbers, so a word
        // with its top bit set ranks below one without.
        if (map_count(colour, queen) + own_rook_behind >= map_count(enemy, queen) ||
            int16_t(attack_map[enemy][queen]) < int16_t(attack_map[colour][queen]))
          v += QUEENING_SQUARE_HELD * rho;
        if (!enemy_rook_behind && !king_catches_pawn(colour, fs, mover)) {
          bool free_path = true;
          for (int s = stop;; s += forward) {
            const int e = map_count(enemy, s), o = map_count(colour, s);
            // Every square up to the queening square needs at least as many own attackers as enemy
            // ones; an own rook behind the pawn makes up for one missing attacker.
            if (e > o && (!own_rook_behind || e > o + 1)) {
              free_path = false;
              break;
            }
            if (s == queen) break;
          }
          if (free_path) {
            if (t_last) v += QUEENING_SQUARE_NEXT;
            v += base / 3;
            if (game_phase == 3) {
              const int pieces = piece_count[enemy];
              // Five or more enemy pieces share the last entry, which keeps the index inside the
              // table.
              v += runaway_bonus[pieces < 5 ? pieces : 5];
              if (pieces <= 3 && rho >= 4) v += base;
              if (pieces == 1 && rho >= 5) {
                // a lone minor piece that cannot reach the pawn's path in time
                const int p = piece_list[enemy][1];
                const bool t_seventh = relative_rank(colour, t) == 6;
                if (piece_board[p] == KNIGHT) {
                  // The last-rank case must be tested first, since t + forward would lie off the
                  // board there. In the next case t + forward is the queening square, and a single
                  // knight move always covers a taxi distance of 3.
                  if (t_last) v += KNIGHT_CANNOT_STOP;
                  else if (t_seventh && taxi_distance[p][t + forward] != 3 && taxi_distance[p][t + forward] != 4)
                    v += KNIGHT_TOO_LATE;
                  else if (distance[p][t + forward] > 6) v += KNIGHT_FAR_AWAY;
                } else if (piece_board[p] == BISHOP) {
                  if (t_last) v += BISHOP_CANNOT_STOP;
                  else if (t_seventh && square_color[p] != square_color[t + forward]) v += BISHOP_WRONG_COLOUR;
                }
              }
            }
          }
        }
      }

      if (game_phase == 3) {
        if (piece_material[enemy] == rook_value || piece_material[enemy] == queen_value) {
          if (relative_rank(colour, t) >= 5 && distance[own_king][t] <= 1 && !king_catches_pawn(colour, fs, mover))
            v += KING_ESCORT_BONUS * rho;
        } else if (piece_material[colour] < rook_value && king_catches_pawn(colour, fs, mover) &&
                   distance[own_king][stop] > 2) {
          // Every base value is even, so this takes back the full base when the colour has no
          // pieces, its own king is far away and the enemy king catches the pawn.
          if (piece_material[colour] == 0) v -= 2 * (base / 2);
          else if (blockers > 0) v -= base / 2;
        }
      }

      const int m = piece_material[enemy] / 100;
      // Adds to the earlier material term and also weighs the rank: 500 of enemy pieces gives m =
      // 5, and on relative rank 5 that is 14 * 5 = 70, shifted down to 17.
      if (m < 19) v += ((19 - m) * rho) >> 2;

      // The own king must attack the stop square, and no enemy man may stand on it.
      if (blockers != 10 && (attack_map[colour][stop] & KING_KIND_IN_MAP)) {
        v += king_support_bonus[rho];
        if (attack_map[colour][queen] & KING_KIND_IN_MAP) {
          v += KING_ON_QUEENING_SQUARE;
          // Gives 100 against a bare king down to 10 against three pieces; a fourth would turn the
          // bonus negative.
          if (piece_count[enemy] < 4)
            v += KING_ON_QUEENING_SQUARE_FEW_PIECES - KING_ON_QUEENING_SQUARE_PER_PIECE * piece_count[enemy];
        }
      }
    }

    if (pawn_attacks[colour][fs]) v += protected_passer_bonus[rho];

    // connected passers
    if (file != 7 && (pawn_file_info[colour][file + 1] & PF_PASSED)) {
      // Each pair is scored once, from its left file. Three neighbours earn 35 + 70 at the first
      // file and 35 at the second, 140 in all.
      v += CONNECTED_PASSERS;
      const int fs2 = front_pawn_square(colour, file + 1);
      const int rho2 = relative_rank(colour, fs2);
      if (file + 2 <= 7 && (pawn_file_info[colour][file + 2] & PF_PASSED)) v += THREE_CONNECTED_PASSERS;
      if (engine_side == enemy) v += CONNECTED_ENGINE_OPPONENT * (rho + rho2);
      if (rho >= 5 && rho2 >= 5) {
        v += CONNECTED_FAR;
        if (piece_material[enemy] < queen_value && color_board[stop] != enemy && color_board[fs2 + forward] != enemy) {
          v += CONNECTED_FAR_FREE;
          // It is enough that one of the two pawns outruns the enemy king. Such a pair collects 35
          // + 125 + 125 + 380 = 665 before the rank terms.
          if (piece_material[enemy] <= rook_value &&
              (!king_catches_pawn(colour, fs, mover) || !king_catches_pawn(colour, fs2, mover)))
            v += CONNECTED_FAR_RUNNING;
        }
      } else if ((rho >= 5 && rho2 == 4) || (rho == 4 && rho2 >= 5)) {
        v += CONNECTED_FAR_AND_NEAR;
      }
    }
  }
  return v;
}

// Assigns the score first and adds the outside bonus afterwards. A colour without its passer flag
// is skipped, so its passer_score stays as it was on entry.
void evaluate_passed_pawns(int mover) {
  for (int colour = WHITE; colour <= BLACK; colour++)
    if (passer_flags & passer_bit(colour)) passer_score[colour] = int16_t(passer_score_of(colour, mover));

  if (pawn_count[WHITE] > 1 && pawn_count[BLACK] > 1)
    for (int colour = WHITE; colour <= BLACK; colour++)
      if ((passer_flags & passer_bit(colour)) && has_outside_passer(colour))
        passer_score[colour] += outside_bonus(piece_count[colour ^ 1]);
}

// Returns the pawn-ending score of one colour's passers and, as a side effect, updates its runaway
// data.
int pawn_ending_passers_of(int colour, int mover) {
  const int enemy = colour ^ 1;
  const int forward = colour == WHITE ? 8 : -8;
  const int own_king = piece_list[colour][0];
  const int their_king = piece_list[enemy][0];
  int v = 0;

  for (int file = 0; file < 8; file++) {
    if (!(pawn_file_info[colour][file] & PF_PASSED)) continue;
    const int fs = front_pawn_square(colour, file);
    const int rho = relative_rank(colour, fs);
    const int stop = fs + forward;
    const int queen = relative_square(colour, file, 7);

    v += 2 * passer_rank_bonus[rho];
    runaway_pawn_square[colour] = uint8_t(fs);
    // Positive when the own king is nearer the stop square: distances of 5 for the enemy king and
    // 2 for the own one give 8 * 3 = 24.
    v += KING_DISTANCE_WEIGHT * (taxi_distance[their_king][stop] - taxi_distance[own_king][stop]);
    if (distance[own_king][queen] <= 1 && distance[own_king][stop] <= 1) v += KING_ESCORTS_PAWN;
    if (file != 7 && (pawn_file_info[colour][file + 1] & PF_PASSED)) v += CONNECTED_PAWN_ENDING;

    // runaway: the enemy king cannot catch it
    if (piece_material[WHITE] == 0 && piece_material[BLACK] == 0 && !king_catches_pawn(colour, fs, mover)) {
      // A pawn on its starting rank is counted from one square ahead, because the double step
      // saves a move: 7 - 2 = 5 moves.
      const int s = rho == 1 ? fs + forward : fs;
      int moves = 7 - relative_rank(colour, s);
      // An own king level with or ahead of the pawn on its file has to step aside, which costs one
      // move.
      if (file_of(own_king) == file_of(s) && relative_rank(colour, own_king) >= relative_rank(colour, s)) moves++;
      // The strict comparison keeps the leftmost of equally fast pawns.
      if (runaway_moves[colour] > moves) {
        runaway_moves[colour] = uint8_t(moves);
        runaway_queen_square[colour] = uint8_t(queen);
      }
    }
  }
  return v;
}

void evaluate_pawn_ending_passers(int mover) {
  for (int colour = WHITE; colour <= BLACK; colour++)
    if (passer_flags & passer_bit(colour)) positional[colour] += pawn_ending_passers_of(colour, mover);

  if (pawn_count[WHITE] > 1 && pawn_count[BLACK] > 1) {
    // white's extra 50 comes only with an outside passer, black's with any passer
    const bool white_passers = passer_flags & PASSER_WHITE;
    const bool black_passers = passer_flags & PASSER_BLACK;
    if (white_passers && has_outside_passer(WHITE)) {
      // Against a bare king this is 128, and 178 together with the extra bonus when black has no
      // passer.
      positional[WHITE] += outside_bonus(piece_count[BLACK]);
      if (!black_passers) positional[WHITE] += PASSER_AGAINST_NONE;
    }
    if (black_passers) {
      if (has_outside_passer(BLACK)) positional[BLACK] += outside_bonus(piece_count[WHITE]);
      if (!white_passers) positional[BLACK] += PASSER_AGAINST_NONE;
    }
  }
}
