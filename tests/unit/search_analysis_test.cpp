// Analysis at the root: several lines, a root restricted to chosen moves,
// the mate search, and the reports the interfaces that show more than the
// xboard lines receive.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "search/front_end.h"
#include "search/root.h"
#include "board/makemove.h"
#include "search/tt.h"
#include "search_test_fixture.h"

namespace search_test {
namespace {

// What a front end received, in order.
struct Received {
  // Two fields are reused in the long-think test: there nodes holds the time in milliseconds and
  // depth the negated number of the current move.
  int kind;
  int score;
  int line_number;
  int depth;
  int seldepth;
  uint64_t nodes;
  int hashfull;
  std::vector<uint16_t> line;
};
// File-wide because record gets nothing but the report and must find its destination here. SetUp
// empties it; a test that thinks more than once clears it itself when it needs only the latest
// reports.
std::vector<Received> received;

// Copies a report, moves included, so the tests can read it after the think. The report's line
// starts at index 1 and ends at a zero word, while the copy starts at 0: the report's line[1]
// becomes line[0] here. A null line gives an empty vector.
void record(const ThinkingReport& r) {
  Received got{r.kind, r.score, r.line_number, r.depth, r.seldepth, r.nodes, r.hashfull, {}};
  for (int i = 1; r.line != nullptr && i <= MAX_PLY && r.line[i] != 0; ++i) got.line.push_back(r.line[i]);
  received.push_back(got);
}
void no_result(const ThinkResult&) {}
void no_input() {}

// Squares are rank * 8 + file, and a move word is from * 64 + to. For d1d8 that is 3 * 64 + 59 =
// 251: 251 >> 6 & 7 = 3 gives d, 251 >> 9 = 0 gives 1, 251 & 7 = 3 gives d, 251 >> 3 & 7 = 7 gives
// 8. The from rank is not masked, so the word must carry no promotion piece in bits 12 and up.
std::string text_of(uint16_t w) {
  return {char('a' + (w >> 6 & 7)), char('1' + (w >> 9)), char('a' + (w & 7)), char('1' + (w >> 3 & 7))};
}

// Swaps the global front end for one that records reports, and puts the old one back afterwards,
// since the front end outlives the test.
class Analysis : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    saved_front_end = front_end;
    // Both report callbacks lead to record, so their reports share one list in the order they were
    // sent.
    front_end = FrontEnd{record, no_result, no_input, record};
    received.clear();
    // A request left by an earlier test would restrict this one's root.
    root_request = RootRequest{};
  }
  void TearDown() override {
    front_end = saved_front_end;
    SearchTest::TearDown();
  }

  // Appends to the request without resetting the count, so a second call in one test needs a fresh
  // RootRequest first. The excluded flag holds for the whole list, not for single moves.
  static void choose(std::initializer_list<const char*> moves, bool excluded = false) {
    for (const char* m : moves) root_request.chosen[root_request.chosen_count++] = word(m);
    root_request.chosen_excluded = excluded;
  }

  // The reports of one kind, in order.
  static std::vector<Received> of_kind(int kind) {
    std::vector<Received> out;
    for (const Received& r : received)
      if (r.kind == kind) out.push_back(r);
    return out;
  }

  // Plays the line from the current position and takes it back; false at the
  // first move that is not legal.
  static bool legal_line(const std::vector<uint16_t>& line) {
    // Compared again after the take-backs: the check must leave the position as it found it,
    // because the next line is played from the same root.
    const uint32_t key = hash_lo;
    int played = 0;
    bool legal = true;
    for (uint16_t w : line) {
      if (!play_move(text_of(w))) {
        legal = false;
        break;
      }
      ++played;
    }
    // Takes back just the moves that were made; the one that failed was not counted.
    for (; played > 0; --played) take_back();
    EXPECT_EQ(hash_lo, key);
    return legal;
  }

  FrontEnd saved_front_end{};
};

const char* const MIDDLE_GAME = "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7";
// White wins the queen with Rxd8; every other move leaves White a rook down.
const char* const QUEEN_FOR_THE_TAKING = "3q2k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";

