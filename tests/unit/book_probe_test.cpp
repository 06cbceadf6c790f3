// Probing the book files at the root, the conditions for asking the book,
// and the weighted choice among the candidates with its bk statistics.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/attack.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "search/game.h"
#include "search/ordering.h"
#include "search/root.h"
#include "search/search.h"
#include "shell/commands.h"
#include "engine/config.h"
#include "shell/input.h"
#include "shell/move_text.h"

namespace {

const char* const AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

Move word_of(const char* m) { return move_word((m[1] - '1') * 8 + (m[0] - 'a'), (m[3] - '1') * 8 + (m[2] - 'a')); }

// The root list entry of a coordinate move, generated at ply 1.
MoveEntry root_entry(int side, const char* m) {
  ply = 1;
  ply_first_move[1] = 0;
  generate_moves(side);
  for (int i = ply_first_move[1]; i < ply_first_move[2]; i++)
    if (move_word(move_stack[i].from, move_stack[i].to) == word_of(m)) return move_stack[i];
  ADD_FAILURE() << "no move " << m;
  return MoveEntry{};
}

uint32_t key_after(int side, const char* m) {
  MoveEntry e = root_entry(side, m);
  make_move(side, e);
  uint32_t key = hash_hi;
  unmake_move(side, e);
  return key;
}

// book_probe for one move, made on the board as the root makes it.
int probe(int side, const char* m, int k = 0) {
  MoveEntry e = root_entry(side, m);
  make_move(side, e);
  int found = book_probe(e.from, e.to, k, side);
  unmake_move(side, e);
  return found;
}

struct TestRecord {
  uint32_t key, white_wins, black_wins, draws;
  uint16_t white_rating, black_rating, side;
};

void put32(std::string* b, uint32_t v) {
  for (int i = 0; i < 4; i++) b->push_back(static_cast<char>(v >> (8 * i)));
}
void put16(std::string* b, uint16_t v) {
  b->push_back(static_cast<char>(v));
  b->push_back(static_cast<char>(v >> 8));
}

std::string data_bytes(const std::vector<TestRecord>& records) {
  std::string b;
  for (const TestRecord& r : records) {
    put32(&b, r.key);
    put32(&b, r.white_wins);
    put32(&b, r.black_wins);
    put32(&b, r.draws);
    put16(&b, r.white_rating);
    put16(&b, r.black_rating);
    put16(&b, r.side);
    put16(&b, 0);
  }
  return b;
}

std::string index_bytes(std::vector<std::pair<uint32_t, uint32_t>> entries) {
  std::sort(entries.begin(), entries.end());
  std::string b;
  for (const auto& e : entries) {
    put32(&b, e.first);
    put32(&b, e.second);
  }
  return b;
}

// The two book files, opened as start-up opens them; closed and removed at
// the end of the test.
class BookFiles {
 public:
  BookFiles(const std::string& index, const std::string& data) {
    char dir[] = "/tmp/vornak_probe_XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    write(dir_ + "/book.ind", index);
    write(dir_ + "/book.dat", data);
    book_index_file = std::fopen((dir_ + "/book.ind").c_str(), "rb");
    book_data_file = std::fopen((dir_ + "/book.dat").c_str(), "rb");
    book_index_entries = static_cast<uint32_t>(index.size() / 8);
  }
  // Data records in reverse order, so that the record numbers matter.
  explicit BookFiles(const std::vector<TestRecord>& records) : BookFiles(files_of(records)) {}
  ~BookFiles() {
    if (book_index_file != nullptr) std::fclose(book_index_file);
    if (book_data_file != nullptr) std::fclose(book_data_file);
    book_index_file = book_data_file = nullptr;
    book_index_entries = 0;
    std::remove((dir_ + "/book.ind").c_str());
    std::remove((dir_ + "/book.dat").c_str());
    rmdir(dir_.c_str());
  }

