// The book builder, run as a program on PGN written here; its files are
// read back with the record layouts spelled out byte by byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "search/game.h"
#include "search/search.h"

namespace {

std::string builder_path() {
  std::string engine = VORNAK_BINARY;
  return engine.substr(0, engine.rfind('/') + 1) + "vornak-book";
}

std::string read_text(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Record {
  uint32_t white_wins, black_wins, draws;
  uint16_t white_rating, black_rating, side, spare;
};

uint32_t u32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t u16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// One builder run in a fresh directory.
struct BuildRun {
  int status = -1;
  std::string out, err, dir;
  std::map<uint32_t, Record> records;  // by key, read through the index

  // Reads book.ind and book.dat, checking the structure every book must have.
  void read_book() {
    std::string index = read_text(dir + "/book.ind"), data = read_text(dir + "/book.dat");
    ASSERT_EQ(index.size() % 8, 0u);
    ASSERT_EQ(data.size() % 24, 0u);
    for (size_t i = 0; i < index.size(); i += 8) {
      uint32_t key = u32(index, i), number = u32(index, i + 4);
      if (i > 0) {
        ASSERT_LT(u32(index, i - 8), key) << "index not strictly ascending";
      }
      ASSERT_LT(size_t(number) * 24, data.size());
      size_t at = size_t(number) * 24;
      ASSERT_EQ(u32(data, at), key);
      records[key] = Record{u32(data, at + 4),  u32(data, at + 8),  u32(data, at + 12),
                            u16(data, at + 16), u16(data, at + 18), u16(data, at + 20),
                            u16(data, at + 22)};
    }
  }
};

// The directories of the runs, removed after the last test.
class RunDirectories : public ::testing::Environment {
 public:
  static std::vector<std::string>& all() {
    static std::vector<std::string> dirs;
    return dirs;
  }
  void TearDown() override {
    for (const std::string& d : all()) std::filesystem::remove_all(d);
  }
};
const auto* const run_directories = ::testing::AddGlobalTestEnvironment(new RunDirectories);

BuildRun build(const std::string& pgn, const std::string& options = "") {
  BuildRun r;
  char dir[] = "/tmp/vornak_book_XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  r.dir = dir;
  RunDirectories::all().push_back(r.dir);
  std::ofstream(r.dir + "/games.pgn") << pgn;
  std::string command = "cd " + r.dir + " && '" + builder_path() + "' " + options +
                        " out games.pgn > stdout.txt 2> stderr.txt";
  int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = read_text(r.dir + "/stdout.txt");
  r.err = read_text(r.dir + "/stderr.txt");
  r.dir += "/out";
  return r;
}

// hash_hi after playing coordinate moves from the initial position.
uint32_t key_after(const std::vector<std::string>& moves) {
  new_game();
  int side = WHITE;
  for (const std::string& m : moves) {
    int from = (m[1] - '1') * 8 + (m[0] - 'a'), to = (m[3] - '1') * 8 + (m[2] - 'a');
    ply = 1;
    generate_moves(side);
    bool found = false;
    for (int i = ply_first_move[1]; i < ply_first_move[2] && !found; i++)
      if (move_stack[i].from == from && move_stack[i].to == to) {
        make_move(side, move_stack[i]);
        found = true;
      }
    EXPECT_TRUE(found) << m;
    side ^= 1;
  }
  return hash_hi;
}

uint32_t key_of_fen(const char* fen) {
  EXPECT_TRUE(set_position_from_fen(fen)) << fen;
  return hash_hi;
}

const char* const KNOWN_GAMES = R"(% an escape line, ignored
[Event "One"]
[White "A"]
[Black "B"]
[Result "1-0"]
[WhiteElo "2400"]
[BlackElo "2200"]

1. e4 {a comment with ) and ; inside} e5 (1... c5 2. Nf3 {nested} (2. c3) d6)
2. Nf3 $1 Nc6!? 3.Bb5 ; a comment to the end of the line 4. Qh5
1-0

[Event "Two"]
[Result "1/2-1/2"]
[WhiteElo "2600"]
[BlackElo "?"]

1.e4 e5 2.Nf3 Nf6 1/2-1/2

[Event "Three"]
[Result "0-1"]

1. d4 d5 2. c4 0-1

[Event "Four"]
[Result "1-0"]
[WhiteElo "2700"]
[BlackElo "2700"]

1. e4 e5 2. Ke3 Nc6 1-0

[Event "Five"]
[Result "*"]

1. e4 *
)";

