// The root search and the end of a think: mates, stalemate, repetition,
// the principal variation, the single legal move, resignation and draw offers.
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/game.h"
#include "search/root.h"
#include "search/time_control.h"
#include "search_test_fixture.h"

namespace search_test {
namespace {

using Root = SearchTest;

// The mated side stands at ply 2, one half-move below the root, hence MATE_SCORE - 2.
TEST_F(Root, AMateInOneIsPlayedAndEndsTheGameWithoutAPonderMove) {
  set_up("k7/7Q/1K6/8/8/8/8/8 w - - 0 1");
  // A leftover value that the think has to clear: after mate there is no reply to ponder on.
  ponder_move = 123;
  think(WHITE, THINK_PLAY);
  EXPECT_EQ(root_move->score, MATE_SCORE - 2);
  EXPECT_EQ(game_ply, 1);
  EXPECT_TRUE(in_check(BLACK));
  EXPECT_EQ(game_over, 1);
  EXPECT_EQ(ponder_move, 0);
  EXPECT_EQ(side_to_move, BLACK);
  EXPECT_EQ(iteration_depth, 0);
  // An empty list has equal bounds. Together with the check tested above this proves mate and not
  // stalemate.
  ply = 1;
  generate_legal_moves(BLACK);
  EXPECT_EQ(ply_first_move[2], ply_first_move[1]) << "black is mated";
}

// Three half-moves put the mated side at ply 4, hence MATE_SCORE - 4. The variation starts at
// pv[1], so the mating move is pv[3].
TEST_F(Root, AMateInTwoIsFound) {
  set_up("r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10");
  EXPECT_EQ(analyse(4), MATE_SCORE - 4);
  EXPECT_EQ(pv[1], word("d5f6"));
  EXPECT_EQ(pv[2], word("g7f6"));
  EXPECT_EQ(pv[3], word("c4f7"));
}

TEST_F(Root, AMatedEngineMakesNoMoveAndAnnouncesNoResult) {
  set_up("k7/1Q6/1K6/8/8/8/8/8 b - - 0 1");
  // The result line goes to standard output, so the capture has to start before the think. Here
  // the draw text must be absent; the stalemate test expects it.
  testing::internal::CaptureStdout();
  think(BLACK, THINK_PLAY);
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("1/2-1/2"), std::string::npos);
  EXPECT_EQ(game_ply, 0);
  EXPECT_EQ(game_over, 1);
  EXPECT_EQ(side_to_move, BLACK);
}

TEST_F(Root, AStalematedEngineAnnouncesTheDrawAndMakesNoMove) {
  set_up("k7/8/1Q6/8/8/8/8/7K b - - 0 1");
  testing::internal::CaptureStdout();
  think(BLACK, THINK_PLAY);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("1/2-1/2 {Stalemate}\n"), std::string::npos);
  EXPECT_EQ(game_ply, 0);
  EXPECT_EQ(game_over, 1);
  // The draw mark is set on the root entry although no move was made.
  EXPECT_NE(root_move->flags & ROOT_DRAW, 0u);
  EXPECT_EQ(side_to_move, BLACK);
}

TEST_F(Root, ADrawingThirdRepetitionIsMarkedPlayedAndEndsTheGame) {
  // White is a queen down; going back to a1 repeats the position a third time.
  set_up("6q1/8/8/8/8/8/8/K6k w - - 0 1");
  // The position that counts has the king on a1, the queen on f8 and Black to move. It arose after
  // half-moves 3 and 7; ten are played here, so b1a1 as the eleventh brings it about for the third
  // time.
  ASSERT_TRUE(play_moves("a1b1 g8f8 b1a1 f8g8 a1b1 g8f8 b1a1 f8g8 a1b1 g8f8"));
  think(WHITE, THINK_PLAY);
  EXPECT_EQ(game_record[game_ply].move, word("b1a1"));
  EXPECT_NE(root_move->flags & ROOT_DRAW, 0u);
  EXPECT_EQ(root_move->score, 0);
  EXPECT_EQ(game_over, 1);
  EXPECT_EQ(side_to_move, BLACK) << "the move was made: black is to move";
}

TEST_F(Root, TheAnalysisLeavesALegalPrincipalVariationAndTheBoardUnchanged) {
  set_up("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7");
  const uint32_t key = hash_lo;
  analyse(5);
  // Compared before the variation is played out below, since that changes the key.
  EXPECT_EQ(hash_lo, key);
  EXPECT_EQ(game_ply, 0);
  ASSERT_NE(pv[1], 0);
  int length = 0;
  // The variation ends at a zero word or at the end of the array. Playing each move on the board
  // proves it legal in the position left by the one before.
  for (int p = 1; p < PLY_SLOTS && pv[p]; ++p) {
    const std::string text = {char('a' + (pv[p] >> 6 & 7)), char('1' + (pv[p] >> 9)), char('a' + (pv[p] & 7)),
                              char('1' + (pv[p] >> 3 & 7))};
    ASSERT_TRUE(play_move(text)) << "pv move " << p << " " << text;
    ++length;
  }
  EXPECT_GE(length, 2);
}