 private:
  explicit BookFiles(const std::pair<std::string, std::string>& f) : BookFiles(f.first, f.second) {}
  static std::pair<std::string, std::string> files_of(std::vector<TestRecord> records) {
    std::reverse(records.begin(), records.end());
    std::vector<std::pair<uint32_t, uint32_t>> index;
    for (size_t i = 0; i < records.size(); i++) index.emplace_back(records[i].key, static_cast<uint32_t>(i));
    return {index_bytes(index), data_bytes(records)};
  }
  static void write(const std::string& name, const std::string& bytes) {
    FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string dir_;
};

// --- book_probe ---

TEST(BookProbe, FillsTheCandidateFromTheRecordOfThePositionAfterTheMove) {
  struct Case {
    int side;
    const char* fen;  // null: the initial position
    const char* move;
    uint16_t player, opponent;
    unsigned percentage;  // of the mover: wins 30 (white) or 10 (black), draws 20, games 60
  };
  const Case cases[] = {
      {WHITE, nullptr, "e2e4", 2500, 2300, (30 * 2 + 20) * 50 / 60},
      {BLACK, AFTER_E4, "e7e5", 2300, 2500, (10 * 2 + 20) * 50 / 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    if (c.fen == nullptr)
      new_game();
    else
      ASSERT_TRUE(set_position_from_fen(c.fen));
    uint32_t key = key_after(c.side, c.move);
    BookFiles files({{key, 30, 10, 20, 2500, 2300, static_cast<uint16_t>(c.side ^ 1)}});
    clear_book_moves();
    ASSERT_EQ(probe(c.side, c.move), 1);
    const BookMove& m = book_moves[1];
    EXPECT_EQ(m.move, word_of(c.move));
    EXPECT_EQ(m.white_wins, 30u);
    EXPECT_EQ(m.black_wins, 10u);
    EXPECT_EQ(m.draws, 20u);
    EXPECT_EQ(m.games, 60u);
    EXPECT_EQ(m.player_rating, c.player);
    EXPECT_EQ(m.opponent_rating, c.opponent);
    EXPECT_EQ(m.performance, rating_difference_table[c.percentage] + c.opponent);
    EXPECT_EQ(m.chosen, 0);
    EXPECT_EQ(m.weight, 0);
    EXPECT_EQ(book_move_count, 0);  // counted by the check, not by the probe
  }
}

TEST(BookProbe, BinarySearchFindsEveryKeyInUnsignedOrder) {
  // The keys of half of the initial moves (all below 0x02000000) among many
  // others, two thirds of them at 0x80000000 or above, so that the search
  // passes keys that a signed comparison would put first.
  new_game();
  std::vector<MoveEntry> moves;
  ply = 1;
  generate_moves(WHITE);
  moves.assign(move_stack + ply_first_move[1], move_stack + ply_first_move[2]);
  std::vector<TestRecord> records;
  std::map<Move, uint32_t> in_book;  // move -> its white wins
  for (size_t i = 0; i < moves.size(); i += 2) {
    const MoveEntry& e = moves[i];
    make_move(WHITE, e);
    records.push_back({hash_hi, static_cast<uint32_t>(i + 1), 0, 0, 2000, 2000, BLACK});
    unmake_move(WHITE, e);
    in_book[move_word(e.from, e.to)] = static_cast<uint32_t>(i + 1);
  }
  uint32_t x = 12345;
  for (int i = 0; i < 700; i++) {
    x = x * 1103515245u + 12345u;
    uint32_t key = i % 3 != 0 ? (x | 0x80000000u) : (x >> 1);
    records.push_back({key, 1, 1, 1, 2000, 2000, BLACK});
  }
  BookFiles files(records);
  for (const MoveEntry& e : moves) {
    char text[5] = {char('a' + (e.from & 7)), char('1' + (e.from >> 3)), char('a' + (e.to & 7)),
                    char('1' + (e.to >> 3)), 0};
    SCOPED_TRACE(text);
    clear_book_moves();
    auto it = in_book.find(move_word(e.from, e.to));
    ASSERT_EQ(probe(WHITE, text), it != in_book.end() ? 1 : 0);
    if (it != in_book.end()) {
      EXPECT_EQ(book_moves[1].white_wins, it->second);
    }
  }
}

TEST(BookProbe, MismatchedDamagedOrMissingFilesGiveNoCandidate) {
  new_game();
  const uint32_t key = key_after(WHITE, "e2e4");
  const TestRecord good{key, 3, 2, 1, 2400, 2400, BLACK};
  auto with = [&](std::function<void(TestRecord&)> change) {
    TestRecord r = good;
    change(r);
    return data_bytes({r});
  };
  const std::string good_index = index_bytes({{key, 0}});
  struct Case {
    const char* what;
    std::string index, data;
    int64_t entries;  // the count start-up took, -1: from the index length
  };
  const Case cases[] = {
      {"white to move in the record", good_index, with([](TestRecord& r) { r.side = WHITE; }), -1},
      {"record key differs from the index key", good_index, with([](TestRecord& r) { r.key ^= 1; }), -1},
      {"key not in the index", index_bytes({{key + 1, 0}}), data_bytes({good}), -1},
      {"no games", good_index, with([](TestRecord& r) { r.white_wins = r.black_wins = r.draws = 0; }), -1},
      {"counts beyond 32 bits", good_index,
       with([](TestRecord& r) { r.white_wins = r.black_wins = 0x80000000u; }), -1},
      {"index entry past the end of book.dat", index_bytes({{key, 1}}), data_bytes({good}), -1},
      {"index entry far past the end", index_bytes({{key, 0xFFFFFFFFu}}), data_bytes({good}), -1},
      {"book.dat cut inside the record", good_index, data_bytes({good}).substr(0, 23), -1},
      {"book.ind cut inside the entry", good_index.substr(0, 7), data_bytes({good}), -1},
      {"book.ind shorter than the count taken at start-up", good_index.substr(0, 7), data_bytes({good}), 3},
      {"both files empty", "", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BookFiles files(c.index, c.data);
    if (c.entries >= 0) book_index_entries = static_cast<uint32_t>(c.entries);
    clear_book_moves();
    EXPECT_EQ(probe(WHITE, "e2e4"), 0);
    EXPECT_EQ(book_moves[1].move, 0);
    EXPECT_EQ(book_moves[1].games, 0u);
  }

  // The same probe succeeds with the good files, but not into a full table
  // nor without open files.
  BookFiles files(good_index, data_bytes({good}));
  clear_book_moves();
  EXPECT_EQ(probe(WHITE, "e2e4"), 1);
  EXPECT_EQ(probe(WHITE, "e2e4", BOOK_MOVES_SIZE), 0);
  FILE* index = book_index_file;
  book_index_file = nullptr;
  EXPECT_EQ(probe(WHITE, "e2e4"), 0);
  book_index_file = index;
}

// --- when the book is asked ---

TEST(BookAsked, OnlyNearTheStartOrRightAfterABookMoveAndNeverPastPly59) {
  const char* const shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  struct Case {
    const char* what;
    int plies;                 // game plies made, the candidate included
    std::vector<int> flagged;  // plies played from the book
    int mode;
    bool enabled, allowed, analysing;
    int depth;
    bool asked;
  };
  const Case cases[] = {
      {"first ply", 1, {}, 1, true, true, false, 0, true},
      {"second ply", 2, {}, 1, true, true, false, 0, true},
      {"third ply without book moves", 3, {}, 1, true, true, false, 0, false},
      {"third ply after an own book move", 3, {1}, 1, true, true, false, 0, true},
      {"book flag on the move just before", 3, {2}, 1, true, true, false, 0, true},
      {"left the book two plies ago", 4, {1}, 1, true, true, false, 0, false},
      {"still in the book", 4, {2}, 1, true, true, false, 0, true},
      {"ply 59", 59, {57}, 1, true, true, false, 0, true},
      {"ply 60", 60, {58, 59}, 1, true, true, false, 0, false},
      {"book off", 1, {}, 1, false, true, false, 0, false},
      {"after edit mode", 1, {}, 1, true, false, false, 0, false},
      {"analysing", 1, {}, 1, true, true, true, 0, false},
      {"analysing, bk command", 1, {}, 3, true, true, true, 0, true},
      {"inside an iteration", 1, {}, 1, true, true, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_game();
    int side = WHITE;
    for (int p = 1; p <= c.plies; p++) {
      make_move(side, root_entry(side, shuffle[(p - 1) % 4]));
      if (std::count(c.flagged.begin(), c.flagged.end(), p) != 0) mark_book_move();
      side ^= 1;
    }
    ASSERT_EQ(game_ply, c.plies);
    book_enabled = c.enabled;
    book_allowed = c.allowed;
    analyze_mode = c.analysing;
    iteration_depth = static_cast<int8_t>(c.depth);
    EXPECT_EQ(book_may_be_asked(c.mode), c.asked);
    // the book holds standard games: never asked in Chess960
    chess960 = true;
    EXPECT_FALSE(book_may_be_asked(c.mode));
    chess960 = false;
  }
  book_enabled = 0;
  book_allowed = 1;
  analyze_mode = 0;
  iteration_depth = 0;
}

// --- weights, the draw, the bk statistics and the move played ---

struct BookLine {
  const char* move;
  uint32_t white_wins, black_wins, draws;
  int16_t check;
};

// A book of the given moves from the position (white: initial position,
// black: after 1.e4), the white players rated 2500 and the black 2400.
std::vector<TestRecord> book_of(int side, const std::vector<BookLine>& lines) {
  if (side == WHITE)
    new_game();
  else
    EXPECT_TRUE(set_position_from_fen(AFTER_E4));
  std::vector<TestRecord> records;
  for (const BookLine& l : lines)
    records.push_back({key_after(side, l.move), l.white_wins, l.black_wins, l.draws, 2500, 2400,
                       static_cast<uint16_t>(side ^ 1)});
  return records;
}

// The root loop: every legal move is made, probed and, when found, checked
// with the check result of its line.
void collect(int side, const std::vector<BookLine>& lines) {
  clear_book_moves();
  ply = 1;
  ply_first_move[1] = 0;
  generate_moves(side);
  for (int i = ply_first_move[1]; i < ply_first_move[2]; i++) {
    MoveEntry e = move_stack[i];
    make_move(side, e);
    if (!in_check(side) && book_probe(e.from, e.to, book_move_count, side)) {
      for (const BookLine& l : lines)
        if (word_of(l.move) == move_word(e.from, e.to)) note_book_check(l.check);
    }
    unmake_move(side, e);
  }
}

// 271 games; performances e4 2472, d4 2400, c4 2472, Nf3 2487, b3 3274,
// so the average performance is 663814 / 271 = 2449.
const std::vector<BookLine> OPENINGS = {
    {"e2e4", 40, 20, 40, 45},   // x = 123, 123 * 100 / 271 = 45, check above 40: + 20
    {"d2d4", 30, 30, 40, 25},   // x = 51, 18, check above 20: + 10
    {"c2c4", 20, 10, 20, -60},  // c2c4 checked below -55 in a sound set: 0
    {"g1f3", 10, 5, 5, -30},    // x = 108, 7, halved below -20 in a sound set
    {"b2b3", 1, 0, 0, 0},       // 1 game of 271: below 1%, no weight
};

TEST(BookChoice, WeightsFollowGamesPerformanceAndCheckAndSortHeaviestFirst) {
  struct Case {
    const char* what;
    std::vector<int16_t> checks;  // for the moves of OPENINGS, in its order
    std::vector<std::pair<const char*, int16_t>> expected;
    int32_t total;
  };
  const Case cases[] = {
      {"sound set", {45, 25, -60, -30, 0},
       {{"e2e4", 65}, {"d2d4", 28}, {"g1f3", 3}, {"c2c4", 0}, {"b2b3", 0}}, 96},
      // No check reaches -20: no halving and no c2c4 rule (c4: x = 63, 11).
      // e4 loses 30 from x (34); d4 and Nf3 tie at 7 and the exchange sort
      // leaves d4 ahead of Nf3.
      {"unsound set", {-30, -30, -60, -30, -30},
       {{"e2e4", 34}, {"c2c4", 11}, {"d2d4", 7}, {"g1f3", 7}, {"b2b3", 0}}, 59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BookLine> lines = OPENINGS;
    for (size_t i = 0; i < lines.size(); i++) lines[i].check = c.checks[i];
    BookFiles files(book_of(WHITE, lines));
    collect(WHITE, lines);
    ASSERT_EQ(book_move_count, 5);
    EXPECT_EQ(weigh_book_moves(), c.total);
    for (size_t i = 0; i < c.expected.size(); i++) {
      EXPECT_EQ(book_moves[i + 1].move, word_of(c.expected[i].first)) << "place " << i + 1;
      EXPECT_EQ(book_moves[i + 1].weight, c.expected[i].second) << c.expected[i].first;
    }
  }
}

TEST(BookChoice, TheDrawPicksTheFirstCandidateWhoseRunningSumReachesIt) {
  // Weights in order: e4 65, d4 28, Nf3 3, c4 0, b3 0 (total 96).
  const std::pair<int32_t, const char*> cases[] = {
      {1, "e2e4"}, {65, "e2e4"}, {66, "d2d4"}, {93, "d2d4"}, {94, "g1f3"}, {96, "g1f3"}};
  BookFiles files(book_of(WHITE, OPENINGS));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    collect(WHITE, OPENINGS);
    weigh_book_moves();
    draw_book_move(c.first);
    for (int i = 1; i <= book_move_count; i++)
      EXPECT_EQ(book_moves[i].chosen, book_moves[i].move == word_of(c.second) ? 1 : 0) << i;
  }
}

TEST(BookChoice, BkPrintsTheStatisticsOfTheHeaviestMoveForEitherColour) {
  struct Case {
    int side;
    std::vector<BookLine> lines;
    const char* text;
  };
  const Case cases[] = {
      {WHITE, OPENINGS,
       "\tThis position was found in   271 games.\n"
       "\tSuggested move ( e2e4 ) was played in   100 games by players\n"
       "\twith an average rating of 2500 ELO (opponents: 2400 ELO).\n"
       "\tWhite scores   40+   40=   20- (= 60%, performance 2472 ELO).\n"
       "\tVornak (version ONYX v1.0) would play the move with a probability of 65%.\n\n"},
      // Black's wins are the record's black wins; the players are the black ones.
      {BLACK, {{"e7e5", 3, 5, 2, 0}},
       "\tThis position was found in    10 games.\n"
       "\tSuggested move ( e7e5 ) was played in    10 games by players\n"
       "\twith an average rating of 2400 ELO (opponents: 2500 ELO).\n"
       "\tBlack scores    5+    2=    3- (= 60%, performance 2572 ELO).\n"
       "\tVornak (version ONYX v1.0) would play the move with a probability of 100%.\n\n"},
      // counts whose sum passes 2^31 (and 2^32) are shown as they are
      {WHITE, {{"e2e4", 1600000000, 0, 0, 0}, {"d2d4", 1400000000, 0, 0, 0}},
       "\tThis position was found in 3000000000 games.\n"
       "\tSuggested move ( e2e4 ) was played in 1600000000 games by players\n"
       "\twith an average rating of 2500 ELO (opponents: 2400 ELO).\n"
       "\tWhite scores 1600000000+    0=    0- (= 100%, performance 3274 ELO).\n"
       "\tVornak (version ONYX v1.0) would play the move with a probability of 53%.\n\n"},
  };
  for (const Case& c : cases) {
    BookFiles files(book_of(c.side, c.lines));
    collect(c.side, c.lines);
    abort_search = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(choose_book_move(c.side, 3), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
    EXPECT_EQ(abort_search, 0);
  }
}

TEST(BookChoice, TheChosenMoveGoesFirstInTheRootListAndStopsTheSearch) {
  struct Case {
    const char* what;
    std::vector<BookLine> lines;
    const char* played;
  };
  const Case cases[] = {
      {"a single book move", {{"d2d4", 5, 3, 2, 0}}, "d2d4"},
      {"a move of under 1% is never drawn", {{"b2b3", 1, 0, 0, 0}, {"e2e4", 500, 100, 400, 0}}, "e2e4"},
      {"all weights 0: the first of the weight order", {{"c2c4", 300, 0, 0, -60}, {"b2b3", 0, 0, 1, 0}},
       "c2c4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BookFiles files(book_of(WHITE, c.lines));
    collect(WHITE, c.lines);
    ASSERT_EQ(book_move_count, static_cast<int16_t>(c.lines.size()));
    abort_search = 0;
    EXPECT_EQ(choose_book_move(WHITE, 1), word_of(c.played));
    EXPECT_EQ(abort_search, 1);
    const MoveEntry& first = move_stack[ply_first_move[1]];
    EXPECT_EQ(move_word(first.from, first.to), word_of(c.played));
    EXPECT_EQ(first.score, 1);
    for (int i = ply_first_move[1] + 1; i < ply_first_move[2]; i++) EXPECT_EQ(move_stack[i].score, -1);
  }
  abort_search = 0;
}

TEST(BookChoice, AMoveThatLostEveryGameAmongLowRatedPlayersGetsNoWeight) {
  // d2d4 lost all its games between players rated 600: its performance,
  // 600 - 874, is 0, not a 16-bit wrap to 65162 that would make it the
  // favourite and take every weight from e2e4, which won all of its games
  new_game();
  BookFiles files(std::vector<TestRecord>{{key_after(WHITE, "e2e4"), 10, 0, 0, 2000, 2000, BLACK},
                                         {key_after(WHITE, "d2d4"), 0, 10, 0, 600, 600, BLACK}});
  const std::vector<BookLine> lines = {{"e2e4", 0, 0, 0, 0}, {"d2d4", 0, 0, 0, 0}};
  collect(WHITE, lines);
  ASSERT_EQ(book_move_count, 2);
  EXPECT_EQ(weigh_book_moves(), 100);
  EXPECT_EQ(book_moves[1].move, word_of("e2e4"));
  EXPECT_EQ(book_moves[1].performance, 2874);
  EXPECT_EQ(book_moves[1].weight, 100);
  EXPECT_EQ(book_moves[2].performance, 0);
  EXPECT_EQ(book_moves[2].weight, 0);
  collect(WHITE, lines);
  EXPECT_EQ(choose_book_move(WHITE, 1), word_of("e2e4"));
  abort_search = 0;
}

}  // namespace