TEST(BookBuilder, CountsResultsAndAverageRatingsPerPosition) {
  BuildRun r = build(KNOWN_GAMES);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "vornak-book: 5 games read, 2 skipped (1 without a result), 9 positions written, "
            "0 dropped for a shared key\n");
  EXPECT_EQ(r.err, "vornak-book: warning: games.pgn: game 4: move 2.Ke3 is illegal; game skipped\n");
  r.read_book();
  ASSERT_EQ(r.records.size(), 9u);

  // A missing or unreadable rating counts as the default, 2000.
  struct Case {
    std::vector<std::string> moves;
    Record expected;
  };
  const Case cases[] = {
      {{"e2e4"}, {1, 0, 1, 2500, 2100, BLACK, 0}},
      {{"e2e4", "e7e5"}, {1, 0, 1, 2500, 2100, WHITE, 0}},
      {{"e2e4", "e7e5", "g1f3"}, {1, 0, 1, 2500, 2100, BLACK, 0}},
      {{"e2e4", "e7e5", "g1f3", "b8c6"}, {1, 0, 0, 2400, 2200, WHITE, 0}},
      {{"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}, {1, 0, 0, 2400, 2200, BLACK, 0}},
      {{"e2e4", "e7e5", "g1f3", "g8f6"}, {0, 0, 1, 2600, 2000, WHITE, 0}},
      {{"d2d4"}, {0, 1, 0, 2000, 2000, BLACK, 0}},
      {{"d2d4", "d7d5"}, {0, 1, 0, 2000, 2000, WHITE, 0}},
      {{"d2d4", "d7d5", "c2c4"}, {0, 1, 0, 2000, 2000, BLACK, 0}},
  };
  for (const Case& c : cases) {
    uint32_t key = key_after(c.moves);
    SCOPED_TRACE(c.moves.back() + " after " + std::to_string(c.moves.size()) + " plies");
    ASSERT_EQ(r.records.count(key), 1u);
    const Record& got = r.records[key];
    EXPECT_EQ(got.white_wins, c.expected.white_wins);
    EXPECT_EQ(got.black_wins, c.expected.black_wins);
    EXPECT_EQ(got.draws, c.expected.draws);
    EXPECT_EQ(got.white_rating, c.expected.white_rating);
    EXPECT_EQ(got.black_rating, c.expected.black_rating);
    EXPECT_EQ(got.side, c.expected.side);
    EXPECT_EQ(got.spare, 0);
  }
}

TEST(BookBuilder, AFileWithAByteOrderMarkAndCrLfLinesGivesTheSameBook) {
  std::string windows = "\xEF\xBB\xBF";
  for (const char* c = KNOWN_GAMES; *c != '\0'; c++) windows += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
  BuildRun plain = build(KNOWN_GAMES), converted = build(windows);
  ASSERT_EQ(converted.status, 0) << converted.err;
  EXPECT_EQ(converted.out, plain.out);
  EXPECT_EQ(converted.err, plain.err);
  EXPECT_EQ(read_text(converted.dir + "/book.dat"), read_text(plain.dir + "/book.dat"));
  EXPECT_EQ(read_text(converted.dir + "/book.ind"), read_text(plain.dir + "/book.ind"));
}

TEST(BookBuilder, OptionsLimitPliesGamesAndSetTheDefaultRating) {
  struct Case {
    const char* options;
    const char* positions;
  };
  const Case cases[] = {
      {"-p 1", "2 positions"},           // 1.e4 and 1.d4
      {"--plies 3", "6 positions"},      // three plies of each opening
      {"-m 2", "3 positions"},           // only what games one and two share
  };
  for (const Case& c : cases) {
    BuildRun r = build(KNOWN_GAMES, c.options);
    ASSERT_EQ(r.status, 0) << c.options << ": " << r.err;
    EXPECT_NE(r.out.find(std::string(c.positions) + " written"), std::string::npos)
        << c.options << ": " << r.out;
  }
  // nothing was played three times: no book is written, and the run fails
  BuildRun none = build(KNOWN_GAMES, "--min-games 3");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("vornak-book: no position to write; the book in out is left as it was\n"),
            std::string::npos)
      << none.err;
  EXPECT_FALSE(std::filesystem::exists(none.dir));

  BuildRun r = build(KNOWN_GAMES, "-r 1800");
  ASSERT_EQ(r.status, 0) << r.err;
  r.read_book();
  const Record& e4 = r.records[key_after({"e2e4"})];
  EXPECT_EQ(e4.white_rating, 2500);
  EXPECT_EQ(e4.black_rating, (2200 + 1800) / 2);
  const Record& d4 = r.records[key_after({"d2d4"})];
  EXPECT_EQ(d4.white_rating, 1800);
  EXPECT_EQ(d4.black_rating, 1800);
}

