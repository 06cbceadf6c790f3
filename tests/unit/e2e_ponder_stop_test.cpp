// Pondering ended by the interface: every command that leaves the guessed
// position (force, analyze, easy, new, setboard, edit, undo, remove, quit)
// stops the ponder search, and the engine goes on from the position the
// interface means. "Stopped" is seen from outside as an engine that uses no
// processor time while it waits for its next line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/fen.h"
#include "engine_process.h"
#include "search_test_fixture.h"

namespace {

// The processor time the engine has used so far, in clock ticks.
long cpu_ticks(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t name_end = text.rfind(')');
  if (name_end == std::string::npos) return -1;
  std::istringstream fields(text.substr(name_end + 2));
  std::string field;
  long user = 0, system = 0;
  // fields from the state on: utime and stime are the 12th and 13th
  for (int i = 1; i <= 13 && fields >> field; ++i) {
    if (i == 12) user = std::stol(field);
    if (i == 13) system = std::stol(field);
  }
  return user + system;
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The ticks used in a second. An engine waiting for input uses none; one
// that searches uses as much as the machine gives it (on two busy cores
// still well above the bound used here).
long ticks_in_a_second(const EngineProcess& engine) {
  const long before = cpu_ticks(engine.pid());
  pause_ms(1000);
  return cpu_ticks(engine.pid()) - before;
}

constexpr long IDLE_TICKS = 1;   // 10 ms in a second: waiting, not searching
constexpr long BUSY_TICKS = 3;   // 30 ms in a second: searching, even on a crowded machine

bool is_thinking_line(const std::string& line) {
  return !line.empty() && std::isdigit(static_cast<unsigned char>(line[0]));
}

// The first move of a thinking line (depth score time nodes moves...).
std::string first_move(const std::string& line) {
  std::istringstream in(line);
  std::string field;
  for (int i = 0; i < 5 && in >> field; ++i) {
  }
  return field;
}

// The engine playing black at about half a second a move, pondering on.
struct PonderingGame {
  EngineProcess engine;
  bool protocol_two;
  std::string reply;     // black's answer to 1.e4
  std::string expected;  // the move it ponders on

  explicit PonderingGame(bool handshake) : protocol_two(handshake) {
    engine.write_config("1", "OFF", "ON", "OFF", "OFF");
    engine.start();
    engine.send("xboard");
    if (handshake) {
      engine.send("protover 2");
      std::optional<std::string> line;
      while ((line = engine.read_line()) && line->find("done=1") == std::string::npos) {
      }
    }
    engine.send_raw("new\nlevel 40 0:20 0\npost\nhard\ntime 2000\notim 2000\ne2e4\n");
    reply = next_move();
    // a search whose line holds one move names no expected reply: then the
    // ponder command names one, and the pondering starts all the same
    std::optional<std::string> hint = engine.read_line(3000);
    if (!hint) {
      engine.send("ponder g1f3");
      hint = engine.read_line(10000);
    }
    if (hint && hint->rfind("Hint: ", 0) == 0) expected = hint->substr(6);
  }

  // Thinking lines and move lines up to the next line that is neither.
  std::vector<std::string> lines_until_quiet(int quiet_ms) {
    std::vector<std::string> lines;
    while (std::optional<std::string> line = engine.read_line(quiet_ms)) lines.push_back(*line);
    return lines;
  }

  // The next move line of the engine, its move; "" when none comes.
  std::string next_move(int timeout_ms = 20000) {
    while (std::optional<std::string> line = engine.read_line(timeout_ms))
      if (line->rfind("move ", 0) == 0 || line->find(". ... ") != std::string::npos)
        return line->substr(line->rfind(' ') + 1);
    return "";
  }
};

const char INITIAL[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Whether the moves can be played one after the other from the position.
bool legal_from(const std::string& fen, const std::string& moves) {
  new_game();
  return set_position_from_fen(fen.c_str()) && search_test::play_moves(moves);
}

// The game has begun and the engine ponders: the precondition of every test.
void expect_pondering(PonderingGame& game) {
  ASSERT_FALSE(game.reply.empty()) << game.engine.output();
  ASSERT_FALSE(game.expected.empty()) << game.engine.output();
  ASSERT_GE(ticks_in_a_second(game.engine), BUSY_TICKS) << "not pondering";
}

// ---------------------------------------------------------------------------
// The commands that end pondering and then wait: the engine is idle after
// them and plays on from the position the command leaves.

struct StopCase {
  const char* name;
  std::string lines;        // sent while the engine ponders
  std::string start_fen;    // the position the check starts from ("" the initial one)
  std::string before;       // the moves from there up to the follow-up
  std::string follow_up;    // sent once the engine waits; "" none
  bool answers;             // the follow-up makes the engine move
};

void PrintTo(const StopCase& tested, std::ostream* out) { *out << tested.name; }

class PonderingEndsAt : public ::testing::TestWithParam<StopCase> {};

TEST_P(PonderingEndsAt, TheCommandAndTheEngineWaits) {
  const StopCase& c = GetParam();
  PonderingGame game(true);
  expect_pondering(game);
  game.engine.send_raw(c.lines);
  pause_ms(1000);  // the command is read within a poll of the search
  EXPECT_LE(ticks_in_a_second(game.engine), IDLE_TICKS) << "still searching after " << c.name;
  if (c.follow_up.empty()) return;
  game.engine.send_raw(c.follow_up);
  if (!c.answers) return;
  const std::string move = game.next_move();
  ASSERT_FALSE(move.empty()) << game.engine.output();
  EXPECT_TRUE(legal_from(c.start_fen.empty() ? INITIAL : c.start_fen, c.before + " " + move))
      << c.name << ": " << move << " after " << c.before;
}

// After 1.c4 e5, white to move.
const char AFTER_C4_E5[] = "rnbqkbnr/pppp1ppp/8/4p3/2P5/8/PP1PPPPP/RNBQKBNR w KQkq - 0 2";

INSTANTIATE_TEST_SUITE_P(
    E2E, PonderingEndsAt,
    ::testing::Values(
        // a new game: white to move from the start, the engine black
        StopCase{"new", "new\n", "", "d2d4", "d2d4\n", true},
        // the position set, the engine still black
        StopCase{"setboard", std::string("setboard ") + AFTER_C4_E5 + "\n", AFTER_C4_E5, "g1f3", "g1f3\n", true},
        // edit mode waits for its lines; "." leaves it with the position kept
        StopCase{"edit", "edit\n", "", "", "", false},
        // black's reply taken back: black to move, the engine plays it on go
        StopCase{"undo", "undo\n", "", "e2e4", "go\n", true},
        // both moves taken back: white to move from the start
        StopCase{"remove", "remove\n", "", "d2d4", "d2d4\n", true}),
    [](const ::testing::TestParamInfo<StopCase>& tested) { return std::string(tested.param.name); });

TEST(PonderingEndsAtQuit, TheEngineEndsAtOnce) {
  PonderingGame game(true);
  expect_pondering(game);
  game.engine.send("quit");
  EXPECT_EQ(game.engine.wait_exit(5000, false), 0) << game.engine.output();
}

// ---------------------------------------------------------------------------
// force, analyze and easy: what xboard sends when its user leaves the game
// (Edit Game, Analysis Mode) or switches pondering off. In both protocols.

class PonderingEndedBy : public ::testing::TestWithParam<bool> {};

TEST_P(PonderingEndedBy, ForceEndsItAndTakesTheExpectedMoveBack) {
  PonderingGame game(GetParam());
  expect_pondering(game);
  game.engine.send("force");
  pause_ms(1000);
  EXPECT_LE(ticks_in_a_second(game.engine), IDLE_TICKS) << "still pondering in force mode";
  // the expected move entered now is a move of the game, not a ponder hit:
  // the engine in force mode answers nothing, and go then makes it play
  // black's second move after it
  game.engine.send(game.expected);
  pause_ms(1000);
  EXPECT_EQ(game.engine.unread().find("move "), std::string::npos) << game.engine.unread();
  EXPECT_EQ(game.engine.unread().find(". ... "), std::string::npos) << game.engine.unread();
  game.engine.send("go");
  const std::string move = game.next_move();
  ASSERT_FALSE(move.empty()) << game.engine.output();
  EXPECT_TRUE(legal_from(INITIAL, "e2e4 " + game.reply + " " + game.expected + " " + move))
      << "e2e4 " << game.reply << " " << game.expected << " " << move;
}

TEST_P(PonderingEndedBy, AnalyzeAnalysesThePositionOnTheBoard) {
  // xboard's Analysis Mode while the engine ponders: force, then analyze
  PonderingGame game(GetParam());
  expect_pondering(game);
  game.engine.send("force");
  pause_ms(1500);
  (void)game.lines_until_quiet(300);  // the ponder lines printed before the force
  game.engine.send("analyze");
  std::vector<std::string> lines = game.lines_until_quiet(3000);
  game.engine.send("exit");
  int analysed = 0;
  for (const std::string& line : lines) {
    if (!is_thinking_line(line)) continue;
    ++analysed;
    // white to move after 1.e4 and black's reply, not black after the guess
    EXPECT_TRUE(legal_from(INITIAL, "e2e4 " + game.reply + " " + first_move(line)))
        << line << " after e2e4 " << game.reply;
  }
  EXPECT_GT(analysed, 0) << game.engine.output();
  pause_ms(1000);
  EXPECT_LE(ticks_in_a_second(game.engine), IDLE_TICKS) << "still searching after exit";
}

TEST_P(PonderingEndedBy, EasyEndsItAndTheEngineNoLongerPonders) {
  PonderingGame game(GetParam());
  expect_pondering(game);
  game.engine.send("easy");
  pause_ms(1000);
  EXPECT_LE(ticks_in_a_second(game.engine), IDLE_TICKS) << "still pondering after easy";
  // the guessed move now gets a search of its own and an answer, and after
  // it no expected move and no pondering
  game.engine.send(game.expected);
  const std::string move = game.next_move();
  ASSERT_FALSE(move.empty()) << game.engine.output();
  EXPECT_TRUE(legal_from(INITIAL, "e2e4 " + game.reply + " " + game.expected + " " + move));
  pause_ms(1000);
  EXPECT_EQ(game.engine.unread().find("Hint:"), std::string::npos) << game.engine.unread();
  EXPECT_LE(ticks_in_a_second(game.engine), IDLE_TICKS) << "pondering although easy";
}

INSTANTIATE_TEST_SUITE_P(E2E, PonderingEndedBy, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& tested) {
                           return std::string(tested.param ? "ProtocolTwo" : "ProtocolOne");
                         });

}  // namespace
