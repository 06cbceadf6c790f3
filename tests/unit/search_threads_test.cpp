// Searches with helper threads: one thread is the single-threaded search,
// several give a legal move, count every thread's nodes, stop on the stop
// word and on the limits; the helpers park between searches, follow a
// changed thread count and leave no thread behind when shut down.

#include <chrono>
#include <cstdlib>
#include <string>

#include "search/front_end.h"
#include "search/threads.h"
#include "search_test_fixture.h"
#include "test_support.h"

namespace search_test {
namespace {

constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* ITALIAN = "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2PP1N2/PP3PPP/RNBQ1RK1 w - - 0 7";
constexpr const char* ROOK_ENDING = "8/5pk1/6p1/R7/5P2/6PK/r6P/8 w - - 0 40";

// The threads of this process.
int process_threads(int expected = -1) { return test_support::threads_of("self", expected); }

// The move played at the root is one of the position's legal moves.
bool legal_at_root(uint16_t move) {
  const int side = side_to_move;
  ply = 1;
  generate_moves(side);
  for (int i = ply_first_move[1]; i < ply_first_move[2]; ++i) {
    MoveEntry m = move_stack[i];
    if (move_word(m.from, m.to) != move) continue;
    make_move(side, m);
    const bool legal = !in_check(side);
    unmake_move(side, m);
    if (legal) return true;
  }
  return false;
}

struct Result {
  uint16_t move;
  int score;
  uint64_t nodes;
};

class Threads : public SearchTest {
 protected:
  void TearDown() override {
    set_search_threads(1);
    shut_down_helpers();
    front_end = saved_front_end;
    SearchTest::TearDown();
  }

  // A fresh analysis of fen to depth with `threads` threads.
  static Result analyse_with(const char* fen, int depth, int threads) {
    new_game();
    clear_tt_tables();
    tt_age = 0;
    set_up(fen);
    set_search_threads(threads);
    const int score = analyse(depth);
    return Result{pv[1], score, searched_nodes()};
  }