TEST_F(Analysis, EveryIterationReportsThreeDistinctLegalLinesBestFirst) {
  set_up(MIDDLE_GAME);
  root_request.lines = 3;
  analyse(6);
  ASSERT_EQ(analysis_line_count, 3);
  // the think's move and principal variation are those of the first line
  EXPECT_EQ(pv[1], analysis_lines[0].moves[1]);
  EXPECT_EQ(root_move->score, analysis_lines[0].score);
  const std::vector<Received> lines = of_kind(REPORT_LINE);
  ASSERT_EQ(lines.size(), 3u * 6) << "three lines for each of the six iterations";
  for (size_t at = 0; at < lines.size(); at += 3) {
    std::set<uint16_t> first_moves;
    for (int j = 0; j < 3; ++j) {
      const Received& line = lines[at + j];
      EXPECT_EQ(line.line_number, j + 1);
      EXPECT_EQ(line.depth, static_cast<int>(at / 3) + 1);
      ASSERT_FALSE(line.line.empty());
      // Received lines start at 0, unlike analysis_lines and pv, whose first move is at 1. The set
      // drops duplicates, so a size of 3 below proves the first moves distinct.
      first_moves.insert(line.line[0]);
      EXPECT_TRUE(legal_line(line.line)) << "depth " << line.depth << " line " << j + 1;
      if (j > 0) {
        EXPECT_LE(line.score, lines[at + j - 1].score) << "depth " << line.depth;
      }
    }
    EXPECT_EQ(first_moves.size(), 3u) << "depth " << lines[at].depth;
  }
  // the deeper lines are longer than their first move
  EXPECT_GE(lines.back().line.size(), 2u);
}

// Thinks about one position twice, with one line and then with four. The first line must agree
// with the single-line think in move and score, so asking for more lines must not change the
// answer.
TEST_F(Analysis, TheLinesFindTheBestMoveAndScoreTheOthersBelowIt) {
  set_up(QUEEN_FOR_THE_TAKING);
  analyse(5);
  const uint16_t single_best = pv[1];
  const int single_score = root_move->score;
  ASSERT_EQ(single_best, word("d1d8"));

  // The second think starts from a new game and an empty table; entries left by the first could
  // change its scores.
  new_game();
  set_up(QUEEN_FOR_THE_TAKING);
  clear_tt_tables();
  root_request.lines = 4;
  analyse(5);
  ASSERT_EQ(analysis_line_count, 4);
  EXPECT_EQ(analysis_lines[0].moves[1], single_best);
  EXPECT_EQ(analysis_lines[0].score, single_score);
  // A fixed margin below the best line shows that these scores belong to the weaker moves and are
  // not copies of the first.
  for (int j = 1; j < 4; ++j) EXPECT_LT(analysis_lines[j].score, single_score - 300) << "line " << j + 1;
}

TEST_F(Analysis, MoreLinesThanLegalMovesReportEveryMove) {
  // the black king has three moves: a7, b7 and b8
  set_up("k7/8/8/8/8/8/8/K6R b - - 0 1");
  // The list of ply 1 runs from ply_first_move[1] up to, but not including, ply_first_move[2], so
  // the difference is the number of legal moves.
  ply = 1;
  generate_legal_moves(BLACK);
  const int legal = ply_first_move[2] - ply_first_move[1];
  ASSERT_GE(legal, 1);
  // Guards the set-up: the eight lines requested below must exceed the legal moves.
  ASSERT_LT(legal, 8);
  root_request.lines = 8;
  analyse(4);
  EXPECT_EQ(analysis_line_count, legal);
  std::set<uint16_t> moves;
  for (int j = 0; j < analysis_line_count; ++j) moves.insert(analysis_lines[j].moves[1]);
  EXPECT_EQ(static_cast<int>(moves.size()), legal);
}

TEST_F(Analysis, ChosenMovesRestrictTheAnswerAndTheLines) {
  struct Case {
    const char* what;
    int lines;
  };
  for (const Case& c : {Case{"one line", 1}, Case{"three lines", 3}}) {
    new_game();
    set_up(QUEEN_FOR_THE_TAKING);
    clear_tt_tables();
    // choose appends, so without this reset the second case would hold four chosen moves instead
    // of two.
    root_request = RootRequest{};
    root_request.lines = c.lines;
    choose({"g2g3", "h2h4"});
    analyse(5);
    EXPECT_TRUE(pv[1] == word("g2g3") || pv[1] == word("h2h4")) << c.what << ": " << text_of(pv[1]);
    // The root list itself has shrunk to the two chosen moves. Three lines asked for therefore
    // give two, as checked below.
    EXPECT_EQ(legal_count, 2) << c.what;
    if (c.lines > 1) {
      EXPECT_EQ(analysis_line_count, 2) << c.what;
      for (const Received& r : of_kind(REPORT_LINE))
        EXPECT_TRUE(r.line[0] == word("g2g3") || r.line[0] == word("h2h4")) << c.what;
    }
  }
}

