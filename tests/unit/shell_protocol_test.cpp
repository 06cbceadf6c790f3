// Protocol-2 additions: the handshake, ping, setboard, st and sd, the move
// line's form, and how they meet the input read while the engine ponders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "search/game.h"
#include "search/log.h"
#include "search/root.h"
#include "search/search.h"
#include "search/strength.h"
#include "search/time_control.h"
#include "shell/commands.h"
#include "engine/config.h"
#include "shell/input.h"
#include "shell/move_text.h"
#include "shell/protocol.h"
#include "engine/settings.h"
#include "shell/startup.h"
#include "shell_fixture.h"

namespace {

int square(const char* name) { return (name[1] - '1') * 8 + (name[0] - 'a'); }

// What a command prints on standard output.
template <typename Action>
std::string printed(Action action) {
  ::testing::internal::CaptureStdout();
  action();
  return ::testing::internal::GetCapturedStdout();
}

struct CommandCase {
  const char* line;
  bool handled;
  const char* output;
  int32_t st;  // fixed_move_seconds afterwards
  int16_t sd;  // depth_limit afterwards
};

TEST(ProtocolCommands, RecogniseTheirLinesAndLeaveAllOthersToTheMoveRow) {
  const std::string features = printed(print_features);
  const CommandCase cases[] = {
      {"protover 2", true, features.c_str(), 0, 0},
      {"protover 1", false, "", 0, 0},  // the original protocol: a refused move as before
      {"protover", false, "", 0, 0},
      {"accepted ping", true, "", 0, 0},
      {"rejected sigint", true, "", 0, 0},
      {"ping 12", true, "pong 12\n", 0, 0},
      {"ping", true, "pong\n", 0, 0},
      {"st 30", true, "", 30, 0},
      {"sd 6", true, "", 0, 6},
      {"st 0", true, "", 0, 0},
      {"st -5", true, "", 0, 0},
      {"sd 0", true, "", 0, 0},
      {"sd 99999", true, "", 0, INT16_MAX},
      {"stop 3", false, "", 0, 0},  // keywords are whole words
      {"sdx 3", false, "", 0, 0},
      {"Sd2", false, "", 0, 0},  // a knight move keeps its meaning
      {"e2e4", false, "", 0, 0},
  };
  for (const CommandCase& c : cases) {
    clear_search_limits();
    bool handled = false;
    EXPECT_EQ(printed([&] { handled = handle_protocol_command(c.line); }), c.output) << c.line;
    EXPECT_EQ(handled, c.handled) << c.line;
    EXPECT_EQ(fixed_move_seconds, c.st) << c.line;
    EXPECT_EQ(depth_limit, c.sd) << c.line;
  }
  clear_search_limits();
  protocol_version = 1;
}

// The features as xboard reads them: NAME=VALUE pairs, a value in double
// quotes running to the next quote, in the order sent; "|" between lines.
std::vector<std::pair<std::string, std::string>> read_features(const std::string& output) {
  std::vector<std::pair<std::string, std::string>> features;
  size_t at = 0;
  while (at < output.size()) {
    const size_t end = output.find('\n', at);
    std::string line = output.substr(at, end - at);
    at = end == std::string::npos ? output.size() : end + 1;
    EXPECT_EQ(line.rfind("feature ", 0), 0u) << line;
    size_t i = 8;
    while (i < line.size()) {
      const size_t equals = line.find('=', i);
      if (equals == std::string::npos) break;
      const std::string name = line.substr(i, equals - i);
      size_t value_end;
      std::string value;
      if (line[equals + 1] == '"') {
        value_end = line.find('"', equals + 2);
        value = line.substr(equals + 2, value_end - equals - 2);
        ++value_end;
      } else {
        value_end = std::min(line.find(' ', equals), line.size());
        value = line.substr(equals + 1, value_end - equals - 1);
      }
      features.emplace_back(name, value);
      i = line.find_first_not_of(' ', value_end);
      if (i == std::string::npos) break;
    }
    features.emplace_back("|", "");
  }
  return features;
}

TEST(ProtocolCommands, HandshakeKeepsTheVersionAndDeclaresWhatTheEngineDoes) {
  protocol_version = 1;
  printed([] { handle_protocol_command("protover 1"); });
  EXPECT_EQ(protocol_version, 1);
  printed([] { handle_protocol_command("protover 3"); });
  EXPECT_EQ(protocol_version, 3);
  protocol_version = 1;

  const int saved_setting = hash_setting_megabytes;
  hash_setting_megabytes = 8;
  book_enabled = 0;
  power_blitz_mode = 1;
  power_blitz_variant = 2;
  selectivity = 2;
  log_enabled = 0;
  ponder_enabled = 1;
  const auto features = read_features(printed(print_features));
  hash_setting_megabytes = saved_setting;
  selectivity = 0;
  power_blitz_mode = 0;
  power_blitz_variant = 0;

  std::map<std::string, std::string> plain;
  std::vector<std::string> options;
  for (const auto& [name, value] : features) {
    if (name == "option") options.push_back(value);
    else if (name != "|") plain[name] = value;
  }
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"myname", "Vornak ONYX 1.0"}, {"ping", "1"}, {"setboard", "1"}, {"usermove", "0"}, {"san", "0"},
           {"time", "1"}, {"draw", "0"}, {"sigint", "0"}, {"sigterm", "1"}, {"analyze", "1"}, {"colors", "1"},
           {"reuse", "1"}, {"memory", "1"}, {"exclude", "1"}, {"smp", "1"}})
    EXPECT_EQ(plain[name], value) << name;
  // done=1 the last feature of the last line, so that the interface has
  // every option when it stops waiting
  ASSERT_GE(features.size(), 2u);
  EXPECT_EQ(features[features.size() - 2], std::make_pair(std::string("done"), std::string("1")));
  EXPECT_EQ(std::count_if(features.begin(), features.end(), [](const auto& f) { return f.first == "done"; }), 1);

  // one option per setting, as the table has them now, but Threads: xboard
  // sets it with cores
  EXPECT_EQ(options, (std::vector<std::string>{"Hash -spin 8 0 128", "OwnBook -check 0",
                                               "Power Blitz -combo OFF /// ON /// CSS1 /// *CSS2 /// CSS3",
                                               "High Selectivity -combo OFF /// ON /// *MAX", "Log File -check 0",
                                               "Ponder -check 1", "Clear Hash -button", "MultiPV -spin 1 1 64",
                                               "Move Overhead -spin 0 0 5000",
                                               "UCI_LimitStrength -check 0",
                                               "UCI_Elo -spin " + std::to_string(STRENGTH_DEFAULT_ELO) + " " +
                                                   std::to_string(STRENGTH_MIN_ELO) + " " +
                                                   std::to_string(STRENGTH_MAX_ELO)}));
  // each name is found again, as the interface's option command gives it
  for (const std::string& option : options) {
    const std::string name = option.substr(0, option.find(" -"));
    const Setting* setting = find_setting(name.c_str());
    ASSERT_NE(setting, nullptr) << option;
    EXPECT_EQ(setting->name, name);
  }
}

