// Moves as a person writes them: English short algebraic notation read and
// written, why a text names no move, and the end of a game.
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/notation.h"
#include "board/position.h"
#include "engine/board_text.h"
#include "engine/engine.h"
#include "engine/move_names.h"
#include "search/game.h"

namespace {

void set_up(const std::string& fen) {
  new_game();
  const char* error = nullptr;
  ASSERT_TRUE(set_position_from_fen(fen.c_str(), &error)) << fen << ": " << (error ? error : "");
}

std::string coordinates(const MoveEntry& move) {
  move_to_text(move.from, move.to, move.flags);
  return move_texts.coordinate;
}

std::string name_of(const MoveEntry& move) {
  char name[16];
  engine::english_move_name(move, name, sizeof name);
  return name;
}

class MoveNames : public ::testing::Test {
 protected:
  void TearDown() override { engine::reset(); }
};

const char START[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// knights on b1 and f3 both reach d2; the e-pawn takes on d5; castling both ways
const char TWO_KNIGHTS[] = "r3k2r/pppq1ppp/8/3p4/4P3/5N2/PPP2PPP/RN2K2R w KQkq - 0 1";
// a white pawn on b7 that promotes by a push and by taking the rook on a8
const char PROMOTION[] = "r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1";
// the white knight on e2 is pinned by the rook on e8
const char PINNED[] = "4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1";
// queens on a1 and a5 (one file) and h1 (a5's rank and h1's diagonal meet on d5)
const char THREE_QUEENS[] = "4k3/8/8/Q7/8/8/8/Q3K2Q w - - 0 1";

struct ReadCase {
  const char* fen;
  const char* text;
  engine::MoveMatch match;
  const char* move;  // coordinates of the one move, or ""
};

TEST_F(MoveNames, EnglishTextsNameTheirMoves) {
  using engine::MoveMatch;
  const ReadCase cases[] = {
      {START, "Nf3", MoveMatch::one, "g1f3"},
      {START, "Ng1f3", MoveMatch::one, "g1f3"},
      {START, "Ng1-f3", MoveMatch::one, "g1f3"},
      {START, "e4", MoveMatch::one, "e2e4"},
      {START, "e2-e4", MoveMatch::one, "e2e4"},
      {START, "e4!?", MoveMatch::one, "e2e4"},
      {START, "Nf3+", MoveMatch::one, "g1f3"},  // a wrong check mark is not held against it
      {START, "Nxf3", MoveMatch::none, ""},     // a capture mark on a quiet move
      {START, "Nd4", MoveMatch::none, ""},
      {START, "e5", MoveMatch::none, ""},
      {START, "Sf3", MoveMatch::none, ""},      // the German letter is the original notation's
      {START, "nf3", MoveMatch::none, ""},
      {START, "hello", MoveMatch::none, ""},
      {TWO_KNIGHTS, "exd5", MoveMatch::one, "e4d5"},
      {TWO_KNIGHTS, "ed5", MoveMatch::one, "e4d5"},
      {TWO_KNIGHTS, "Nd2", MoveMatch::ambiguous, ""},
      {TWO_KNIGHTS, "Nbd2", MoveMatch::one, "b1d2"},
      {TWO_KNIGHTS, "Nfd2", MoveMatch::one, "f3d2"},
      {TWO_KNIGHTS, "O-O", MoveMatch::one, "e1g1"},
      {TWO_KNIGHTS, "0-0", MoveMatch::one, "e1g1"},
      {TWO_KNIGHTS, "O-O-O", MoveMatch::none, ""},  // the queen's side is blocked by the knight
      {TWO_KNIGHTS, "Kg1", MoveMatch::none, ""},    // castling is written as castling
      {PROMOTION, "b8=Q", MoveMatch::one, "b7b8q"},
      {PROMOTION, "b8=N", MoveMatch::one, "b7b8n"},
      {PROMOTION, "b8Q", MoveMatch::one, "b7b8q"},
      {PROMOTION, "bxa8=Q+", MoveMatch::one, "b7a8q"},
      {PROMOTION, "b8", MoveMatch::ambiguous, ""},
      {PROMOTION, "Nb8=Q", MoveMatch::none, ""},
      {PINNED, "Nc3", MoveMatch::illegal, ""},
      {PINNED, "Kd2", MoveMatch::one, "e1d2"},
      {THREE_QUEENS, "Qa3", MoveMatch::ambiguous, ""},
      {THREE_QUEENS, "Q1a3", MoveMatch::one, "a1a3"},
      {THREE_QUEENS, "Qd5", MoveMatch::ambiguous, ""},
      {THREE_QUEENS, "Qad5", MoveMatch::one, "a5d5"},
  };
  for (const ReadCase& c : cases) {
    set_up(c.fen);
    const engine::MoveLookup lookup = engine::find_english_move(c.text);
    EXPECT_EQ(lookup.match, c.match) << c.fen << ": " << c.text;
    if (c.match == MoveMatch::one) {
      EXPECT_EQ(coordinates(lookup.moves[0]), c.move) << c.text;
    }
  }
}

// Every legal move's name reads back as that move alone.
TEST_F(MoveNames, EveryNameReadsBackAsItsMove) {
  for (const char* fen : {START, TWO_KNIGHTS, PROMOTION, PINNED, THREE_QUEENS,
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                          "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1"}) {
    set_up(fen);
    // the names of the moves whose text the original notation already reads as one
    for (const char* text : {"e2e4", "a2a3", "e1g1", "e5f6", "b7b8q", "e1d1", "a1b1"}) {
      const engine::MoveLookup any = engine::find_any_move(text);
      if (any.match != engine::MoveMatch::one) continue;
      const std::string name = name_of(any.moves[0]);
      const engine::MoveLookup back = engine::find_english_move(name.c_str());
      ASSERT_EQ(back.match, engine::MoveMatch::one) << fen << ": " << name;
      EXPECT_EQ(coordinates(back.moves[0]), text) << name;
    }
  }
}

TEST_F(MoveNames, NamesAreDisambiguatedAndMarked) {
  struct NameCase {
    const char* fen;
    const char* move;
    const char* name;
  } cases[] = {
      {START, "g1f3", "Nf3"},
      {TWO_KNIGHTS, "b1d2", "Nbd2"},
      {TWO_KNIGHTS, "e4d5", "exd5"},
      {TWO_KNIGHTS, "e1g1", "O-O"},
      {PROMOTION, "b7a8q", "bxa8=Q+"},
      {PROMOTION, "b7b8r", "b8=R+"},
      {THREE_QUEENS, "a1a3", "Q1a3"},
      {THREE_QUEENS, "a5d5", "Qad5"},
      {THREE_QUEENS, "a5a3", "Q5a3"},
      {"6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8#"},
      // both other queens share the rank and the file: the whole from-square
      {"4k3/8/8/8/8/Q1Q5/8/Q3K3 w - - 0 1", "a3b2", "Qa3b2"},
  };
  for (const NameCase& c : cases) {
    set_up(c.fen);
    const engine::MoveLookup lookup = engine::find_any_move(c.move);
    ASSERT_EQ(lookup.match, engine::MoveMatch::one) << c.fen << ": " << c.move;
    EXPECT_EQ(name_of(lookup.moves[0]), c.name) << c.fen;
    char fen[128];
    engine::position_fen(fen, sizeof fen);
    EXPECT_EQ(std::string(fen), c.fen) << "the position is left as it was";
  }
}

TEST_F(MoveNames, AnyFormTellsWhyATextNamesNoMove) {
  set_up(PINNED);
  EXPECT_EQ(engine::find_any_move("e2c3").match, engine::MoveMatch::illegal);  // the pinned knight
  EXPECT_EQ(engine::find_any_move("Sc3").match, engine::MoveMatch::illegal);
  EXPECT_EQ(engine::find_any_move("e1e2").match, engine::MoveMatch::none);     // its own man
  set_up(TWO_KNIGHTS);
  EXPECT_EQ(engine::find_any_move("Sd2").match, engine::MoveMatch::ambiguous);
  EXPECT_EQ(engine::find_any_move("Nd2").match, engine::MoveMatch::ambiguous);
  EXPECT_EQ(engine::find_any_move("ed").match, engine::MoveMatch::one);
  EXPECT_EQ(engine::find_any_move("").match, engine::MoveMatch::none);
}

TEST_F(MoveNames, PlayedEnglishMovesAreTheGamesMoves) {
  engine::new_game();
  EXPECT_EQ(engine::play_english_move("e4").match, engine::MoveMatch::one);
  EXPECT_EQ(engine::play_english_move("e5").match, engine::MoveMatch::one);
  EXPECT_EQ(engine::play_english_move("Nf3").match, engine::MoveMatch::one);
  EXPECT_EQ(engine::play_english_move("Nc3").match, engine::MoveMatch::none);  // black to move: no such knight move
  char fen[128];
  engine::position_fen(fen, sizeof fen);
  EXPECT_EQ(std::string(fen), "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2");
}

TEST_F(MoveNames, TheEndOfTheGame) {
  set_up(START);
  EXPECT_EQ(engine::game_end(side_to_move), engine::GameEnd::none);
  set_up("R5k1/5ppp/8/8/8/8/8/4K3 b - - 0 1");
  EXPECT_EQ(engine::game_end(side_to_move), engine::GameEnd::checkmate);
  set_up("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  EXPECT_EQ(engine::game_end(side_to_move), engine::GameEnd::stalemate);
}

}  // namespace
