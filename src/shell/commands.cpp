#include "shell/commands.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attack.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "search/front_end.h"
#include "search/game.h"
#include "search/game_end.h"
#include "search/log.h"
#include "search/root.h"
#include "search/search.h"
#include "search/time_control.h"
#include "engine/engine.h"
#include "shell/console.h"
#include "shell/edit.h"
#include "shell/input.h"
#include "shell/move_text.h"
#include "shell/output.h"
#include "shell/protocol.h"
#include "shell/startup.h"

uint8_t force_mode;
uint8_t ponder_hit;


char tokens[TOKEN_COUNT][TOKEN_SIZE];

static const char ARGUMENT_DELIMITERS[] = " ;";

int tokenise(const char* line, char out[][TOKEN_SIZE], const char* delimiters) {
  char copy[LINE_SIZE];
  const size_t length = strnlen(line, LINE_SIZE - 1);
  std::memcpy(copy, line, length);
  copy[length] = '\0';
  for (int i = 0; i < 16; ++i) out[i][0] = '\0';

  int count = 0;
  const char* next = copy;
  while (count < TOKEN_COUNT) {
    next += std::strspn(next, delimiters);
    if (*next == '\0') break;
    const size_t word = std::strcspn(next, delimiters);
    const size_t kept = word < TOKEN_SIZE - 1 ? word : TOKEN_SIZE - 1;  // longer words are cut
    std::memcpy(out[count], next, kept);
    out[count][kept] = '\0';
    ++count;
    next += word;
  }
  return count;
}

void set_clock_from_command(int own, const char* centiseconds) {
  engine::set_clock(own != 0, read_number(centiseconds));
}

// The shell's look at input during a search; on a terminal Ctrl-C stops the search first.
static void look_at_console_input() {
  if (take_console_interrupt()) {
    engine::stop();
    return;
  }
  look_at_input();
}

void use_xboard_front_end() {
  engine::set_front_end(FrontEnd{print_thinking, announce_result, look_at_console_input, print_lines});
}

void take_back_move() { engine::take_back(1); }

void search_if_playable(int side, int mode) {
  // the xboard game's think: on the clocks of level, st, sd, time and otim
  engine::SearchLimits limits;
  limits.time_control = true;
  choose_root_moves(limits);
  const engine::ThinkMode think_mode = mode == THINK_PONDER ? engine::ThinkMode::ponder
                                       : mode == THINK_BOOK ? engine::ThinkMode::book
                                                            : engine::ThinkMode::play;
  (void)side;  // the side to move, or its opponent after the expected move made for pondering
  note_think_start();
  take_console_interrupt();  // a Ctrl-C pressed before the search does not stop it
  const engine::ThinkStatus status = engine::think(think_mode, limits);
  note_think_end();
  if (status == engine::ThinkStatus::unplayable) {
    std::printf("tellusererror Illegal position\n");
    std::fflush(stdout);
  }
}

void set_level(const char* line) {
  tokenise(line, tokens, ARGUMENT_DELIMITERS);
  const int moves = static_cast<int16_t>(read_number(tokens[1]));
  const long increment = read_number(tokens[3]);
  long minutes = 0, seconds = 0;
  if (std::strchr(tokens[2], ':') == nullptr) {
    minutes = read_number(tokens[2]);
  } else {
    char base[TOKEN_SIZE];
    std::strcpy(base, tokens[2]);
    tokenise(base, tokens, " :");
    minutes = read_number(tokens[0]);
    seconds = read_number(tokens[1]);
  }
  engine::set_level(moves, minutes, seconds, increment);
}

// ep SQUARE: the en-passant square, none when the argument names no square.
static void set_ep_square(const char* line) {
  tokenise(line, tokens, ARGUMENT_DELIMITERS);
  const char* name = tokens[1];
  const bool square = name[0] >= 'a' && name[0] <= 'h' && name[1] >= '1' && name[1] <= '8';
  engine::set_ep_square(square ? (name[1] - '1') * 8 + (name[0] - 'a') : -1);
  write_log("EP-Feld: %d\n", static_cast<int8_t>(ep_square));
}

// Pondering start: makes the expected reply and thinks on the opponent's
// time. True when the reply arrived meanwhile and the engine has answered it.
static bool ponder_expected_move() {
  if (!engine::make_expected_move()) return false;
  std::printf("Hint: %s\n", move_texts.coordinate);
  std::fflush(stdout);
  ponder_hit = 0;
  search_if_playable(side_to_move ^ 1, THINK_PONDER);
  if (ponder_hit) return true;
  engine::unmake_expected_move();
  return false;
}