TEST(AnnounceMove, UsesTheMoveFormAfterTheHandshake) {
  new_game();
  ASSERT_EQ(match_user_move("e2e4"), 1);
  side_to_move = BLACK;
  ASSERT_EQ(match_user_move("e7e5"), 1);
  move_to_text(square("e7"), square("e5"), 0);
  EXPECT_EQ(printed([] { announce_move(square("e7"), square("e5")); }), "2. ... e7e5\n");
  protocol_version = 2;
  EXPECT_EQ(printed([] { announce_move(square("e7"), square("e5")); }), "move e7e5\n");
  protocol_version = 1;
}

struct FenCase {
  const char* fen;
  int side;
  int ep;              // ep_square
  int half_moves;      // game_ply - last_irreversible_ply
  const char* legal;   // a move the FEN's rights allow
  const char* refused; // one they forbid, or none
};

TEST(SetBoardFromFen, SetsTheWholeRecordAndStartsAFreshGameRecord) {
  const FenCase cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 5 20", WHITE, NO_SQUARE, 5, "O-O", "O-O-O"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1", BLACK, NO_SQUARE, 0, "O-O-O", "O-O"},
      {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 3", BLACK, square("e3"), 0, "d4e3", nullptr},
      {"4k3/8/8/8/8/8/8/4K3 w - - 99 80", WHITE, NO_SQUARE, 99, "e1d1", nullptr},
  };
  for (const FenCase& c : cases) {
    new_game();
    ASSERT_EQ(match_user_move("d2d4"), 1);  // a game record to be replaced
    side_to_move = BLACK;
    ponder_move = 796;
    book_allowed = 1;
    iteration_depth = 5;
    EXPECT_EQ(printed([&] { EXPECT_EQ(set_board_from_fen(c.fen), 1) << c.fen; }), "") << c.fen;
    EXPECT_EQ(side_to_move, c.side) << c.fen;
    EXPECT_EQ(ep_square, c.ep) << c.fen;
    EXPECT_EQ(game_ply, 0) << c.fen;
    EXPECT_EQ(game_ply - last_irreversible_ply, c.half_moves) << c.fen;
    EXPECT_EQ(ponder_move, 0) << c.fen;
    EXPECT_EQ(book_allowed, 0) << c.fen;
    EXPECT_EQ(iteration_depth, 0) << c.fen;
    if (c.refused != nullptr) {
      EXPECT_EQ(match_user_move(c.refused), 0) << c.fen;
    }
    EXPECT_EQ(match_user_move(c.legal), 1) << c.fen;
  }
}