// Compares node counts: a think with no practical depth limit must visit just as many nodes as one
// limited to four iterations.
TEST_F(Root, WithASingleLegalMoveTheSearchEndsAfterIterationFour) {
  const char* only_ng1 = "k7/8/8/8/8/7N/6PP/r6K w - - 0 1";
  clock_in_use = 1;
  EngineMode = 2;
  auto nodes_of_think = [&](int8_t deepest) {
    new_game();
    set_up(only_ng1);
    // Both runs need the same empty table and age, or the second would profit from the first and
    // the counts could not be compared.
    clear_tt_tables();
    tt_age = 0;
    // So much time that the clock cannot be what ends the search.
    clock_seconds[WHITE] = clock_seconds[BLACK] = 100000;
    max_iteration_depth = deepest;
    think(WHITE, THINK_PLAY);
    EXPECT_EQ(game_record[1].move, word("h3g1"));
    return node_count;
  };
  const uint64_t stopped_by_the_rule = nodes_of_think(MAX_PLY);
  const uint64_t four_iterations = nodes_of_think(4);
  EXPECT_EQ(stopped_by_the_rule, four_iterations);
  clock_in_use = 0;
  EngineMode = 3;
}

TEST_F(Root, TheSearchStaysWithinTheGameRecordNearItsEnd) {
  set_up("4k3/8/8/3q4/8/3Q4/8/4K3 w - - 0 1");
  // Only nine entries remain, while a depth 8 search with extensions can go deeper than that, so
  // the search has to watch the end of the record.
  game_ply = GAME_RECORD_SIZE - 9;  // a game near the end of its record
  // Keeps a look back for repetitions from reading record entries this test never filled.
  last_irreversible_ply = game_ply;
  analyse(8);
  EXPECT_EQ(game_ply, GAME_RECORD_SIZE - 9);
  EXPECT_NE(pv[1], 0);
}

TEST_F(Root, ANodeWithoutRoomForItsMoveListStaysStatic) {
  set_up("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7");
  prepare_direct_search(8);
  ply = 12;
  // Leaves MAX_MOVES_PER_PLY - 1 entries, one fewer than a full list may need, so this is the
  // first start index that must be refused.
  const int start = MOVE_STACK_SIZE - MAX_MOVES_PER_PLY + 1;
  ply_first_move[12] = static_cast<uint16_t>(start);
  // A known pattern in the rest of the stack; a score other than 3 afterwards shows that a move
  // list was written there.
  for (int i = start; i < MOVE_STACK_SIZE; ++i) move_stack[i] = MoveEntry{1, 2, 3, 4};
  uint8_t exact = 0;
  const int static_score = evaluate(WHITE, 3, -WINDOW_LIMIT, WINDOW_LIMIT, &exact);
  // Searched with the same side, depth and window as the evaluation above, so the two scores must
  // be equal.
  EXPECT_EQ(search(WHITE, 3, -WINDOW_LIMIT, WINDOW_LIMIT, 0), static_score);
  for (int i = start; i < MOVE_STACK_SIZE; ++i) {
    EXPECT_EQ(move_stack[i].score, 3) << "entry " << i << " was written";
    // One failure is enough; the other entries would only repeat it.
    if (move_stack[i].score != 3) break;
  }
  ply = 1;
}

TEST_F(Root, ResignationNeedsAClockADeepSearchAndAClearlyLostPosition) {
  set_up("4k3/8/8/8/8/8/8/3qK3 w - - 0 1");  // white without a queen
  struct Case {
    const char* what;
    int32_t clock;
    int8_t iteration;
    int score;
    int32_t mine, theirs;
    uint8_t fritz;
    bool resigns;
  };
  // Several cases sit on either side of a limit: -800 resigns and -799 does not, iteration 6 does
  // and 5 does not, 41 seconds for the opponent are enough and 40 are not unless he is well ahead,
  // as with 36 against 20.
  const Case cases[] = {
      {"lost, opponent has time", 1, 6, -800, 100, 41, 0, true},
      {"no clock", 0, 6, -900, 100, 100, 0, false},
      {"first five iterations", 1, 5, -900, 100, 100, 0, false},
      {"not lost enough", 1, 9, -799, 100, 100, 0, false},
      {"opponent short of time", 1, 9, -900, 100, 40, 0, false},
      {"opponent short but well ahead on the clock", 1, 9, -900, 20, 36, 0, true},
      {"fritz, own clock above 5 s", 1, 9, -900, 6, 1, 1, true},
      {"fritz, own clock down to 5 s", 1, 9, -900, 5, 100, 1, false},
  };
  for (const Case& c : cases) {
    clock_in_use = c.clock;
    // No think is running, so the iteration that the rule reads is set by hand.
    iteration_depth = c.iteration;
    clock_seconds[WHITE] = c.mine;
    clock_seconds[BLACK] = c.theirs;
    fritz_mode = c.fritz;
    EXPECT_EQ(resignation_due(WHITE, c.score), c.resigns) << c.what;
  }
  // with its queen still on the board the engine waits for iteration 9
  clock_in_use = 1;
  clock_seconds[WHITE] = 100;
  clock_seconds[BLACK] = 100;
  fritz_mode = 0;
  iteration_depth = 8;
  EXPECT_FALSE(resignation_due(BLACK, -900));
  iteration_depth = 9;
  EXPECT_TRUE(resignation_due(BLACK, -900));
  clock_in_use = 0;
}

