// The bitboard paths against the plain mailbox walks they replaced: the walks
// are kept here as the reference, and both must give the same numbers on
// many random positions.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/rays.h"
#include "eval/attack_map.h"
#include "eval/mobility.h"
#include "search/game.h"
#include "search/search.h"

namespace {

// --- reference walks: every square of a ray in turn, as the ray tables chain them ---

void reference_add(uint16_t& word, uint16_t bit) { word = static_cast<uint16_t>((word + 1) | bit); }

// Tells whether the walk stops at the man on s or looks past it for one man more. The answer turns
// on what the man could do back along the same line: an enemy that slides along it, such as a rook
// met by a queen on a file, ends the ray, while an enemy knight lets the walk look on.
bool reference_ends_slider_ray(int colour, int kind, int from, int s) {
  const int man = piece_board[s];
  // Among own men only a pawn ends the ray; an own piece may be the front of a battery or screen
  // an enemy behind it.
  if (color_board[s] == colour) return man == PAWN;
  if (man == PAWN) return file_of(s) == file_of(from);
  if (man == kind) return true;
  if (kind == QUEEN) {
    const bool in_line = file_of(s) == file_of(from) || rank_of(s) == rank_of(from);
    if (man == ROOK && in_line) return true;
    if (man == BISHOP && !in_line) return true;
  }
  return false;
}

// Marks by square, with different owners: pin is entered on the first man met, xray and battery on
// the man behind him.
struct ReferenceMarks {
  int16_t pin[64];
  int16_t xray[64];
  uint16_t battery[64];
};

// Enters the mark for a slider of the given colour and kind that meets blocker first and the man
// on s next. An enemy blocker with an own man behind leaves no mark.
void reference_mark_relation(int colour, int kind, int blocker, int s, ReferenceMarks& marks) {
  const int behind = piece_board[s];
  const bool behind_is_own = color_board[s] == colour;
  const bool blocker_is_own = color_board[blocker] == colour;
  if (!behind_is_own && !blocker_is_own) {
    // A dearer man behind leaves his kind code, and the highest code wins. Otherwise square and
    // slider are packed into one number: s = 20 gives 20 * 256 + kind = 5120 + kind. From s = 1
    // upward that exceeds every kind code, so later marks cannot replace it.
    if (kind < behind) {
      if (marks.pin[blocker] < behind) marks.pin[blocker] = static_cast<int16_t>(behind);
    } else if (behind > marks.pin[blocker]) {
      marks.pin[blocker] = static_cast<int16_t>(s * 256 + kind);
    }
  } else if (!behind_is_own && blocker_is_own) {
    // Of several sliders aiming at s through own pieces, the one with the highest kind code is
    // kept.
    if (behind > kind && piece_board[blocker] != PAWN && marks.xray[s] < kind)
      marks.xray[s] = static_cast<int16_t>(kind);
  } else if (behind_is_own && blocker_is_own) {
    const int front = piece_board[blocker];
    const bool battery = (front == QUEEN && (kind == ROOK || kind == BISHOP)) ||
                         (front == ROOK && (kind == ROOK || kind == QUEEN)) || (front == BISHOP && kind == QUEEN);
    // The bit is that of the slider in the rear, yet it is entered on the square of the man in
    // front of it in the ray's far direction, s, not on the blocker.
    if (battery) reference_add(marks.battery[s], attack_kind_bit[kind]);
  }
}

// The squares the man on `from` attacks, entered on map; sliders also mark.
Bitboard reference_map_man(int colour, int from, uint16_t* map, ReferenceMarks& marks) {
  const int kind = piece_board[from];
  const uint16_t bit = attack_kind_bit[kind];
  const uint8_t* empty_row = next_square_empty[kind][from];
  const uint8_t* blocked_row = next_square_blocked[kind][from];
  Bitboard reach = 0;
  // Jumpers follow blocked_row whatever stands on a square, so each target is entered once, own
  // men included. The chain leads back to from, which serves as start index and end mark alike.
  if (kind == KNIGHT || kind == KING) {
    for (int s = blocked_row[from]; s != from; s = blocked_row[s]) {
      reference_add(map[s], bit);
      reach |= square_bit(s);
    }
    return reach;
  }
  // For sliders empty_row gives the next square along the ray and blocked_row the first square of
  // the next ray. When no ray is left both lead back to from.
  int s = empty_row[from];
  while (s != from) {
    reference_add(map[s], bit);
    reach |= square_bit(s);
    if (color_board[s] == NO_COLOR) {
      s = empty_row[s];
      continue;
    }
    const int along = empty_row[s];
    // When both rows agree, s is the last square of its ray and nothing can stand behind it.
    if (reference_ends_slider_ray(colour, kind, from, s) || along == blocked_row[s]) {
      s = blocked_row[s];
      continue;
    }
    // From here the walk only looks for a second man. The squares passed go neither into map nor
    // into reach, since the blocker shields them.
    const int blocker = s;
    s = along;
    for (;;) {
      if (color_board[s] != NO_COLOR) {
        reference_mark_relation(colour, kind, blocker, s, marks);
        s = blocked_row[s];
        break;
      }
      const int next = empty_row[s];
      // This must be read before s moves on, as both rows are indexed by the current square. After
      // the break s already stands on the first square of the next ray, or on from.
      const bool last_of_ray = next == blocked_row[s];
      s = next;
      if (last_of_ray) break;
    }
  }
  return reach;
}

// The mobility counts of the walk over the ray tables.
struct ReferenceMobility {
  int visited, safe, defended;
};

// Reads attack_map, so map_all_attacks must have run for the position on the board.
ReferenceMobility reference_mobility(int square, int lowest_safe_kind) {
  const int kind = piece_board[square];
  const int own = color_board[square], enemy = own ^ 1;
  // The man being counted is himself among the own attackers of target. Alone against nobody he
  // has 1 > 0 and the square is safe; one enemy piece attacking it makes 1 > 1, and he needs a
  // second supporter.
  const auto is_safe_square = [&](int target) {
    return pawn_attacks[enemy][target] == 0 &&
           pawn_attacks[own][target] + attack_count(attack_map[own][target]) > attack_count(attack_map[enemy][target]);
  };
  const uint8_t* empty_next = next_square_empty[kind][square];
  const uint8_t* blocked_next = next_square_blocked[kind][square];
  ReferenceMobility counts{0, 0, 0};
  for (int target = empty_next[square]; target != square;) {
    ++counts.visited;
    if (color_board[target] == NO_COLOR) {
      if (is_safe_square(target)) ++counts.safe;
      target = empty_next[target];
    } else {
      // Own men count as defended only. An enemy man of at least lowest_safe_kind is safe to take
      // however well he is guarded; a lesser one must pass the same test as an empty square.
      if (color_board[target] == own)
        ++counts.defended;
      else if (piece_board[target] >= lowest_safe_kind || is_safe_square(target))
        ++counts.safe;
      target = blocked_next[target];
    }
  }
  return counts;
}

// The piece captures of the capture generator (pawns, castling and e.p. are
// generated after them by the same code either way): the walk over every
// square of each ray. Scores are left out: both paths score with the same
// function.
std::vector<std::pair<int, int>> reference_piece_captures(int side) {
  std::vector<std::pair<int, int>> captures;
  // The lists are read from the last entry down to entry 0, so the king's captures come last. The
  // test compares order as well as content.
  for (int index = piece_count[side]; index >= 0; index--) {
    const int from = piece_list[side][index];
    const int type = piece_board[from];
    const uint8_t* empty_row = next_square_empty[type][from];
    const uint8_t* blocked_row = next_square_blocked[type][from];
    for (int u = empty_row[from]; u != from;) {
      if (color_board[u] == NO_COLOR) {
        u = empty_row[u];
        continue;
      }
      if (color_board[u] == (side ^ 1)) captures.emplace_back(from, u);
      u = blocked_row[u];
    }
  }
  return captures;
}

// --- random positions ---

// A legal-looking random placement: both kings apart, up to six pieces and
// eight pawns a side (pawns off the first and last ranks), either side to move.
std::string random_placement(std::mt19937& rng) {
  char board[64];
  std::memset(board, 0, sizeof board);
  // Draws until it hits an empty square, so the range must hold one. The tightest case is the
  // pawns': 48 squares from 8 to 55 against at most 2 kings, 12 pieces and 16 pawns, 30 men in
  // all.
  const auto free_square = [&](int low, int high) {
    for (;;) {
      const int s = std::uniform_int_distribution<int>(low, high)(rng);
      if (!board[s]) return s;
    }
  };
  const int white_king = free_square(0, 63);
  board[white_king] = 'K';
  int black_king;
  do black_king = free_square(0, 63);
  while (distance[white_king][black_king] < 2);
  board[black_king] = 'k';
  const char pieces[] = "NBRQ";
  for (int colour = 0; colour < 2; ++colour) {
    const int piece_count_wanted = std::uniform_int_distribution<int>(0, 6)(rng);
    for (int i = 0; i < piece_count_wanted; ++i) {
      const char man = pieces[std::uniform_int_distribution<int>(0, 3)(rng)];
      // Adding 32 turns an ASCII capital into its small letter, 78 'N' into 110 'n', which is how
      // FEN writes black men.
      board[free_square(0, 63)] = colour == 0 ? man : static_cast<char>(man + 32);
    }
    const int pawns_wanted = std::uniform_int_distribution<int>(0, 8)(rng);
    for (int i = 0; i < pawns_wanted; ++i) board[free_square(8, 55)] = colour == 0 ? 'P' : 'p';
  }
  std::string fen;
  // FEN starts with the eighth rank, squares 56 to 63. A run of empty squares is written as one
  // digit before the next man or at the end of the rank, so an empty rank becomes "8".
  for (int rank = 7; rank >= 0; --rank) {
    int gap = 0;
    for (int file = 0; file < 8; ++file) {
      const char man = board[rank * 8 + file];
      if (!man) {
        ++gap;
        continue;
      }
      if (gap) fen += static_cast<char>('0' + gap);
      gap = 0;
      fen += man;
    }
    if (gap) fen += static_cast<char>('0' + gap);
    if (rank) fen += '/';
  }
  return fen + (rng() & 1 ? " w" : " b") + " - - 0 1";
}

// Calls check on about `count` random positions: random placements, and the
// positions met along random games from the initial position (with makes
// and unmakes in between, so that the incremental state is exercised).
template <typename Check>
void for_random_positions(int count, Check check) {
  // The fixed seed makes a failing position come up again on the next run.
  std::mt19937 rng(19);
  int checked = 0;
  while (checked < count) {
    const std::string fen = random_placement(rng);
    // Placements the FEN reader refuses are drawn anew and do not count.
    if (!set_position_from_fen(fen.c_str())) continue;
    SCOPED_TRACE(fen);
    check();
    ++checked;
  }
  // A count of 4000 adds 100 games of at most 80 moves, a count of 400 adds 10. A game ends early
  // when no legal move is left or the record is full.
  for (int game = 0; game < count / 40; ++game) {
    new_game();
    for (int move = 0; move < 80 && game_record_has_room(); ++move) {
      generate_legal_moves(side_to_move);
      const int first = ply_first_move[ply], end = ply_first_move[ply + 1];
      if (first == end) break;
      const MoveEntry chosen = move_stack[first + static_cast<int>(rng() % (end - first))];
      make_move(side_to_move, chosen);
      // make_move does not pass the turn, so it is done here before check reads side_to_move.
      side_to_move ^= 1;
      SCOPED_TRACE("game " + std::to_string(game) + " move " + std::to_string(move));
      check();
    }
  }
}

TEST(Bitboards, OccupancyAndKindSetsFollowTheBoardsThroughMakeAndUnmake) {
  for_random_positions(400, [] {
    for (int colour = 0; colour < 3; ++colour) {
      Bitboard expected = 0;
      for (int s = 0; s < 64; ++s)
        if (color_board[s] == colour) expected |= square_bit(s);
      ASSERT_EQ(occupancy[colour], expected) << "colour " << colour;
    }
    // Starts at NO_PIECE, so the set of empty squares must be kept up to date like those of the
    // men.
    for (int kind = NO_PIECE; kind <= KING; ++kind) {
      Bitboard expected = 0;
      for (int s = 0; s < 64; ++s)
        if (piece_board[s] == kind) expected |= square_bit(s);
      ASSERT_EQ(kind_squares[kind], expected) << "kind " << kind;
    }
  });
}

TEST(Bitboards, RayMasksAndBitCountAgreeWithTheRayTables) {
  for (int square = 0; square < 64; ++square) {
    // on an empty board a queen reaches exactly what her ray tables chain
    Bitboard walked = 0;
    // The chain starts at the entry indexed by the square itself and is complete when it returns
    // there.
    for (int s = next_square_empty[QUEEN][square][square]; s != square; s = next_square_empty[QUEEN][square][s])
      walked |= square_bit(s);
    EXPECT_EQ(slider_reach(QUEEN, square, 0), walked) << square;
    EXPECT_EQ(count_squares(walked), __builtin_popcountll(walked)) << square;
    Bitboard jumps = 0;
    for (int s = next_square_blocked[KNIGHT][square][square]; s != square; s = next_square_blocked[KNIGHT][square][s])
      jumps |= square_bit(s);
    EXPECT_EQ(knight_reach[square], jumps) << square;
    EXPECT_EQ(line_reach[square] | diagonal_reach[square], walked) << square;
    EXPECT_EQ(line_reach[square], slider_reach(ROOK, square, 0)) << square;
  }
  // The two extremes, a full and an empty board, which no reach above produces.
  EXPECT_EQ(count_squares(~Bitboard{0}), 64);
  EXPECT_EQ(count_squares(0), 0);
}

TEST(Bitboards, AttackMapsAndMarksEqualTheRayWalk) {
  for_random_positions(4000, [] {
    const int side = side_to_move;
    map_all_attacks(side);
    uint16_t map[2][64] = {};
    ReferenceMarks marks{};
    Bitboard reach[64] = {};
    // the driver's order: kings of side and other, then pieces of side and other
    for (const int colour : {side, side ^ 1}) reference_map_man(colour, piece_list[colour][0], map[colour], marks);
    // The order matters for pin: if a kind code is entered first, a packed mark whose man behind
    // has no higher code is dropped, but entered first the packed mark stays.
    for (const int colour : {side, side ^ 1})
      for (int i = 1; i <= piece_count[colour]; ++i) {
        const int from = piece_list[colour][i];
        reach[from] = reference_map_man(colour, from, map[colour], marks);
      }
    // Compares whole words, so the number of attackers and their kind bits must both match.
    ASSERT_EQ(std::memcmp(map, attack_map, sizeof map), 0);
    for (int colour = 0; colour < 2; ++colour) {
      // The attacked sets are rebuilt from the nonzero words. Pawn attacks are gathered apart, as
      // attack_map holds those of pieces and kings only.
      Bitboard attacked = 0, pawn_attacked = 0;
      for (int s = 0; s < 64; ++s) {
        if (map[colour][s] != 0) attacked |= square_bit(s);
        if (pawn_attacks[colour][s] != 0) pawn_attacked |= square_bit(s);
      }
      ASSERT_EQ(attacked_squares[colour], attacked) << "colour " << colour;
      ASSERT_EQ(pawn_reach(colour), pawn_attacked) << "colour " << colour;
    }
    for (int s = 0; s < 64; ++s) {
      // The reference enters marks on occupied squares only, so the engine's values on empty
      // squares are not compared.
      if (piece_board[s] == NO_PIECE) continue;
      ASSERT_EQ(pin_info[s], marks.pin[s]) << s;
      ASSERT_EQ(xray_info[s], marks.xray[s]) << s;
      ASSERT_EQ(battery_info[s], marks.battery[s]) << s;
      if (piece_board[s] != PAWN && piece_board[s] != KING) {
        ASSERT_EQ(piece_reach[s], reach[s]) << s;
      }
    }
  });
}

TEST(Bitboards, MobilityCountsEqualTheRayWalk) {
  for_random_positions(4000, [] {
    map_all_attacks(side_to_move);
    for (int colour = 0; colour < 2; ++colour)
      for (int i = 1; i <= piece_count[colour]; ++i) {
        const int square = piece_list[colour][i];
        // Moving the threshold changes which enemy men count as safe without the guard test, so
        // each man is counted under three rules.
        for (const int lowest_safe_kind : {KNIGHT, ROOK, QUEEN}) {
          const ReferenceMobility expected = reference_mobility(square, lowest_safe_kind);
          // The call returns the squares visited and leaves the other two counts in the arrays, to
          // be read before the next threshold overwrites them. What the walk calls defended is
          // found in free_mobility.
          ASSERT_EQ(mobility_walk(square, lowest_safe_kind), expected.visited) << square;
          ASSERT_EQ(safe_mobility[square], expected.safe) << square;
          ASSERT_EQ(free_mobility[square], expected.defended) << square;
        }
      }
  });
}

}  // namespace

namespace {

// Both sides are generated for each position, whoever is to move. Comparing the vectors whole
// makes a changed order fail as well as a missing or extra capture.
TEST(Bitboards, CaptureGeneratorListsThePieceCapturesOfTheRayWalkInItsOrder) {
  for_random_positions(4000, [] {
    for (int side = 0; side < 2; ++side) {
      const std::vector<std::pair<int, int>> expected = reference_piece_captures(side);
      generate_captures(side);
      std::vector<std::pair<int, int>> listed;
      for (int i = ply_first_move[ply]; i < ply_first_move[ply + 1]; ++i) {
        const MoveEntry& entry = move_stack[i];
        // Dropping pawns removes their captures, en passant and promotions; the capture flag
        // removes castling, whose mover is a king.
        if (piece_board[entry.from] != PAWN && (entry.flags & FLAG_CAPTURE)) listed.emplace_back(entry.from, entry.to);
      }
      ASSERT_EQ(listed, expected) << "side " << side;
    }
  });
}

}  // namespace
