/*
 * Checks that making a move updates the global position correctly and that unmaking it, or taking
 * it back, restores what was there. A Snapshot copies the position's globals before a move and is
 * compared after the undo, both over whole move trees and in single cases. The single cases set up
 * a board, fetch a generated move with find_move, make it and look at the fields it should change.
 * The tests share the engine's globals, so each begins with new_game, and ply and the start of its
 * move list must be set before moves are generated. The last test adds the exact order of the
 * lists, which Snapshot ignores.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/game.h"
#include "search/search.h"

namespace {

// Every field of the position; the lists compared as sets, since a
// make-unmake pair may reorder them.
struct Snapshot {
  // The array sizes must match the engine's row for row, because take copies them as raw memory
  // with the sizes declared here.
  uint8_t pieces[64], colours[64];
  std::vector<int> piece_squares[2], pawn_squares[2];
  // Kept apart because the king is entry 0 of piece_list, which the sorted lists leave out.
  int king[2];
  int16_t total[2], piece_mat[2];
  uint8_t type_count[2][8], files[2][8], rank_sums[2][8], attacks[2][65];
  uint32_t lo, hi, pawn_key;
  uint8_t ep;
  int16_t moved[64], castle_state[2], ply_count, irreversible;

  // side_to_move is not copied; a test that cares about it has to check it separately.
  static Snapshot take() {
    Snapshot s;
    std::memcpy(s.pieces, piece_board, 64);
    std::memcpy(s.colours, color_board, 64);
    for (int c = 0; c < 2; c++) {
      // Entries run from 1 to the count, hence the + 1 at both ends.
      s.piece_squares[c].assign(piece_list[c] + 1, piece_list[c] + 1 + piece_count[c]);
      s.pawn_squares[c].assign(pawn_list[c] + 1, pawn_list[c] + 1 + pawn_count[c]);
      std::sort(s.piece_squares[c].begin(), s.piece_squares[c].end());
      std::sort(s.pawn_squares[c].begin(), s.pawn_squares[c].end());
      s.king[c] = piece_list[c][0];
      s.total[c] = total_material[c];
      s.piece_mat[c] = piece_material[c];
      s.castle_state[c] = castled[c];
    }
    std::memcpy(s.type_count, piece_type_count, sizeof s.type_count);
    std::memcpy(s.files, pawns_on_file, sizeof s.files);
    std::memcpy(s.rank_sums, pawn_rank_sum, sizeof s.rank_sums);
    std::memcpy(s.attacks, pawn_attacks, sizeof s.attacks);
    std::memcpy(s.moved, moved_count, sizeof s.moved);
    s.lo = hash_lo;
    s.hi = hash_hi;
    s.pawn_key = pawn_hash_key;
    s.ep = ep_square;
    s.ply_count = game_ply;
    s.irreversible = last_irreversible_ply;
    return s;
  }

  // The vectors compare by length and content, so a man missing from a list shows up even when the
  // boards agree.
  bool operator==(const Snapshot& o) const {
    for (int c = 0; c < 2; c++)
      if (piece_squares[c] != o.piece_squares[c] || pawn_squares[c] != o.pawn_squares[c] || king[c] != o.king[c] ||
          total[c] != o.total[c] || piece_mat[c] != o.piece_mat[c] || castle_state[c] != o.castle_state[c])
        return false;
    return std::memcmp(pieces, o.pieces, 64) == 0 && std::memcmp(colours, o.colours, 64) == 0 &&
           std::memcmp(type_count, o.type_count, sizeof type_count) == 0 &&
           std::memcmp(files, o.files, sizeof files) == 0 && std::memcmp(rank_sums, o.rank_sums, sizeof rank_sums) == 0 &&
           std::memcmp(attacks, o.attacks, sizeof attacks) == 0 && std::memcmp(moved, o.moved, sizeof moved) == 0 &&
           lo == o.lo && hi == o.hi && pawn_key == o.pawn_key && ep == o.ep && ply_count == o.ply_count &&
           irreversible == o.irreversible;
  }
};

// Counted rather than asserted, so the walk goes on after a mismatch; the test resets it and
// expects 0 at the end.
int failures;

// Walks the tree: after every make the incremental fields must equal a full
// recompute, after every unmake the whole position must be as before.
void walk(int side, int depth) {
  // Generation writes the list from ply_first_move[ply] and leaves its end in the next entry,
  // which is also where the list one ply deeper starts.
  const int first = ply_first_move[ply];
  generate_moves(side);
  const int last = ply_first_move[ply + 1];
  for (int i = first; i < last; i++) {
    const MoveEntry entry = move_stack[i];
    const Snapshot before = Snapshot::take();
    make_move(side, entry);
    if (!position_is_consistent()) failures++;
    // Moves that leave the own king in check are still made, checked and unmade, but their replies
    // are not walked.
    if (depth > 1 && !in_check(side)) {
      // Raising ply puts the replies behind this list on the move stack, so the entries still to
      // be tried stay intact.
      ply++;
      walk(side ^ 1, depth - 1);
      ply--;
    }
    unmake_move(side, entry);
    if (!(Snapshot::take() == before)) failures++;
  }
}

// A helper of its own because ASSERT_TRUE needs a function that returns void.
void set(const char* fen) { ASSERT_TRUE(set_position_from_fen(fen)) << fen; }

// Generates the side's moves afresh at ply 1 and returns a copy of the first one with these
// squares and at least one flag of the mask. The list on the move stack is overwritten each time,
// and side_to_move is not consulted.
MoveEntry find_move(int side, int from, int to, uint32_t flags_mask = ~0u) {
  ply = 1;
  ply_first_move[1] = 0;
  generate_moves(side);
  for (int i = ply_first_move[1]; i < ply_first_move[2]; i++)
    if (move_stack[i].from == from && move_stack[i].to == to && (move_stack[i].flags & flags_mask)) return move_stack[i];
  // Records the failure and hands back an empty entry, since a function with a return value cannot
  // use the fatal assertions.
  ADD_FAILURE() << "move not generated";
  return MoveEntry{};
}

}  // namespace

TEST(MakeUnmake, RestoresEveryFieldOverTheSuiteTrees) {
  new_game();
  std::ifstream in(std::string(VORNAK_DATA_DIR) + "/perft.epd");
  ASSERT_TRUE(in);
  std::string line;
  int positions = 0;
  failures = 0;
  while (std::getline(in, line)) {
    const size_t semicolon = line.find(';');
    // An empty line has no semicolon, so line[0] is read only when there is a character to read.
    if (semicolon == std::string::npos || line[0] == '#') continue;
    ASSERT_TRUE(set_position_from_fen(line.substr(0, semicolon).c_str())) << line;
    ply = 1;
    ply_first_move[1] = 0;
    // Depth 2 covers each move of the position and each reply to the legal ones.
    walk(side_to_move, 2);
    positions++;
  }
  // Without this a data file with no usable lines would pass with 0 failures.
  EXPECT_GT(positions, 100);
  EXPECT_EQ(failures, 0);
}

TEST(MakeUnmake, DoubleStepSetsTheEnPassantSquareEvenWithoutACapturer) {
  new_game();
  // Squares count from a1 = 0 along the ranks, so 12 to 28 is e2 to e4 and the square passed over
  // is 20, e3. No black pawn is near enough to capture there.
  const MoveEntry e4 = find_move(WHITE, 12, 28);
  make_move(WHITE, e4);
  EXPECT_EQ(ep_square, 20);
  const MoveEntry reply = find_move(BLACK, 62, 45);
  make_move(BLACK, reply);
  // The en passant chance lasts one move: the knight's g8 to f6, 62 to 45, clears it.
  EXPECT_EQ(ep_square, NO_SQUARE);
  EXPECT_EQ(last_irreversible_ply, 1);  // the knight move is reversible
}

TEST(MakeUnmake, CastlingMarksMovedSquaresAndKeepsTheKeyExact) {
  new_game();
  set("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  const MoveEntry castling = find_move(WHITE, 4, 6, FLAG_CASTLE);
  // Saved to show that castling, unlike a pawn move, does not restart the count of reversible
  // moves.
  const int16_t irreversible = last_irreversible_ply;
  make_move(WHITE, castling);
  EXPECT_EQ(castled[WHITE], 1);
  // The marks go on the squares the king and rook left, e1 = 4 and h1 = 7, not on g1 and f1 where
  // they arrive.
  EXPECT_EQ(moved_count[4], 1);
  EXPECT_EQ(moved_count[7], 1);
  EXPECT_EQ(piece_board[6], KING);
  EXPECT_EQ(piece_board[5], ROOK);
  EXPECT_EQ(last_irreversible_ply, irreversible);
  EXPECT_TRUE(position_is_consistent());
  unmake_move(WHITE, castling);
  EXPECT_EQ(castled[WHITE], 0);
  EXPECT_EQ(moved_count[4], 0);
  EXPECT_EQ(moved_count[7], 0);
}

TEST(MakeUnmake, PromotionWithCaptureMovesMaterialAndLists) {
  new_game();
  set("1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1");
  const MoveEntry promotion = find_move(WHITE, 48, 57, FLAG_PROMOTION);
  ASSERT_EQ(promotion.flags, 13u);
  make_move(WHITE, promotion);
  EXPECT_EQ(pawn_count[WHITE], 0);
  // The counts leave out the king, so the new queen alone makes 1 and Black's bare king makes 0.
  EXPECT_EQ(piece_count[WHITE], 1);
  EXPECT_EQ(piece_count[BLACK], 0);
  // Only the queen's 990 is left: the pawn's value has gone with the pawn, and a king adds
  // nothing, as Black's 0 shows.
  EXPECT_EQ(total_material[WHITE], 990);
  EXPECT_EQ(total_material[BLACK], 0);
  EXPECT_EQ(piece_material[BLACK], 0);
  EXPECT_EQ(piece_board[57], QUEEN);
  EXPECT_TRUE(position_is_consistent());
}

TEST(MakeUnmake, EnPassantRemovesTheVictimBehindAndLeavesMovedCounts) {
  new_game();
  set("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  const MoveEntry capture = find_move(WHITE, 36, 43, FLAG_EP);
  make_move(WHITE, capture);
  // The pawn goes from e5 = 36 to d6 = 43, but the man taken stands on d5 = 35, one rank behind
  // the target square.
  EXPECT_EQ(piece_board[35], NO_PIECE);
  EXPECT_EQ(color_board[35], NO_COLOR);
  EXPECT_EQ(pawn_count[BLACK], 0);
  EXPECT_EQ(moved_count[36], 0);
  EXPECT_EQ(moved_count[43], 0);
  EXPECT_TRUE(position_is_consistent());
}

TEST(TakeBack, RestoresThePreviousPositionAndTogglesTheSide) {
  new_game();
  const Snapshot start = Snapshot::take();
  const MoveEntry e4 = find_move(WHITE, 12, 28);
  make_move(WHITE, e4);
  // make_move leaves the side to move alone, so it is set by hand; take_back then has to flip it
  // back along with the position.
  side_to_move = BLACK;
  take_back();
  EXPECT_EQ(side_to_move, WHITE);
  EXPECT_TRUE(Snapshot::take() == start);
}

TEST(Bounds, AListNeverPassesTheEndOfTheMoveStack) {
  new_game();
  // Nine queens and friends: well over a hundred moves per list.
  set("QQQQQQQQ/QQQ5/8/8/8/8/8/k6K w - - 0 1");
  ply = MAX_PLY;
  // Leaves room for ten entries at the deepest ply, far fewer than the position has moves.
  ply_first_move[MAX_PLY] = MOVE_STACK_SIZE - 10;
  EXPECT_FALSE(move_stack_has_room());
  generate_moves(WHITE);
  // The list must be cut exactly at the end of the stack: all ten entries used and none written
  // beyond.
  EXPECT_EQ(ply_first_move[MAX_PLY + 1], MOVE_STACK_SIZE);
  ply = 1;
  ply_first_move[1] = 0;
  EXPECT_TRUE(move_stack_has_room());
}

namespace {

// A colour's piece or pawn list in its order (entry 0, the king, left out),
// checked against piece_index_board.
std::vector<int> in_order(const uint8_t* list, int count) {
  // Also checks the way back: piece_index_board must give each listed square its own place in the
  // list, or a later removal would cut out the wrong man.
  std::vector<int> squares(list + 1, list + 1 + count);
  for (int i = 1; i <= count; i++) EXPECT_EQ(piece_index_board[list[i]], i) << "square " << int(list[i]);
  return squares;
}
// The square must be in the list, as erasing at the end iterator is undefined; the same holds for
// moved, which writes through the iterator it finds.
std::vector<int> without(std::vector<int> squares, int square) {
  squares.erase(std::find(squares.begin(), squares.end(), square));
  return squares;
}
std::vector<int> with(std::vector<int> squares, int square) {
  squares.push_back(square);
  return squares;
}
std::vector<int> moved(std::vector<int> squares, int from, int to) {
  *std::find(squares.begin(), squares.end(), from) = to;
  return squares;
}

}  // namespace

// Move order follows the lists: a man taken off is cut out with the order of
// the rest kept, a man put back (the victim on unmake, the pawn of an undone
// promotion) goes to the end, and a man that moves keeps its place.
TEST(MakeUnmake, ListOrderAfterACaptureAPromotionAndAnEnPassantCapture) {
  struct Case {
    const char* what;
    const char* fen;
    int from, to;
    uint32_t flags;
    // Differs from the target square only for en passant, where the pawn taken stands beside the
    // capturer.
    int victim;  // square of the man taken
  };
  const Case cases[] = {
      // the queen (third of four white pieces) takes the bishop between knight and rook
      {"capture", "4k2R/8/2n1b1r1/8/4Q3/8/8/R3K2N w - - 0 1", 28, 44, FLAG_CAPTURE, 44},
      // the b-pawn, between the a- and h-pawns, takes the rook between a6 and h8
      {"promotion", "2r1k2n/1P5P/n7/8/8/8/P7/4K3 w - - 0 1", 49, 58, FLAG_PROMOTION, 58},
      // the e-pawn, between a2 and g6, takes the d-pawn between b4 and h7
      {"en passant", "4k3/7p/6P1/3pP3/1p6/8/P7/4K3 w - d6 0 1", 36, 43, FLAG_EP, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_game();
    set(c.fen);
    const std::vector<int> pieces = in_order(piece_list[WHITE], piece_count[WHITE]);
    const std::vector<int> pawns = in_order(pawn_list[WHITE], pawn_count[WHITE]);
    const std::vector<int> their_pieces = in_order(piece_list[BLACK], piece_count[BLACK]);
    const std::vector<int> their_pawns = in_order(pawn_list[BLACK], pawn_count[BLACK]);
    const bool pawn_victim = piece_board[c.victim] == PAWN;
    // A last man cut out and put back at the end would leave the order as it was, and the test
    // could not tell the two rules apart. The search therefore stops one short of the end, and
    // reaching that point means failure.
    ASSERT_NE(std::find(pawn_victim ? their_pawns.begin() : their_pieces.begin(),
                        pawn_victim ? their_pawns.end() - 1 : their_pieces.end() - 1, c.victim),
              pawn_victim ? their_pawns.end() - 1 : their_pieces.end() - 1)
        << "the victim must not be last in its list";
    const MoveEntry m = find_move(WHITE, c.from, c.to, c.flags);
    const bool promotion = is_promotion(m.flags);
    // Read before the move is made, because afterwards the from square is empty.
    const bool pawn_move = piece_board[c.from] == PAWN;

    make_move(WHITE, m);
    // A promoted man joins the end of the piece list, a moving piece has its square replaced in
    // place, and a pawn move leaves the pieces alone.
    EXPECT_EQ(in_order(piece_list[WHITE], piece_count[WHITE]),
              promotion ? with(pieces, c.to) : pawn_move ? pieces : moved(pieces, c.from, c.to));
    // With pawns listed as a2, b7, h7, the promotion on c8 leaves a2, h7.
    EXPECT_EQ(in_order(pawn_list[WHITE], pawn_count[WHITE]),
              promotion ? without(pawns, c.from) : pawn_move ? moved(pawns, c.from, c.to) : pawns);
    EXPECT_EQ(in_order(piece_list[BLACK], piece_count[BLACK]),
              pawn_victim ? their_pieces : without(their_pieces, c.victim));
    EXPECT_EQ(in_order(pawn_list[BLACK], pawn_count[BLACK]),
              pawn_victim ? without(their_pawns, c.victim) : their_pawns);

    unmake_move(WHITE, m);
    EXPECT_EQ(in_order(piece_list[WHITE], piece_count[WHITE]), pieces);
    // The undone promotion puts the pawn at the end: a2, h7 becomes a2, h7, b7. The piece list
    // above returns to its old order, since the queen removed was its last entry.
    EXPECT_EQ(in_order(pawn_list[WHITE], pawn_count[WHITE]), promotion ? with(without(pawns, c.from), c.from) : pawns);
    EXPECT_EQ(in_order(piece_list[BLACK], piece_count[BLACK]),
              pawn_victim ? their_pieces : with(without(their_pieces, c.victim), c.victim));
    // The victim comes back behind his fellows, so for him too the order after unmaking differs
    // from the order before the move.
    EXPECT_EQ(in_order(pawn_list[BLACK], pawn_count[BLACK]),
              pawn_victim ? with(without(their_pawns, c.victim), c.victim) : their_pawns);
  }
}