TEST_F(Root, ADrawIsOfferedInALevelPawnlessEndingOrWhenShortOfTimeInFritzMode) {
  set_up("4k3/8/8/3r4/8/3R4/8/4K3 w - - 0 1");
  struct Case {
    const char* what;
    int score;
    int32_t mine, theirs;
    uint8_t fritz;
    bool offers;
  };
  // The limits again lie between neighbours: 61 seconds against 60 for the opponent, and in fritz
  // mode 9 against 10 for the engine and a score of 30 against 31. Outside fritz mode the score
  // must be exactly 0.
  const Case cases[] = {
      {"opponent has more than a minute", 0, 100, 61, 0, true},
      {"engine has less time", 0, 30, 31, 0, true},
      {"engine has more time, opponent a minute", 0, 100, 60, 0, false},
      {"score not exactly level", 1, 30, 100, 0, false},
      {"fritz, short of time", 30, 9, 100, 1, true},
      {"fritz, enough time", 30, 10, 100, 1, false},
      {"fritz, winning", 31, 9, 100, 1, false},
  };
  for (const Case& c : cases) {
    clock_seconds[WHITE] = c.mine;
    clock_seconds[BLACK] = c.theirs;
    fritz_mode = c.fritz;
    EXPECT_EQ(draw_offer_due(WHITE, c.score), c.offers) << c.what;
  }
  fritz_mode = 0;
  set_up("4k3/8/8/3r4/8/3R4/P7/4K3 w - - 0 1");  // a pawn on the board
  // Well over a minute for the opponent and a level score, so only the pawn can prevent the offer.
  clock_seconds[BLACK] = 1000;
  EXPECT_FALSE(draw_offer_due(WHITE, 0));
}

TEST_F(Root, APromotionStaysOneWithTheRootMarksOnItsEntry) {
  // the marks think adds to a root entry must not hide the promotion (the
  // early-queen penalty would fall on a queen promotion that gives check)
  for (const uint32_t mark : {0u, ROOT_GIVES_CHECK, ROOT_DRAW, ROOT_THREAT, ROOT_MATE_THREAT,
                              ROOT_GIVES_CHECK | ROOT_THREAT}) {
    // The piece stands in the low three bits of the flags and the marks are added by or, so the
    // test for a promotion has to look past them.
    for (const int piece : {KNIGHT, BISHOP, ROOK, QUEEN}) EXPECT_TRUE(is_promotion(FLAG_PROMOTION | piece | mark)) << mark;
    for (const uint32_t other : {FLAG_QUIET, FLAG_CAPTURE, FLAG_EP, FLAG_CASTLE, FLAG_QUIET | FLAG_ADVANCE})
      EXPECT_FALSE(is_promotion(other | mark)) << other << " " << mark;
  }
  // A queen on b8 checks the king on h8 along the open rank, so the analysis puts a real mark on
  // the promotion's entry.
  set_up("7k/1P6/8/8/8/8/8/K7 w - - 0 1");
  analyse(3);
  const MoveEntry* promotion = nullptr;
  // Square 49 is b7 and 57 is b8. The four promotions share these squares, so the piece bits pick
  // out the queen.
  for (int i = ply_first_move[1]; i < ply_first_move[2]; ++i)
    if (move_stack[i].from == 49 && move_stack[i].to == 57 && (move_stack[i].flags & 7) == QUEEN)
      promotion = &move_stack[i];
  // Stops the test before the null pointer is followed.
  ASSERT_NE(promotion, nullptr);
  EXPECT_NE(promotion->flags & ROOT_GIVES_CHECK, 0u);
  EXPECT_TRUE(is_promotion(promotion->flags));
}

}  // namespace
}  // namespace search_test