TEST(BookBuilder, BadArgumentsStopBeforeWriting) {
  struct Case {
    const char* options;
    int status;
  };
  const Case cases[] = {
      {"-p 0", 2}, {"-p 401", 2}, {"-m x", 2}, {"-r 0", 2}, {"--bogus", 2},
      {"-p", 2},   {"out missing.pgn", 1},  // an input that cannot be read
  };
  for (const Case& c : cases) {
    BuildRun r = build(KNOWN_GAMES, c.options);
    EXPECT_EQ(r.status, c.status) << c.options;
    EXPECT_FALSE(std::ifstream(r.dir + "/book.ind").good()) << c.options;
  }
}

TEST(BookBuilder, ReplaysEverySanFormThroughTheEngineMoveGenerator) {
  // En passant, both castlings, file disambiguation, promotions with and
  // without '=', an under-promotion, check marks, a FEN start position.
  const char* pgn = R"([Event "Special moves"]
[Result "0-1"]

1. e4 d5 2. e5 f5 3. exf6 Nxf6 4. Nf3 Bg4 5. Be2 Nc6 6. O-O Qd7 7. d3 O-O-O
8. Nbd2 e5 9. Re1 Bd6 10. h3 Bxh3 11. gxh3 Qxh3 12. Nf1 Rhg8 0-1

[Event "From a set-up position"]
[SetUp "1"]
[FEN "4k3/1P6/8/8/8/8/6p1/R3K3 w Q - 0 1"]
[Result "1-0"]

1. b8=Q+ Kd7 2. O-O-O+ Kc6 3. Qb4 g1N 4. Rxg1 Kd5 1-0
)";
  BuildRun r = build(pgn, "-p 400");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "vornak-book: 2 games read, 0 skipped (0 without a result), 32 positions written, "
            "0 dropped for a shared key\n");
  r.read_book();
  // The last position of each game, keyed independently of the move reader.
  const uint32_t first = key_of_fen("2kr2r1/ppp3pp/2nb1n2/3pp3/8/3P1N1q/PPP1BP2/R1BQRNK1 w - - 2 13");
  const uint32_t second = key_of_fen("8/8/8/3k4/1Q6/8/8/2K3R1 w - - 1 5");
  ASSERT_EQ(r.records.count(first), 1u);
  EXPECT_EQ(r.records[first].black_wins, 1u);
  EXPECT_EQ(r.records[first].side, WHITE);
  ASSERT_EQ(r.records.count(second), 1u);
  EXPECT_EQ(r.records[second].white_wins, 1u);
  EXPECT_EQ(r.records[second].side, WHITE);
}

