#include "shell/console.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attack.h"
#include "board/makemove.h"
#include "board/position.h"
#include "engine/board_text.h"
#include "engine/engine.h"
#include "engine/move_names.h"
#include "platform/platform.h"
#include "platform/version.h"
#include "search/front_end.h"
#include "search/root.h"
#include "shell/protocol.h"

bool person_at_console;

namespace {

volatile std::sig_atomic_t interrupted;

void on_interrupt(int signal_number) {
  interrupted = 1;
  reinstall_for_interrupt(signal_number, on_interrupt);
}

const char* colour_name(int colour) { return colour == WHITE ? "White" : "Black"; }

// The commands by group, one line each.
const char HELP[] =
    "Moves:     e2e4 e7e8q (coordinates), Nf3 exd5 Qxf7+ e8=Q O-O (English), Sf3 ed T1e1 (German)\n"
    "Game:      new (the engine plays Black)  go (it plays the side to move)  force (you play both)\n"
    "           undo (take back a move)  remove (take back two)  white  black (set the side to move)\n"
    "Board:     d or board (show it)  setboard FEN  edit  castle -w00  ep SQUARE\n"
    "Clock:     level MOVES MINUTES INCREMENT  st SECONDS (a move)  sd DEPTH  time CS  otim CS\n"
    "Thinking:  hint  bk (the book's moves)  analyze, exit  ? (move now)  Ctrl-C (stop the search)\n"
    "           hard, easy, pb (pondering on, off, switched)  post, nopost\n"
    "Program:   help  quit; the settings are in vornak.ini (man 6 vornak)\n";

void print_board() {
  char text[1024];
  engine::board_diagram(text, sizeof text);
  std::fputs(text, stdout);
}

// The names of an ambiguous text's moves: "Nbd2 or Nfd2", "b8=Q, b8=R, b8=B or b8=N".
void print_candidates(const engine::MoveLookup& lookup) {
  char names[engine::MAX_NAMED_MOVES][16];
  for (int i = 0; i < lookup.count; ++i) engine::english_move_name(lookup.moves[i], names[i], sizeof names[i]);
  // in the order of the alphabet, as a person looks for them
  std::qsort(names, static_cast<size_t>(lookup.count), sizeof names[0],
             [](const void* a, const void* b) { return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b)); });
  for (int i = 0; i < lookup.count; ++i)
    std::printf("%s%s", i == 0 ? "" : i + 1 == lookup.count ? " or " : ", ", names[i]);
}

// Says how the game ended for side, to move now: true when it did.
bool tell_game_end(int side) {
  const engine::GameEnd end = engine::game_end(side);
  if (end == engine::GameEnd::checkmate)
    std::printf("Checkmate: %s wins (%s)\n", colour_name(side ^ 1), side == BLACK ? "1-0" : "0-1");
  else if (end == engine::GameEnd::stalemate)
    std::printf("Stalemate: a draw (1/2-1/2)\n");
  std::fflush(stdout);
  return end != engine::GameEnd::none;
}

}  // namespace

void detect_console() {
  person_at_console = standard_input_is_terminal() && standard_output_is_terminal();
  if (person_at_console) catch_interrupt(on_interrupt);
}

void greet_person() {
  std::printf("Vornak %s %s: type a move (e2e4, Nf3) to play White, help for the commands, quit to end.\n",
              VORNAK_EDITION, VORNAK_VERSION);
  std::fflush(stdout);
}

bool handle_console_command(const char* line) {
  if (!std::strcmp(line, "help")) {
    std::fputs(HELP, stdout);
  } else if (!std::strcmp(line, "d") || !std::strcmp(line, "board")) {
    print_board();
  } else {
    return false;
  }
  std::fflush(stdout);
  return true;
}

bool play_english_move(const char* line, bool forced) {
  return engine::play_english_move(line, forced).match == engine::MoveMatch::one;
}

void explain_refusal(const char* line) {
  const int side = side_to_move;
  if (!std::strcmp(line, "undo") || !std::strcmp(line, "remove")) {
    std::printf("No move to take back: the game is at its start\n");
  } else if (!engine::written_as_move(line)) {
    std::printf("Not a command or a move: %s (help lists the commands)\n", line);
  } else {
    const engine::MoveLookup lookup = engine::find_any_move(line);
    const engine::GameEnd end = engine::game_end(side);
    if (end == engine::GameEnd::checkmate)
      std::printf("Illegal move: %s (the game is over: %s is checkmated; new starts a game)\n", line,
                  colour_name(side));
    else if (end == engine::GameEnd::stalemate)
      std::printf("Illegal move: %s (the game is over: %s is stalemated; new starts a game)\n", line,
                  colour_name(side));
    else if (lookup.match == engine::MoveMatch::ambiguous) {
      std::printf("Ambiguous move: %s (", line);
      print_candidates(lookup);
      std::printf(")\n");
    } else if (lookup.match == engine::MoveMatch::illegal)
      std::printf("Illegal move: %s (it leaves the %s king in check)\n", line, side == WHITE ? "white" : "black");
    else
      std::printf("Illegal move: %s (%s to move has no such move)\n", line, colour_name(side));
  }
  std::fflush(stdout);
}

bool console_in_words() { return person_at_console && protocol_version < 2; }

void tell_game_end_after_player_move() { tell_game_end(side_to_move); }

void tell_think_result(const ThinkResult& result) {
  const int thinker = side_to_move;  // the side the think was for
  if (!result.played) {
    if (!tell_game_end(thinker)) std::printf("No move: the game record is full\n");
  } else {
    const int mover = color_board[result.move.to], opponent = mover ^ 1;
    if (result.resigns)
      std::printf("Vornak resigns: %s wins (%s)\n", colour_name(opponent), opponent == WHITE ? "1-0" : "0-1");
    else if (tell_game_end(opponent))
      ;
    else if (result.move.flags & ROOT_DRAW) {
      if (total_material[WHITE] == 0 && total_material[BLACK] == 0)
        std::printf("Draw: only the kings are left (1/2-1/2)\n");
      else if (game_ply - last_irreversible_ply >= 100)
        std::printf("Draw by the fifty-move rule (1/2-1/2)\n");
      else if (game_ply >= 400)
        std::printf("Draw: the game has reached 400 half-moves (1/2-1/2)\n");
      else
        std::printf("Draw by repetition (1/2-1/2)\n");
    }
  }
  std::fflush(stdout);
}

bool take_console_interrupt() {
  if (!interrupted) return false;
  interrupted = 0;
  return true;
}