// The same list with its sense reversed: the winning capture is taken away and the rest of the
// root stays.
TEST_F(Analysis, ExcludedMovesAreLeftOut) {
  set_up(QUEEN_FOR_THE_TAKING);
  choose({"d1d8"}, true);
  analyse(4);
  // Without this check an empty variation would pass the next one.
  EXPECT_NE(pv[1], 0);
  EXPECT_NE(pv[1], word("d1d8"));
  EXPECT_LT(root_move->score, -300) << "a rook down without the capture";
}

TEST_F(Analysis, APromotionIsNamedWithItsPiece) {
  // only the knight promotion is chosen, though the queen would be better
  set_up("8/1P4k1/8/8/8/8/8/4K3 w - - 0 1");
  // A chosen move can name its promotion piece above the 12 bits of the two squares.
  root_request.chosen[root_request.chosen_count++] = static_cast<uint16_t>(word("b7b8") | KNIGHT << 12);
  think(WHITE, THINK_PLAY);
  // The game record keeps the squares and the piece apart: the move word is without the piece,
  // which stands in the low three bits of the flags.
  EXPECT_EQ(game_record[game_ply].move, word("b7b8"));
  EXPECT_EQ(game_record[game_ply].flags & 7, uint32_t{KNIGHT});
}

TEST_F(Analysis, AChoiceWithoutALegalMoveLeavesTheRootWhole) {
  set_up(QUEEN_FOR_THE_TAKING);
  // If this list were applied as it stands, no root move would be left to search.
  choose({"a1a8"});  // no white piece stands on a1
  analyse(4);
  EXPECT_EQ(pv[1], word("d1d8"));
}

// The chosen move is a quiet one that passes over the queen, so only the restriction can explain
// it being played.
TEST_F(Analysis, ThePlayedMoveIsAChosenOneWithoutAnalysis) {
  set_up(QUEEN_FOR_THE_TAKING);
  choose({"f2f3"});
  think(WHITE, THINK_PLAY);
  EXPECT_EQ(game_record[game_ply].move, word("f2f3"));
}

// Mate scores count the ply of the mated node, with the root at ply 1. Mate in three takes five
// half-moves, so the mated side stands at ply 6 and the score is MATE_SCORE - 6.
TEST_F(Analysis, AMateSearchStopsOnTheMateItAskedFor) {
  // 1. Ra6 f6 (else 2. Bxg7+) 2. Bxf6+ Rg7 3. Rxa8#
  set_up("r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1");
  root_request.mate_moves = 3;
  // Twenty is only a ceiling; the last iteration must stay below 6.
  analyse(20);
  EXPECT_EQ(root_move->score, MATE_SCORE - 6);
  EXPECT_EQ(pv[1], word("f6a6"));
  const std::vector<Received> ends = of_kind(REPORT_ITERATION_END);
  ASSERT_FALSE(ends.empty());
  EXPECT_LT(ends.back().depth, 6) << "the search went on after the mate";
  EXPECT_EQ(received.back().kind, REPORT_FINAL);
  EXPECT_EQ(received.back().score, MATE_SCORE - 6);
}

TEST_F(Analysis, TheFirstIterationReportsAScoreAndEveryThinkAFinalLine) {
  set_up(QUEEN_FOR_THE_TAKING);
  analyse(1);
  const std::vector<Received> ends = of_kind(REPORT_ITERATION_END);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].depth, 1);
  EXPECT_GT(ends[0].score, 300);
  ASSERT_EQ(ends[0].line.size(), 1u);
  EXPECT_EQ(ends[0].line[0], word("d1d8"));
  ASSERT_FALSE(received.empty());
  // The final report repeats the score, depth and line of the last finished iteration.
  const Received& last = received.back();
  EXPECT_EQ(last.kind, REPORT_FINAL);
  EXPECT_EQ(last.score, ends[0].score);
  EXPECT_EQ(last.depth, 1);
  EXPECT_EQ(last.line, ends[0].line);
}