// The position's state a refused setboard must leave as it was.
struct Snapshot {
  std::vector<uint8_t> boards;
  uint32_t lo, hi, pawn_key;
  int side, ply, irreversible, ep;

  static Snapshot take() {
    Snapshot s;
    auto add = [&s](const void* at, size_t size) {
      const uint8_t* bytes = static_cast<const uint8_t*>(at);
      s.boards.insert(s.boards.end(), bytes, bytes + size);
    };
    add(piece_board, sizeof piece_board);
    add(color_board, sizeof color_board);
    add(piece_list, sizeof piece_list);
    add(pawn_list, sizeof pawn_list);
    add(piece_index_board, sizeof piece_index_board);
    add(moved_count, sizeof moved_count);
    add(piece_type_count, sizeof piece_type_count);
    s.lo = hash_lo;
    s.hi = hash_hi;
    s.pawn_key = pawn_hash_key;
    s.side = side_to_move;
    s.ply = game_ply;
    s.irreversible = last_irreversible_ply;
    s.ep = ep_square;
    return s;
  }
  bool operator==(const Snapshot& o) const {
    return boards == o.boards && lo == o.lo && hi == o.hi && pawn_key == o.pawn_key && side == o.side &&
           ply == o.ply && irreversible == o.irreversible && ep == o.ep;
  }
};

TEST(SetBoardFromFen, RefusedTextLeavesPositionAndGameRecordAsTheyWere) {
  const char* const refused[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",  // a rank one square short
      "8/8/8/8/8/8/8/8 w - - 0 1",                                 // no kings
      "k7/8/8/8/8/8/8/K7 x - - 0 1",                               // side
      "k7/8/8/8/8/8/8/K7 w X - 0 1",                               // castling field
      "k7/8/8/8/8/8/8/K7 w - e4 0 1",                              // en-passant square
      "kP6/8/8/8/8/8/8/K7 w - - 0 1",                              // pawn on the eighth rank
      "k6R/8/8/8/8/8/8/K7 w - - 0 1",                              // the king not to move is in check
      "k7/8/8/8/8/PPPPPPPP/P7/K7 w - - 0 1",                       // nine pawns
      "",
  };
  new_game();
  ASSERT_EQ(match_user_move("e2e4"), 1);
  side_to_move = BLACK;
  ASSERT_EQ(match_user_move("d7d5"), 1);
  side_to_move = WHITE;
  const Snapshot before = Snapshot::take();
  for (const char* fen : refused) {
    book_allowed = 1;
    EXPECT_EQ(printed([&] { EXPECT_EQ(set_board_from_fen(fen), 0); }),
              std::string("Error (invalid FEN): ") + fen + "\n");
    EXPECT_TRUE(Snapshot::take() == before) << fen;
    EXPECT_TRUE(position_is_consistent()) << fen;  // the bitboards came back with the boards
    EXPECT_EQ(book_allowed, 1) << fen;
  }
  // the game goes on: a capture, and both moves taken back to the start
  ASSERT_EQ(match_user_move("e4d5"), 1);
  take_back();
  take_back();
  take_back();
  const Snapshot after_take_back = Snapshot::take();
  new_game();
  EXPECT_EQ(after_take_back.lo, hash_lo);
  EXPECT_EQ(after_take_back.hi, hash_hi);
  EXPECT_EQ(after_take_back.ply, 0);
}

