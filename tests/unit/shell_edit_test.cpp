// Positions set up directly: the setboard text and the playability check.
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/position.h"
#include "search/game.h"
#include "search/root.h"
#include "search/time_control.h"
#include "shell/commands.h"
#include "shell/edit.h"

namespace {

struct SetboardCase {
  const char* argument;
  int accepted;
  int side;  // when accepted
};

TEST(LoadSetboardPosition, AcceptsPlacementAndSideOnly) {
  const SetboardCase cases[] = {
      {"setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b", 1, BLACK},
      {"setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1, WHITE},
      {"setboard k7/8/8/8/8/8/8/K7%w", 1, WHITE},         // any one separator
      {"setboard k7/8/8/08/8/8/98/K7 b", 1, BLACK},       // '0' and '9' are skipped
      {"setboard 8/8/8/8/8/8/8/8", 0, 0},                 // no side letter
      {"setboard 8/8/8/8/8/8/8/8 ", 0, 0},
      {"setboard k7/8/8/8/8/8/8/K7w", 0, 0},              // the separator is skipped, nothing follows
      {"setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w", 0, 0},  // one square short
      {"setboard 9k/8/8/8/8/8/8/K7 w", 0, 0},             // the 7 after the king overfills rank 8
      {"setboard k7/8/8/8/8/8/8/K7 x", 0, 0},
      {"setboard ", 0, 0},
      {"setboard", 0, 0},
  };
  for (const SetboardCase& c : cases) {
    new_game();
    EXPECT_EQ(load_setboard_position(c.argument), c.accepted) << c.argument;
    if (c.accepted) {
      EXPECT_EQ(side_to_move, c.side) << c.argument;
    }
  }
}

TEST(LoadSetboardPosition, SetsThePositionTheClocksAndNoExpectedMove) {
  new_game();
  const uint32_t start_lo = hash_lo, start_hi = hash_hi;
  ponder_move = 796;
  ASSERT_EQ(load_setboard_position("setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b"), 1);
  EXPECT_EQ(hash_lo, start_lo);
  EXPECT_EQ(hash_hi, start_hi);
  EXPECT_EQ(piece_list[BLACK][0], 60);
  EXPECT_EQ(clock_seconds[WHITE], 9999999);
  EXPECT_EQ(clock_seconds[BLACK], 9999999);
  EXPECT_EQ(moves_to_go[WHITE], 0);
  EXPECT_EQ(moves_per_control, 1);
  EXPECT_EQ(EngineMode, 3);
  EXPECT_EQ(clock_in_use, 1);
  EXPECT_EQ(ponder_move, 0);
}

TEST(LoadSetboardPosition, RefusesABoardTheManListsCannotHold) {
  new_game();
  EXPECT_EQ(load_setboard_position("setboard NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNNNNN w"),
            0);
  // one king among the knights fits, and is refused only for searching
  EXPECT_EQ(load_setboard_position("setboard NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNNNNN/NNNNNNNK w"),
            1);
  EXPECT_FALSE(position_is_playable(WHITE));
}

TEST(PositionIsPlayable, NeedsOneKingEachNoBackRankPawnsGameMaterialAndNoCheckOnTheOtherSide) {
  struct {
    const char* argument;
    bool white, black;  // playable with white, with black to move
  } const cases[] = {
      {"setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", true, true},
      {"setboard 4k3/8/8/8/8/8/8/8 w", false, false},          // no white king
      {"setboard 4k3/8/8/8/8/8/8/3KK3 w", false, false},       // two white kings
      {"setboard 4k2P/8/8/8/8/8/8/4K3 w", false, false},       // pawn on the eighth rank
      {"setboard 4k3/8/8/8/8/8/8/p3K3 w", false, false},       // pawn on the first rank
      {"setboard 4k3/8/8/8/8/8/4Q3/4K3 w", false, true},       // black in check: only black may move
      {"setboard 3k4/8/8/8/8/8/8/3K4 w", true, true},
      {"setboard 3kK3/8/8/8/8/8/8/8 w", false, false},         // kings side by side
      {"setboard QQQQQQQQ/Q7/8/8/8/8/6pp/4K2k w", true, true},   // nine queens: eight promotions
      {"setboard QQQQQQQQ/QQ6/8/8/8/8/6pp/4K2k w", false, false},  // ten queens
      {"setboard 4k3/8/8/8/8/8/PPPPPPPP/RNBQKBNR w", true, true},
      {"setboard 4k3/8/8/8/8/P7/PPPPPPPP/RNBQKBNR w", false, false},  // nine pawns
      {"setboard 4k3/8/8/8/8/N7/PPPPPPPP/RNBQKBNR w", false, false},  // a third knight beside eight pawns
  };
  for (const auto& c : cases) {
    new_game();
    ASSERT_EQ(load_setboard_position(c.argument), 1) << c.argument;
    EXPECT_EQ(position_is_playable(WHITE), c.white) << c.argument;
    EXPECT_EQ(position_is_playable(BLACK), c.black) << c.argument;
  }
}

TEST(ClearImpossibleEpSquare, KeepsOnlyASquareADoubleStepCanHaveLeft) {
  struct {
    const char* fen;  // placement and side; the e.p. square is set by hand
    const char* square;
    bool kept;
  } const cases[] = {
      {"4k3/8/8/8/4P3/8/8/4K3 b", "e3", true},
      {"4k3/8/8/4p3/8/8/8/4K3 w", "e6", true},
      {"4k3/8/8/8/8/8/8/4K3 b", "e3", false},   // no pawn passed it
      {"4k3/8/8/8/4P3/8/8/4K3 w", "e3", false},  // the wrong side to move
      {"4k3/8/8/8/4P3/4N3/8/4K3 b", "e3", false},  // the passed square is taken
      {"4k3/8/8/8/4P3/8/4N3/4K3 b", "e3", false},  // the pawn's start square is taken
      {"4k3/8/8/8/8/8/8/4K3 b", "e5", false},   // not a square a double step passes
  };
  for (const auto& c : cases) {
    new_game();
    ASSERT_EQ(load_setboard_position((std::string("setboard ") + c.fen).c_str()), 1);
    ep_square = static_cast<uint8_t>((c.square[1] - '1') * 8 + (c.square[0] - 'a'));
    const uint8_t before = ep_square;
    clear_impossible_ep_square(side_to_move);
    EXPECT_EQ(ep_square, c.kept ? before : NO_SQUARE) << c.fen << " " << c.square;
  }
}

}  // namespace
