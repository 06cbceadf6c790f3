// A chosen strength (UCI_LimitStrength, UCI_Elo): the settings, the node
// budget that no clock and no thread count changes, a choice fixed by the
// game's seed, and the moves even a weak level never misses.
#include <set>
#include <string>

#include "engine/engine.h"
#include "engine/settings.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search_test_fixture.h"

namespace search_test {
namespace {

class Strength : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    max_iteration_depth = MAX_PLY;
    strength_limited = true;
    strength_elo = STRENGTH_DEFAULT_ELO;
    strength_seed = 1;
  }
  void TearDown() override {
    strength_limited = false;
    strength_elo = STRENGTH_DEFAULT_ELO;
    set_search_threads(1);
    SearchTest::TearDown();
  }

  // A UCI-style play search of fen, by default with a generous fixed time:
  // the move found (coordinates) and the nodes searched.
  static engine::SearchLimits move_time(int64_t ms) {
    engine::SearchLimits limits;
    limits.move_time_ms = ms;
    return limits;
  }
  static std::string limited_move(const char* fen, uint64_t* nodes = nullptr,
                                  engine::SearchLimits limits = move_time(60000)) {
    set_up(fen);
    clear_tt_tables();
    clear_score_table();
    clear_pawn_table();
    limits.keep_position = true;
    testing::internal::CaptureStdout();
    engine::think(engine::ThinkMode::play, limits);
    testing::internal::GetCapturedStdout();
    if (nodes) *nodes = searched_nodes();
    const int from = pv[1] >> 6 & 63, to = pv[1] & 63;
    return std::string{char('a' + from % 8), char('1' + from / 8), char('a' + to % 8), char('1' + to / 8)};
  }
};

const char OPENING[] = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";

TEST_F(Strength, TheSettingsReadAndApplyTheirValues) {
  const Setting* limit = find_setting("uci_limitstrength");
  const Setting* elo = find_setting("UCI_Elo");
  ASSERT_NE(limit, nullptr);
  ASSERT_NE(elo, nullptr);
  int value = 0;
  ASSERT_TRUE(read_setting_value(*limit, "false", &value));
  limit->apply(value);
  EXPECT_FALSE(strength_limited);
  EXPECT_TRUE(read_setting_value(*elo, std::to_string(STRENGTH_MIN_ELO).c_str(), &value));
  EXPECT_FALSE(read_setting_value(*elo, std::to_string(STRENGTH_MIN_ELO - 1).c_str(), &value));
  EXPECT_FALSE(read_setting_value(*elo, std::to_string(STRENGTH_MAX_ELO + 1).c_str(), &value));
  ASSERT_TRUE(read_setting_value(*elo, "1500", &value));
  elo->apply(value);
  EXPECT_EQ(elo->value(), 1500);
  EXPECT_LE(STRENGTH_MIN_ELO, 1200);
}

TEST_F(Strength, TheLevelsRiseWithTheEloAndInterpolateBetweenTheRows) {
  uint64_t nodes = 0;
  int margin = 1 << 30;
  for (int e = STRENGTH_MIN_ELO; e <= STRENGTH_MAX_ELO; e += 10) {
    strength_elo = e;
    EXPECT_GE(strength_nodes(), nodes) << e;
    EXPECT_LE(strength_margin(), margin) << e;
    nodes = strength_nodes();
    margin = strength_margin();
  }
  for (const StrengthLevel& level : STRENGTH_TABLE) {
    strength_elo = level.elo;
    EXPECT_EQ(strength_nodes(), level.nodes);
    EXPECT_EQ(strength_margin(), level.margin);
  }
  // a smaller node limit of the interface stands; 0 is none
  EXPECT_EQ(strength_node_limit(0), strength_nodes());
  EXPECT_EQ(strength_node_limit(10), 10u);
}

// The budget, not the clock, ends a limited search: the same nodes and move
// with a second as with a minute or a fast game's clock, and in every build,
// fast or slow (the figure below is the release build's; debug and sanitizer
// builds must agree).
TEST_F(Strength, ALevelSearchesItsNodesWhateverTheClockAndTheBuild) {
  strength_elo = 1500;
  uint64_t minute = 0, second = 0, game = 0;
  const std::string move = limited_move(OPENING, &minute, move_time(60000));
  EXPECT_EQ(limited_move(OPENING, &second, move_time(1000)), move);
  EXPECT_EQ(second, minute);
  engine::SearchLimits fast_game;
  fast_game.time_ms[WHITE] = fast_game.time_ms[BLACK] = 6000;
  fast_game.increment_ms[WHITE] = fast_game.increment_ms[BLACK] = 60;
  EXPECT_EQ(limited_move(OPENING, &game, fast_game), move);
  EXPECT_EQ(game, minute);
  EXPECT_GE(minute, strength_nodes());
  EXPECT_LT(minute, strength_nodes() + 500);  // a quiescence search is not cut
  EXPECT_EQ(minute, 12310u) << "the level's search changed: measure the levels again (tools/calibrate)";
}

