// Move text: the four written forms, matching typed moves, move words, the move line.
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "search/game.h"
#include "shell/edit.h"
#include "shell/move_text.h"

namespace {

// Squares count from a1 = 0, one per file and eight per rank: "g1" gives 6 and "e4" gives 3 * 8 +
// 4 = 28. Only the first two characters are read, so a pointer into the middle of "e2e4" works
// too.
int square(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// A FEN, or a setboard argument for positions the FEN reader refuses.
void set_up(const char* fen) {
  // Each case starts from an empty record, because the matching tests expect game_ply to be 0 or 1
  // afterwards.
  new_game();
  // rfind with position 0 can match only at the start, so this is a prefix test. The loader gets
  // the whole line, keyword included.
  if (std::string(fen).rfind("setboard", 0) == 0) {
    ASSERT_EQ(load_setboard_position(fen), 1) << fen;
    return;
  }
  const char* error = nullptr;
  // ASSERT_TRUE needs a void function and returns from set_up only, so the calling test still runs
  // on. The error may stay null, and a null char pointer must not be streamed.
  ASSERT_TRUE(set_position_from_fen(fen, &error)) << fen << ": " << (error ? error : "");
}

const char START[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// One move and the four texts expected for it. An empty string means that the form stays empty, as
// with_file does for pawn moves.
struct TextCase {
  const char* fen;
  const char* from;
  const char* to;
  uint32_t flags;
  const char* coordinate;
  const char* brief;
  const char* with_rank;
  const char* with_file;
};

class MoveToText : public ::testing::TestWithParam<TextCase> {};

TEST_P(MoveToText, FillsAllFourForms) {
  const TextCase& c = GetParam();
  set_up(c.fen);
  // The result goes to the global move_texts. The move is neither made nor checked: e8c8 is
  // written with white to move, and e7e8 with a king standing on e8.
  move_to_text(square(c.from), square(c.to), c.flags);
  EXPECT_STREQ(move_texts.coordinate, c.coordinate);
  EXPECT_STREQ(move_texts.brief, c.brief);
  EXPECT_STREQ(move_texts.with_rank, c.with_rank);
  EXPECT_STREQ(move_texts.with_file, c.with_file);
}

const char PROMOTION[] = "3rk3/4P3/8/8/8/8/8/4K3 w - -";
const char CASTLING[] = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";

// A piece move takes its origin rank in with_rank and its origin file in with_file (S1f3, Sgf3). A
// pawn capture names just the two files in brief and adds the target rank in with_rank (de, de5).
// Flags 13, 10 and 12 give the letters q, n and r, and 0x100 beside 12 changes nothing. Equal
// squares, as in d1d1, empty all four forms.
INSTANTIATE_TEST_SUITE_P(
    MoveText, MoveToText,
    ::testing::Values(TextCase{START, "g1", "f3", FLAG_QUIET, "g1f3", "Sf3", "S1f3", "Sgf3"},
                      TextCase{START, "e2", "e4", FLAG_QUIET, "e2e4", "e4", "e4", ""},
                      TextCase{"4k3/8/8/4p3/3P4/8/8/4K3 w - -", "d4", "e5", FLAG_CAPTURE, "d4e5", "de", "de5", ""},
                      TextCase{PROMOTION, "e7", "e8", 13, "e7e8q", "e8q", "e8q", ""},
                      TextCase{PROMOTION, "e7", "d8", 10, "e7d8n", "edn", "ed8n", ""},
                      // after the move is made: the promotion bit alone, beside a root mark
                      TextCase{PROMOTION, "e6", "e8", 0x100 | 12, "e6e8r", "e8r", "e8r", ""},
                      TextCase{CASTLING, "e1", "g1", FLAG_CASTLE, "e1g1", "O-O", "0-0", "o-o"},
                      TextCase{CASTLING, "e8", "c8", FLAG_CASTLE, "e8c8", "O-O-O", "0-0-0", "o-o-o"},
                      TextCase{CASTLING, "a1", "d1", FLAG_QUIET, "a1d1", "Td1", "T1d1", "Tad1"},
                      TextCase{START, "d1", "d1", 0, "", "", "", ""}));

struct MatchCase {
  const char* fen;
  const char* text;
  // Four characters even for a promotion, since the move word compared with it holds squares only.
  const char* made;  // coordinates of the move made, nullptr when refused
};

class MatchUserMove : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchUserMove, MakesExactlyTheNamedLegalMove) {
  const MatchCase& c = GetParam();
  set_up(c.fen);
  // Kept from before the call, so that a refused text can be shown to leave the position's key
  // unchanged.
  const uint32_t key = hash_lo;
  const int side = side_to_move;
  const int accepted = match_user_move(c.text);
  EXPECT_EQ(side_to_move, side);  // the command loop flips it
  if (c.made == nullptr) {
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(game_ply, 0);
    EXPECT_EQ(hash_lo, key);
  } else {
    ASSERT_EQ(accepted, 1);
    ASSERT_EQ(game_ply, 1);
    // The first move is stored at index 1, as game_ply has already been raised. For e2e4 the word
    // is 12 * 64 + 28 = 796.
    EXPECT_EQ(game_record[1].move, move_word(square(c.made), square(c.made + 2)));
    EXPECT_EQ(color_board[square(c.made + 2)], side);
  }
}

// Knights on b1 and f3 both reach the empty d2, so Sd2 is ambiguous and refused until a file or
// rank settles it.
const char KNIGHTS[] = "rnbqkbnr/pppppppp/8/8/8/5N2/PPP1PPPP/RNBQKB1R w KQkq -";
// Unlike PROMOTION, e8 is empty here, so the pawn can really advance.
const char PAWN_ON_E7[] = "k7/4P3/8/8/8/8/8/4K3 w - -";
const char PAWN_CAPTURE[] = "4k3/8/8/4p3/3P4/8/8/4K3 w - -";

// The whole text must fit one form exactly: a trailing space, a lower-case piece letter or a
// missing promotion letter is refused. The last three positions lack a black king, leave black in
// check with white to move, or have a pawn on h1.
INSTANTIATE_TEST_SUITE_P(
    MoveText, MatchUserMove,
    ::testing::Values(MatchCase{START, "e2e4", "e2e4"}, MatchCase{START, "e4", "e2e4"}, MatchCase{START, "Be4", nullptr},
                      MatchCase{START, "Sf3", "g1f3"}, MatchCase{START, "S1f3", "g1f3"},
                      MatchCase{START, "Sgf3", "g1f3"}, MatchCase{START, "g1f3", "g1f3"},
                      MatchCase{START, "Nf3", nullptr}, MatchCase{START, "sf3", nullptr},
                      MatchCase{START, "", nullptr}, MatchCase{START, "e2e4 ", nullptr},
                      MatchCase{KNIGHTS, "Sd2", nullptr}, MatchCase{KNIGHTS, "Sbd2", "b1d2"},
                      MatchCase{KNIGHTS, "S1d2", "b1d2"}, MatchCase{KNIGHTS, "S3d2", "f3d2"},
                      MatchCase{CASTLING, "e1g1", "e1g1"}, MatchCase{CASTLING, "O-O", "e1g1"},
                      MatchCase{CASTLING, "0-0", "e1g1"}, MatchCase{CASTLING, "o-o", "e1g1"},
                      MatchCase{CASTLING, "O-O-O", "e1c1"}, MatchCase{CASTLING, "Ke1g1", nullptr},
                      MatchCase{"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "o-o-o", "e8c8"},
                      MatchCase{PAWN_ON_E7, "e7e8q", "e7e8"}, MatchCase{PAWN_ON_E7, "e8q", "e7e8"},
                      MatchCase{PAWN_ON_E7, "e8n", "e7e8"}, MatchCase{PAWN_ON_E7, "e8", nullptr},
                      MatchCase{PAWN_ON_E7, "e7e8", nullptr}, MatchCase{PAWN_CAPTURE, "d4e5", "d4e5"},
                      MatchCase{PAWN_CAPTURE, "de", "d4e5"}, MatchCase{PAWN_CAPTURE, "de5", "d4e5"},
                      // a pinned knight, and a king stepping into check
                      MatchCase{"4k3/4r3/8/8/8/8/4N3/4K3 w - -", "Sc3", nullptr},
                      MatchCase{"4k3/4r3/8/8/8/8/8/3K4 w - -", "Ke2", nullptr},
                      // positions that cannot be played refuse every move
                      MatchCase{"setboard 8/8/8/8/8/8/4P3/4K3 w", "e2e4", nullptr},
                      MatchCase{"setboard 4k3/8/8/8/8/8/4Q3/4K3 w", "Qe7", nullptr},
                      MatchCase{"setboard 4k3/8/8/8/8/8/4P3/4K2P w", "e2e4", nullptr}));

// The letter still decides the piece, as the queen on d8 shows, though the coordinate text left in
// move_texts drops it.
TEST(MatchUserMove, PromotionWithCaptureIsLoggedWithoutItsLetter) {
  set_up("3rk3/4P3/8/8/8/8/8/4K3 w - -");
  ASSERT_EQ(match_user_move("ed8q"), 1);
  EXPECT_STREQ(move_texts.coordinate, "e7d8");
  EXPECT_EQ(piece_board[square("d8")], QUEEN);
}

// No position is consulted, so a1a1 passes as 0 * 64 + 0. Characters after the fourth may be
// ignored, as in e2e4xyz. Castling depends on the side: o-o is 4 * 64 + 6 = 262 for white and 60 *
// 64 + 62 = 3902 for black. Capital O and zeros, which match_user_move takes, give NO_MOVE_WORD
// here.
TEST(ParseMoveWord, GivesUncheckedWords) {
  struct {
    const char* text;
    int side;
    uint16_t word;
  } const cases[] = {
      {"e2e4", WHITE, 796},     {"e7e8q", WHITE, 52 * 64 + 60}, {"e2e4xyz", WHITE, 796},  {"a1a1", WHITE, 0},
      {"o-o", WHITE, 262},      {"o-o-o", WHITE, 258},          {"o-o", BLACK, 3902},     {"o-o-o", BLACK, 3898},
      {"e2e4o", WHITE, 258},    {"e4", WHITE, NO_MOVE_WORD},    {"O-O", WHITE, NO_MOVE_WORD},
      {"0-0", WHITE, NO_MOVE_WORD}, {"i2i4", WHITE, NO_MOVE_WORD}, {"e9e4", WHITE, NO_MOVE_WORD},
      {"", WHITE, NO_MOVE_WORD},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_move_word(c.text, c.side), c.word) << c.text;
}

TEST(AnnounceMove, PrintsTheHalfMoveCountWithTheEnginesMove) {
  set_up(START);
  ASSERT_EQ(match_user_move("e2e4"), 1);
  // match_user_move leaves the side alone, so without this flip black's e7e5 would be tried as a
  // white move.
  side_to_move ^= 1;
  ASSERT_EQ(match_user_move("e7e5"), 1);
  move_to_text(square("e7"), square("e5"), 0);
  ::testing::internal::CaptureStdout();
  // Two half-moves have been made, hence "2." in the line although this is still the first full
  // move.
  announce_move(square("e7"), square("e5"));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "2. ... e7e5\n");
}

}  // namespace