// Standard input is a pipe the test feeds; the log goes to a scratch file.
using ProtocolInput = PipedInput;

TEST_F(ProtocolInput, PingWhilePonderingIsAnsweredInPlaceAndTheSearchRunsOn) {
  ponder_on_e7e5();
  feed("hard\nping 7\n");
  EXPECT_EQ(printed([] { handle_background_input(); }), "pong 7\n");
  EXPECT_EQ(stop_requested, 0);
  EXPECT_EQ(background_search, 1);
  EXPECT_EQ(logged(), "I: hard\nI: ping 7\n");
}

struct HandBackCase {
  int version;
  const char* waiting;  // lines that arrive while pondering
  const char* left;     // pending_input once the search has been stopped
};

TEST_F(ProtocolInput, AfterTheHandshakeAStoppingLineGoesBackWholeAndFirst) {
  const HandBackCase cases[] = {
      // the original protocol: the word alone, in its place too
      {1, "setboard 8/8/8/8/8/8/8/K6k w - - 0 1\nping 9\n", "setboard\nping 9\n"},
      // force ends the pondering itself and goes back (it was taken in place)
      {1, "force d7d5 x\nnew\n", "force\nnew\n"},
      // protocol 2: the line from that word on, in its place
      {2, "setboard 8/8/8/8/8/8/8/K6k w - - 0 1\nping 9\n", "setboard 8/8/8/8/8/8/8/K6k w - - 0 1\nping 9\n"},
      {2, "force d7d5 x\nnew\n", "force d7d5 x\nnew\n"},
      {2, "sd 4\n", "sd 4\n"},
  };
  for (const HandBackCase& c : cases) {
    ponder_on_e7e5();
    protocol_version = c.version;
    feed(c.waiting);
    // all of it arrives before the search looks
    while (std::strlen(pending_input) < std::strlen(c.waiting)) fill_input();
    EXPECT_EQ(printed([] { handle_background_input(); }), "") << c.waiting;
    EXPECT_EQ(stop_now, 1) << c.waiting;
    EXPECT_EQ(pending_input, std::string(c.left)) << c.waiting;
  }
}

struct LimitCase {
  const char* lines;
  int32_t st;
  int16_t sd;
};

TEST_F(ProtocolInput, NewAndLevelClearTheFixedTimeAndTheDepthLimit) {
  const LimitCase cases[] = {
      {"st 5\nsd 4\nforce\nquit\n", 5, 4},
      {"st 5\nsd 4\nnew\nquit\n", 0, 0},
      {"st 5\nsd 4\nlevel 40 5 0\nquit\n", 0, 0},
      {"level 40 5 0\nst 5\nsd 4\nquit\n", 5, 4},
  };
  for (const LimitCase& c : cases) {
    new_game();
    feed(c.lines);
    do command_loop();
    while (!quit_flag);
    EXPECT_EQ(fixed_move_seconds, c.st) << c.lines;
    EXPECT_EQ(depth_limit, c.sd) << c.lines;
  }
}

TEST_F(ProtocolInput, SetboardInTheCommandLoopThenMovesFromThatPosition) {
  new_game();
  feed("force\nsetboard 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\nping 1\ne8d8\ne2e4\nquit\n");
  EXPECT_EQ(printed([] {
              do command_loop();
              while (!quit_flag);
            }),
            "pong 1\n");
  EXPECT_EQ(logged(),
            "force\nsetboard 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\nping 1\nBlack: e8d8\nWhite: e2e4\nquit\n");
}

}  // namespace