TEST_F(Strength, ALimitedSearchUsesOneThreadAndIsRepeatable) {
  strength_elo = 1750;
  uint64_t alone = 0, again = 0, threads = 0;
  const std::string move = limited_move(OPENING, &alone);
  EXPECT_EQ(limited_move(OPENING, &again), move);
  EXPECT_EQ(again, alone);
  set_search_threads(4);
  EXPECT_EQ(limited_move(OPENING, &threads), move);
  EXPECT_EQ(threads, alone);
}

TEST_F(Strength, WithTheOptionOffTheSearchIsTheFullOne) {
  uint64_t full = 0;
  strength_limited = false;
  // a node limit above a tenth of the top level's budget, beside a clock that
  // does not end the search first: reached whatever the build's speed (300 ms
  // of a sanitizer build searched only 60,000 nodes)
  engine::SearchLimits limits = move_time(60000);
  limits.nodes = STRENGTH_TABLE[STRENGTH_LEVELS - 1].nodes / 10 + 1000;
  limited_move(OPENING, &full, limits);
  EXPECT_GE(full, limits.nodes);
  EXPECT_FALSE(strength_applies(false));
  strength_limited = true;
  EXPECT_FALSE(strength_applies(true)) << "an analysis is never limited";
}

// The pick is the game's: one seed gives one move in a position, other
// seeds (other games) may give others, all of them among the best lines.
TEST_F(Strength, TheChoiceIsFixedForAPositionInAGameAndVariesFromGameToGame) {
  strength_elo = STRENGTH_MIN_ELO;
  std::set<std::string> moves;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    strength_seed = seed;
    const std::string move = limited_move(OPENING);
    EXPECT_EQ(limited_move(OPENING), move) << seed;
    moves.insert(move);
  }
  EXPECT_GE(moves.size(), 2u);
}

TEST_F(Strength, PickedLinesLoseAtMostTheMarginAndAMateIsAlwaysPlayed) {
  strength_elo = STRENGTH_MIN_ELO;
  const int margin = strength_margin();
  const uint16_t moves[4] = {1, 2, 3, 4};
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    strength_seed = seed;
    const int scores[4] = {100, 100 - margin / 2, 100 - margin, 99 - margin};
    EXPECT_LE(pick_strength_line(scores, moves, 4, 7), 2);
    const int mate[4] = {MATE_SCORE - 2, 50, 40, 30};
    EXPECT_EQ(pick_strength_line(mate, moves, 4, 7), 0);
    const int mated[4] = {0, -10, 2 - MATE_SCORE, 2 - MATE_SCORE};
    EXPECT_LE(pick_strength_line(mated, moves, 4, 7), 1);
  }
}

struct NaturalMove {
  const char* what;
  int elo;  // the lowest level that must play it
  const char* fen;
  const char* move;
};

// What a weak player still sees: at 1500 a free queen, a mate in one, a
// piece left en prise; the free queen and the mate even at the lowest level.
const NaturalMove NATURAL[] = {
    {"free queen", STRENGTH_MIN_ELO, "r1b1kbnr/pppp1ppp/2n5/4p1q1/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", "f3g5"},
    {"mate in one", STRENGTH_MIN_ELO, "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7"},
    {"knight en prise", 1500, "rnbqkb1r/pppp1ppp/8/4p3/4n3/2N5/PPPP1PPP/R1BQKBNR w KQkq - 0 3", "c3e4"},
    {"bishop en prise", 1500, "rn1qkbnr/ppp1pppp/8/3p4/3P2b1/4P3/PPP2PPP/RNBQKBNR w KQkq - 1 3", "d1g4"},
};

TEST_F(Strength, ThePlainMovesAreTakenInEveryGame) {
  for (const NaturalMove& c : NATURAL) {
    strength_elo = c.elo;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
      strength_seed = seed;
      EXPECT_EQ(limited_move(c.fen), c.move) << c.what << " at " << c.elo << ", seed " << seed;
    }
  }
}

TEST_F(Strength, ALimitedEngineDoesNotPonderOnTheXboardClock) {
  set_up(OPENING);
  ponder_move = word("f1c4");
  EXPECT_FALSE(engine::make_expected_move());
  strength_limited = false;
  EXPECT_TRUE(engine::make_expected_move());
  engine::unmake_expected_move();
}

}  // namespace
}  // namespace search_test