  FrontEnd saved_front_end = front_end;
};

TEST_F(Threads, OneThreadSearchesAsBeforeAlsoAfterSearchesWithHelpers) {
  // Helpers write only their own copies and the shared tables: a one-thread
  // search after several-thread ones finds what it found before them.
  for (const char* fen : {KIWIPETE, ITALIAN, ROOK_ENDING}) {
    const Result before = analyse_with(fen, 5, 1);
    EXPECT_EQ(before.nodes, node_count) << fen;
    analyse_with(fen, 5, 3);
    const Result after = analyse_with(fen, 5, 1);
    EXPECT_EQ(after.move, before.move) << fen;
    EXPECT_EQ(after.score, before.score) << fen;
    EXPECT_EQ(after.nodes, before.nodes) << fen;
  }
}

TEST_F(Threads, BenchSignatureWithOneThread) {
  const std::string command = std::string(VORNAK_BENCH_BINARY) + " 4 --threads 1";
  FILE* bench = popen(command.c_str(), "r");
  ASSERT_NE(bench, nullptr);
  std::string output;
  char text[256];
  while (std::fgets(text, sizeof text, bench) != nullptr) output += text;
  EXPECT_EQ(pclose(bench), 0);
  EXPECT_NE(output.find("\nbench: 533394 nodes "), std::string::npos) << output;
  EXPECT_NE(output.find("\nthreads 1: "), std::string::npos) << output;
}

TEST_F(Threads, TwoToFourThreadsPlayALegalMoveCountEveryThreadAndParkTheirHelpers) {
  const int threads_before = process_threads();
  for (int threads = 2; threads <= 4; ++threads) {
    for (const char* fen : {KIWIPETE, ROOK_ENDING}) {
      const Result r = analyse_with(fen, 5, threads);
      EXPECT_TRUE(legal_at_root(r.move)) << threads << " threads, " << fen;
      EXPECT_GT(r.nodes, uint64_t{node_count}) << "the helpers' nodes are counted";
      EXPECT_EQ(running_helpers(), 0) << "a helper still searches";
      EXPECT_EQ(parked_helpers(), threads - 1);
      EXPECT_EQ(process_threads(threads_before + threads - 1), threads_before + threads - 1) << "the pool is not the thread count";
    }
  }
  shut_down_helpers();
  EXPECT_EQ(parked_helpers(), 0);
  EXPECT_EQ(process_threads(threads_before), threads_before) << "a helper outlived the pool";
}

TEST_F(Threads, AHigherCountGrowsThePoolAtTheNextSearchALowerOneShrinksItAtOnce) {
  const int threads_before = process_threads();
  for (int threads : {3, 2, 4, 1, 2}) {
    const Result r = analyse_with(ITALIAN, 4, threads);
    EXPECT_TRUE(legal_at_root(r.move)) << threads << " threads";
    EXPECT_EQ(parked_helpers(), threads - 1);
    EXPECT_EQ(process_threads(threads_before + threads - 1), threads_before + threads - 1) << threads << " threads";
  }
  // a higher count set between searches starts no thread before a search needs it
  set_search_threads(4);
  EXPECT_EQ(parked_helpers(), 1);
  EXPECT_EQ(process_threads(threads_before + 1), threads_before + 1);
  analyse_with(ITALIAN, 3, 4);
  EXPECT_EQ(process_threads(threads_before + 3), threads_before + 3);
  // a lower one ends the spare helpers at once
  set_search_threads(2);
  EXPECT_EQ(parked_helpers(), 1);
  EXPECT_EQ(process_threads(threads_before + 1), threads_before + 1);
  set_search_threads(1);
  EXPECT_EQ(parked_helpers(), 0);
  EXPECT_EQ(process_threads(threads_before), threads_before);
  analyse_with(ITALIAN, 3, 1);
  EXPECT_EQ(process_threads(threads_before), threads_before);
}

// The input look of the main thread during an analysis: asks for the stop
// once the deadline has passed.
std::chrono::steady_clock::time_point stop_at;
std::chrono::steady_clock::time_point stop_asked;
void stop_after_deadline() {
  if (stop_requested || std::chrono::steady_clock::now() < stop_at) return;
  stop_asked = std::chrono::steady_clock::now();
  stop_requested = 1;
}

TEST_F(Threads, AnalysisWithFourThreadsStopsPromptlyOnTheStopWord) {
  const int threads_before = process_threads();
  set_up(KIWIPETE);
  set_search_threads(4);
  front_end.look_at_input = stop_after_deadline;
  stop_asked = {};
  stop_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  analyze_mode = 1;
  max_iteration_depth = MAX_PLY;
  think(side_to_move, THINK_PLAY);
  const auto ended = std::chrono::steady_clock::now();
  analyze_mode = 0;
  ASSERT_NE(stop_asked.time_since_epoch().count(), 0) << "the analysis ended before the stop";
  // Every thread looks at its stop word every few thousand nodes; the bound
  // leaves room for sanitizer builds on two busy cores.
  EXPECT_LT(ended - stop_asked, std::chrono::seconds(5));
  EXPECT_TRUE(legal_at_root(pv[1]));
  EXPECT_EQ(running_helpers(), 0);
  EXPECT_EQ(process_threads(threads_before + 3), threads_before + 3);
}

TEST_F(Threads, ANodeLimitCountsAndStopsEveryThread) {
  set_up(ITALIAN);
  for (int threads : {1, 2, 4}) {
    set_search_threads(threads);
    node_limit = 200000;
    analyze_mode = 1;
    max_iteration_depth = MAX_PLY;
    think(side_to_move, THINK_PLAY);
    analyze_mode = 0;
    // the helpers publish their counts every few thousand nodes
    EXPECT_GE(searched_nodes(), node_limit) << threads << " threads";
    if (threads == 1) {
      EXPECT_LT(searched_nodes(), node_limit + 2 * POLL_INTERVAL);
    } else {
      // helpers search on until they see the stop: with more threads than
      // cores, that is however long the main thread waits for a core
      EXPECT_LT(searched_nodes(), node_limit + node_limit / 2) << threads << " threads";
      // (the bound above fails a limit that counts the main thread's nodes
      // alone; the main thread may reach the limit by itself when the
      // helpers wait for a core)
      EXPECT_LT(node_count, searched_nodes()) << "the helpers' nodes are counted";
    }
    EXPECT_TRUE(legal_at_root(pv[1]));
    EXPECT_EQ(running_helpers(), 0);
  }
}

TEST_F(Threads, TheCountIsClampedAndOneMeansNoHelper) {
  set_search_threads(0);
  EXPECT_EQ(search_threads(), 1);
  set_search_threads(MAX_SEARCH_THREADS + 5);
  EXPECT_EQ(search_threads(), MAX_SEARCH_THREADS);
  set_search_threads(1);
  const Result r = analyse_with(ROOK_ENDING, 5, 1);
  EXPECT_EQ(r.nodes, uint64_t{node_count});
}

}  // namespace
}  // namespace search_test