TEST(BookBuilder, MalformedGamesAreSkippedWithOneLineEachAndTheBuildGoesOn) {
  const char* pgn = R"([Result "1-0"]
1. e4 e5 2. Ke3 1-0

[Result "1-0"]
1. Nf3 d5 2. d3 c5 3. Nd2 1-0

[Result "1-0"]
1. e4 Zz5 1-0

[Result "1-0"]
1. e4 ) e5 1-0

[Result "1-0"]
1. d4 1-0

[Result "1-0"]
1. e4 (1. d4 d5
[Result "0-1"]
1. c4 0-1

[Result "1-0"]
1. e4 {never closed
)";
  BuildRun r = build(pgn);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "vornak-book: warning: games.pgn: game 1: move 2.Ke3 is illegal; game skipped\n"
            "vornak-book: warning: games.pgn: game 2: move 3.Nd2 is ambiguous; game skipped\n"
            "vornak-book: warning: games.pgn: game 3: move 1...Zz5 is unreadable; game skipped\n"
            "vornak-book: warning: games.pgn: game 4: an unmatched ')' after move 1.e4; game skipped\n"
            "vornak-book: warning: games.pgn: game 6: an unterminated variation after move 1.e4; "
            "game skipped\n"
            "vornak-book: warning: games.pgn: game 8: an unterminated comment after move 1.e4; "
            "game skipped\n");
  EXPECT_EQ(r.out,
            "vornak-book: 8 games read, 6 skipped (0 without a result), 2 positions written, "
            "0 dropped for a shared key\n");
  r.read_book();
  EXPECT_EQ(r.records.count(key_after({"d2d4"})), 1u);
  EXPECT_EQ(r.records.count(key_after({"c2c4"})), 1u);  // the game after the open variation
}

TEST(BookBuilder, AFenTagWhoseSideNotToMoveIsInCheckSkipsTheGame) {
  // white to move could take the king on e8: the game would corrupt the board
  const char* pgn = R"([FEN "4k3/8/8/8/8/8/4R3/4K3 w - - 0 1"]
[Result "1-0"]
1. Rxe8 1-0

[Result "1-0"]
1. d4 1-0
)";
  BuildRun r = build(pgn);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "vornak-book: warning: games.pgn: game 1: FEN tag with the side not to move in check; "
                   "game skipped\n");
  r.read_book();
  EXPECT_EQ(r.records.count(key_after({"d2d4"})), 1u);
}

TEST(BookBuilder, KeepsThePositionWithMoreGamesWhenTwoShareAKey) {
  // The same men reached with white to move in two games and with black to
  // move in one: the key does not tell them apart.
  const char* pgn = R"([FEN "4k3/8/8/8/8/8/8/4K3 w - - 0 1"]
[Result "1-0"]
1. Ke2 1-0

[FEN "3k4/8/8/8/8/8/4K3/8 b - - 0 1"]
[Result "0-1"]
1... Ke8 0-1

[FEN "3k4/8/8/8/8/8/4K3/8 b - - 0 1"]
[Result "1/2-1/2"]
1... Ke8 1/2-1/2
)";
  BuildRun r = build(pgn);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "vornak-book: 3 games read, 0 skipped (0 without a result), 1 positions written, "
            "1 dropped for a shared key\n");
  r.read_book();
  const Record& kept = r.records[key_of_fen("4k3/8/8/8/8/8/4K3/8 w - - 0 1")];
  EXPECT_EQ(kept.side, WHITE);
  EXPECT_EQ(kept.white_wins, 0u);
  EXPECT_EQ(kept.black_wins, 1u);
  EXPECT_EQ(kept.draws, 1u);
}

}  // namespace