// With no legal move at the root there is still a final report, with an empty line. The score is
// the side to move's own: mated at ply 1 gives 1 - MATE_SCORE, stalemate gives 0.
TEST_F(Analysis, AMatedOrStalematedRootReportsItsEnd) {
  struct Case {
    const char* fen;
    int score;
  };
  for (const Case& c : {Case{"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 1 - MATE_SCORE}, Case{"k7/8/1Q6/8/8/8/8/7K b - - 0 1", 0}}) {
    new_game();
    set_up(c.fen);
    // Makes sure the last report belongs to this case.
    received.clear();
    analyse(3);
    ASSERT_FALSE(received.empty()) << c.fen;
    EXPECT_EQ(received.back().kind, REPORT_FINAL) << c.fen;
    EXPECT_EQ(received.back().score, c.score) << c.fen;
    EXPECT_TRUE(received.back().line.empty()) << c.fen;
  }
}

// The node count runs on through the iterations, so it may not fall from one report to the next.
// Hash use is in thousandths, hence the bounds 0 and 1000.
TEST_F(Analysis, ReportsCarryTheSeldepthNodesAndHashUse) {
  set_up(MIDDLE_GAME);
  analyse(6);
  const std::vector<Received> ends = of_kind(REPORT_ITERATION_END);
  ASSERT_EQ(ends.size(), 6u);
  uint64_t nodes = 0;
  for (const Received& r : ends) {
    EXPECT_GE(r.seldepth, r.depth) << "depth " << r.depth;
    EXPECT_GE(r.nodes, nodes);
    nodes = r.nodes;
    EXPECT_GE(r.hashfull, 0);
    EXPECT_LE(r.hashfull, 1000);
  }
  EXPECT_GT(ends.back().hashfull, 0) << "six iterations fill some of a small table";
}

TEST_F(Analysis, ALongThinkReportsAtLeastOnceASecondAndNamesItsCurrentMove) {
  set_up(MIDDLE_GAME);
  clock_in_use = 1;
  EngineMode = 2;
  fixed_move_seconds = 3;  // st 3
  clock_seconds[WHITE] = clock_seconds[BLACK] = 3;
  analyze_mode = 0;
  background_search = 0;
  max_iteration_depth = MAX_PLY;
  std::vector<int64_t> times;
  int current_moves = 0;
  // record appends first, then the new entry's fields are overwritten. The move number is stored
  // negated, which keeps it apart from a real depth.
  front_end.report_information = [](const ThinkingReport& r) {
    record(r);
    received.back().nodes = static_cast<uint64_t>(r.ms);  // the time, for the gaps below
    if (r.kind == REPORT_CURRENT_MOVE) received.back().depth = -r.move_number;
  };
  // Both callbacks need the replacement, or node counts would mix with the times in the same
  // field.
  front_end.report_thinking = front_end.report_information;
  think(WHITE, THINK_PLAY);
  // The settings go back before the checks, because a failing ASSERT leaves the test at once.
  fixed_move_seconds = 0;
  clock_in_use = 0;
  EngineMode = 3;
  for (const Received& r : received) {
    times.push_back(static_cast<int64_t>(r.nodes));
    if (r.kind == REPORT_CURRENT_MOVE) {
      ++current_moves;
      EXPECT_GE(static_cast<int64_t>(r.nodes), 1000) << "a current move before the first second";
      EXPECT_GE(-r.depth, 1);
      ASSERT_EQ(r.line.size(), 1u);
    }
  }
  ASSERT_GE(times.size(), 2u);
  EXPECT_GE(times.back(), 2000) << "the think took its time";
  EXPECT_GT(current_moves, 0);
  // polls come every 15000 nodes: the gap may pass a second by a poll's time
  for (size_t i = 1; i < times.size(); ++i) EXPECT_LT(times[i] - times[i - 1], 1600) << "report " << i;
}

TEST_F(Analysis, HashUseCountsTheEntriesOfThisThinkInASample) {
  clear_tt_tables();
  // Entries whose age equals this one count as written by the present think.
  tt_age = 7;
  EXPECT_EQ(tt_hashfull(), 0);
  // a slot as the table writes it: check 1, no move, score 0, exact, depth 3, the given age
  const auto slot = [](uint32_t age) {
    // Packs the bound type into the low bits, the depth from bit 8 and the age from bit 16.
    const uint32_t data2 = uint32_t{TT_EXACT} | 3u << 8 | age << 16;
    // The check is stored xored with data2, so a reader xors again to get 1 back.
    return TTSlot{1u ^ data2, 0, data2};
  };
  for (TTSlot* array : transposition_table.entries)
    for (uint32_t i = 0; i <= tt_mask; ++i) array[i] = slot(7);
  EXPECT_EQ(tt_hashfull(), 1000);
  for (TTSlot* array : transposition_table.entries)
    for (uint32_t i = 0; i <= tt_mask; i += 2) array[i] = slot(6);  // an earlier think's
  // The even slots now carry age 6 and only the odd ones age 7: half the table, 500 of 1000.
  EXPECT_EQ(tt_hashfull(), 500);
  // The table is shared, and these made-up entries must not reach a later search.
  clear_tt_tables();
}

}  // namespace
}  // namespace search_test