// What the command loop does after a line has been handled.
enum class Next {
  ECHO,     // log the line, resume analysis, read on
  RETURN,   // leave command_loop
  READ_ON,  // read the next line at once
};

static bool is(const char* line, const char* keyword) { return std::strcmp(line, keyword) == 0; }
static bool begins(const char* line, const char* keyword) {
  return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

// Resumes the analysis after a command.
static void analysis_step() {
  if (analyze_mode && !quit_flag) search_if_playable(side_to_move, THINK_PLAY);
}

// --- the command table ---

// How a command's keyword matches a line.
enum class Match {
  WHOLE,   // the whole line is the keyword
  PREFIX,  // the line begins with the keyword (its arguments follow)
};

struct ShellCommand {
  const char* keyword;
  Match match;
  bool (*applies)();                 // a condition beside the keyword, null for none
  Next (*handle)(const char* line);  // what the command does
};

// The commands in the order they are tested; a line none of them takes goes
// to the protocol-2 additions, and then it is a move.
const ShellCommand COMMANDS[] = {
    {"level", Match::PREFIX, nullptr, [](const char* line) {  // level MOVES BASE INCREMENT
       set_level(line);
       engine::clear_search_limits();
       return Next::ECHO;
     }},
    {"time", Match::PREFIX, nullptr, [](const char* line) {  // time CENTISECONDS: the engine's clock
       tokenise(line, tokens, ARGUMENT_DELIMITERS);
       set_clock_from_command(1, tokens[1]);
       return Next::ECHO;
     }},
    {"otim", Match::PREFIX, nullptr, [](const char* line) {  // otim CENTISECONDS: the opponent's clock
       tokenise(line, tokens, ARGUMENT_DELIMITERS);
       set_clock_from_command(0, tokens[1]);
       return Next::ECHO;
     }},
    {"post", Match::WHOLE, nullptr, [](const char*) { return Next::ECHO; }},
    {"nopost", Match::WHOLE, nullptr, [](const char*) { return Next::ECHO; }},
    {"quit", Match::WHOLE, nullptr, [](const char*) {
       quit_flag = 1;
       return Next::ECHO;
     }},
    {"fritz", Match::WHOLE, nullptr, [](const char*) {
       engine::set_fritz_mode();
       return Next::ECHO;
     }},
    {"ponder", Match::PREFIX, nullptr, [](const char* line) {  // ponder MOVE: the move to ponder on
       tokenise(line, tokens, ARGUMENT_DELIMITERS);
       const uint16_t word = parse_move_word(tokens[1], WHITE);
       engine::set_expected_move(word == NO_MOVE_WORD ? 0 : word);
       write_log("%s\n", line);
       return Next::RETURN;
     }},
    {"castle", Match::PREFIX, nullptr, [](const char* line) {  // castle -w00|-w000|-b00|-b000: deny a right
       tokenise(line, tokens, ARGUMENT_DELIMITERS);
       engine::deny_castling_right(tokens[1]);
       return Next::ECHO;
     }},
    {"ep", Match::PREFIX, nullptr, [](const char* line) {  // ep SQUARE
       set_ep_square(line);
       return Next::ECHO;
     }},
    {"exit", Match::WHOLE, nullptr, [](const char*) {
       engine::set_analysing(false);
       return Next::ECHO;
     }},
    {"analyze", Match::WHOLE, nullptr, [](const char* line) {
       engine::set_analysing(true);
       write_log("%s\n", line);
       return Next::RETURN;
     }},
    {"pb", Match::WHOLE, nullptr, [](const char*) {
       engine::set_pondering(!ponder_enabled);
       return Next::ECHO;
     }},
    {"xboard", Match::WHOLE, nullptr, [](const char*) { return Next::ECHO; }},
    {"?", Match::WHOLE, nullptr, [](const char*) { return Next::ECHO; }},
    {"easy", Match::WHOLE, nullptr, [](const char*) {
       engine::set_pondering(false);
       return Next::ECHO;
     }},
    {"hard", Match::WHOLE, nullptr, [](const char*) {
       engine::set_pondering(true);
       return Next::ECHO;
     }},
    {"edit", Match::WHOLE, nullptr, [](const char*) {
       edit_position();
       return Next::ECHO;
     }},
    {"go", Match::WHOLE, nullptr, [](const char* line) {  // the engine plays the side to move
       force_mode = 0;
       engine::set_analysing(false);
       write_log("%s\n", line);
       search_if_playable(side_to_move, THINK_PLAY);
       return Next::READ_ON;
     }},
    {"force", Match::WHOLE, nullptr, [](const char*) {
       force_mode = 1;
       return Next::ECHO;
     }},
    {"new", Match::WHOLE, nullptr, [](const char*) {
       // standard chess again: an interface names any other variant after new
       engine::set_chess960(false);
       engine::new_game();
       force_mode = 0;
       return Next::ECHO;
     }},
    {"hint", Match::WHOLE, nullptr, [](const char*) {
       if (ponder_move != 0) {
         move_to_text(ponder_move >> 6 & 63, ponder_move & 63, 0);
         std::printf("Hint: %s\n", move_texts.coordinate);
         std::fflush(stdout);
       }
       return Next::ECHO;
     }},
    {"white", Match::WHOLE, nullptr, [](const char*) {
       engine::set_side_to_move(WHITE);
       force_mode = 0;
       return Next::ECHO;
     }},
    {"black", Match::WHOLE, nullptr, [](const char*) {
       engine::set_side_to_move(BLACK);
       force_mode = 0;
       return Next::ECHO;
     }},
    {"undo", Match::WHOLE, [] { return game_ply > 0; }, [](const char*) {
       engine::take_back(1);
       return Next::ECHO;
     }},
    {"remove", Match::WHOLE, [] { return game_ply > 1; }, [](const char*) {
       engine::take_back(2);
       return Next::ECHO;
     }},
    {"bk", Match::WHOLE, nullptr, [](const char*) {  // the book's statistics of the position
       search_if_playable(side_to_move, THINK_BOOK);
       std::fflush(stdout);
       return Next::ECHO;
     }},
    {"random", Match::WHOLE, nullptr, [](const char*) { return Next::ECHO; }},
    // the status of an analysis that has ended: its last figures, without
    // searching the position again (which would print its lines a second time)
    {".", Match::WHOLE, [] { return protocol_version >= 2 && analyze_mode != 0; }, [](const char*) {
       print_analysis_status();
       return Next::READ_ON;
     }},
};

// Handles one non-empty line: the commands of the table in their order, the
// protocol-2 additions, and any other line as a move.
static Next handle_line(const char* line) {
  if (person_at_console && handle_console_command(line)) return Next::ECHO;
  for (const ShellCommand& command : COMMANDS) {
    const bool matches = command.match == Match::WHOLE ? is(line, command.keyword) : begins(line, command.keyword);
    if (matches && (command.applies == nullptr || command.applies())) return command.handle(line);
  }
  // the handshake, ping, setboard, st, sd, settings, result
  if (handle_protocol_command(line)) return Next::ECHO;
  // any other line is a move; a Chess960 castling may carry the check mark
  // that SAN gives it (O-O+), which the move texts do not have
  char castling[8];
  if (engine::chess960_on() && std::strncmp(line, "O-O", 3) == 0 && std::strlen(line) < sizeof castling) {
    const size_t length = std::strlen(line);
    std::memcpy(castling, line, length + 1);
    if (castling[length - 1] == '+' || castling[length - 1] == '#') castling[length - 1] = '\0';
    line = castling;
  }
  // a person may also write it in English
  if (!engine::play_move(line, force_mode != 0) && !(person_at_console && play_english_move(line, force_mode != 0))) {
    if (console_in_words()) explain_refusal(line);
    else refuse_line(line);
    return Next::ECHO;
  }
  if (console_in_words() && (force_mode || analyze_mode)) tell_game_end_after_player_move();
  if (analyze_mode) return Next::RETURN;  // the next call resumes the analysis
  if (!force_mode) search_if_playable(side_to_move, THINK_PLAY);
  analysis_step();
  return Next::RETURN;
}

void command_loop() {
  engine::prepare_for_commands();
  quit_flag = 0;

  if (ponder_move != 0 && ponder_enabled && !force_mode && !analyze_mode) {
    if (ponder_expected_move()) return;
  } else if (analyze_mode) {
    search_if_playable(side_to_move, THINK_PLAY);
  }

  char line[LINE_SIZE];
  while (!quit_flag) {
    if (read_line(line, sizeof line) < 0) {
      quit_flag = 1;  // the end of input ends the program as quit does
      break;
    }
    if (line[0] == '\0') continue;
    const Next next = handle_line(line);
    if (next == Next::RETURN) return;
    if (next == Next::ECHO) {
      write_log("%s\n", line);
      analysis_step();
    }
  }
}
