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
#include "shell/edit.h"
#include "shell/input.h"
#include "shell/move_text.h"
#include "shell/output.h"
#include "shell/protocol.h"
#include "shell/startup.h"

uint8_t force_mode;
uint8_t ponder_enabled;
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

long read_number(const char* text) {
  // as a 32-bit long: values beyond its range stop at its ends
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return value;
}

void set_time_control() {
  clock_in_use = 1;
  moves_to_go[WHITE] = moves_to_go[BLACK] = moves_per_control;
  // figures from the command line are not limited: the sum is kept within range
  int64_t seconds = int64_t{base_minutes} * 60 + base_seconds;
  if (seconds > INT32_MAX) seconds = INT32_MAX;
  if (seconds < INT32_MIN) seconds = INT32_MIN;
  clock_seconds[WHITE] = clock_seconds[BLACK] = static_cast<int32_t>(seconds);
}

void set_clock_from_command(int own, const char* centiseconds) {
  const long hundredths = read_number(centiseconds);
  const long seconds = hundredths / 100;
  const int colour = own ? (engine_side & 1) : (engine_side & 1) ^ 1;
  set_clock_ms(colour, int64_t{hundredths} * 10);
  const char* whose = own ? "Vornak" : "opponent";
  if (EngineMode == 5)
    write_log("Remaining time (%s): %2ld:%2ld for %2ld moves\n", whose, seconds / 60, seconds % 60,
              static_cast<long>(moves_to_go[colour]));
  else
    write_log("Remaining time (%s): %2ld:%2ld\n", whose, seconds / 60, seconds % 60);
}

void use_xboard_front_end() { front_end = FrontEnd{print_thinking, announce_result, look_at_input}; }

void take_back_move() {
  take_back();
  const int mover = side_to_move;
  if (clock_in_use && moves_per_control > 1) moves_to_go[mover]++;
  game_over = 0;
  iteration_depth = 0;
}

void search_if_playable(int side, int mode) {
  if (!position_is_playable(side)) {
    std::printf("tellusererror Illegal position\n");
    std::fflush(stdout);
    return;
  }
  clear_impossible_ep_square(side);
  iteration_depth = 0;
  think(side, mode);
}

void set_level(const char* line) {
  base_seconds = 0;
  tokenise(line, tokens, ARGUMENT_DELIMITERS);
  const int moves = static_cast<int16_t>(read_number(tokens[1]));
  increment_seconds = static_cast<int32_t>(read_number(tokens[3]));
  if (std::strchr(tokens[2], ':') == nullptr) {
    base_minutes = static_cast<int32_t>(read_number(tokens[2]));
  } else {
    char base[TOKEN_SIZE];
    std::strcpy(base, tokens[2]);
    tokenise(base, tokens, " :");
    base_minutes = static_cast<int32_t>(read_number(tokens[0]));
    base_seconds = static_cast<int32_t>(read_number(tokens[1]));
  }
  if (moves == 0) {
    EngineMode = 1;
    moves_per_control = 50;
  } else if (moves == 1) {
    EngineMode = 2;
    moves_per_control = 1;
  } else if (moves > 1) {
    EngineMode = 5;
    moves_per_control = static_cast<int16_t>(moves);
  }
  set_time_control();
}

// ep SQUARE: the en-passant square, none when the argument names no square.
static void set_ep_square(const char* line) {
  tokenise(line, tokens, ARGUMENT_DELIMITERS);
  const char* name = tokens[1];
  const bool square = name[0] >= 'a' && name[0] <= 'h' && name[1] >= '1' && name[1] <= '8';
  ep_square = square ? static_cast<uint8_t>((name[1] - '1') * 8 + (name[0] - 'a')) : NO_SQUARE;
  write_log("EP-Feld: %d\n", static_cast<int8_t>(ep_square));
}

// Pondering start: makes the expected reply and thinks on the opponent's
// time. True when the reply arrived meanwhile and the engine has answered it.
static bool ponder_expected_move() {
  const int side = side_to_move;
  const int from = ponder_move >> 6 & 63, to = ponder_move & 63;
  if (piece_board[from] == PAWN && (rank_of(to) == 0 || rank_of(to) == 7)) return false;
  if (!position_is_playable(side) || !game_record_has_room()) return false;

  ply = 2;
  generate_moves(side);
  ply = 1;
  const MoveEntry* found = nullptr;
  for (int i = ply_first_move[2]; i < ply_first_move[3] && found == nullptr; ++i)
    if (move_stack[i].from == from && move_stack[i].to == to) found = &move_stack[i];
  if (found == nullptr) return false;
  const MoveEntry expected = *found;

  move_to_text(from, to, 0);
  make_move(side, expected);
  if (square_attacked(piece_list[side][0], side ^ 1)) {
    // an expected move given by the ponder command may be illegal
    unmake_move(side, expected);
    return false;
  }
  std::printf("Hint: %s\n", move_texts.coordinate);
  std::fflush(stdout);
  ponder_hit = 0;
  iteration_depth = 0;
  think(side ^ 1, 2);
  if (ponder_hit) return true;
  unmake_move(side, expected);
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
  if (analyze_mode && !quit_flag) search_if_playable(side_to_move, 1);
}

// Handles one non-empty line: the commands in the order they are tested,
// and any other line as a move.
static Next handle_line(const char* line) {
  if (begins(line, "level")) {  // level MOVES BASE INCREMENT
    set_level(line);
    clear_search_limits();
  } else if (begins(line, "time")) {  // time CENTISECONDS: the engine's clock
    tokenise(line, tokens, ARGUMENT_DELIMITERS);
    set_clock_from_command(1, tokens[1]);
  } else if (begins(line, "otim")) {  // otim CENTISECONDS: the opponent's clock
    tokenise(line, tokens, ARGUMENT_DELIMITERS);
    set_clock_from_command(0, tokens[1]);
  } else if (is(line, "post") || is(line, "nopost")) {
  } else if (is(line, "quit")) {
    quit_flag = 1;
  } else if (is(line, "fritz")) {
    fritz_mode = 1;
  } else if (begins(line, "ponder")) {  // ponder MOVE: the move to ponder on
    tokenise(line, tokens, ARGUMENT_DELIMITERS);
    const uint16_t word = parse_move_word(tokens[1], WHITE);
    ponder_move = word == NO_MOVE_WORD ? 0 : word;
    write_log("%s\n", line);
    return Next::RETURN;
  } else if (begins(line, "castle")) {  // castle -w00|-w000|-b00|-b000: deny a right
    tokenise(line, tokens, ARGUMENT_DELIMITERS);
    deny_castling_right(tokens[1]);
  } else if (begins(line, "ep")) {  // ep SQUARE
    set_ep_square(line);
  } else if (is(line, "exit")) {
    analyze_mode = 0;
  } else if (is(line, "analyze")) {
    analyze_mode = 1;
    write_log("%s\n", line);
    return Next::RETURN;
  } else if (is(line, "pb")) {
    ponder_enabled ^= 1;
  } else if (is(line, "xboard") || is(line, "?")) {
  } else if (is(line, "easy")) {
    ponder_enabled = 0;
  } else if (is(line, "hard")) {
    ponder_enabled = 1;
  } else if (is(line, "edit")) {
    edit_position();
  } else if (is(line, "go")) {  // the engine plays the side to move
    force_mode = 0;
    analyze_mode = 0;
    write_log("%s\n", line);
    search_if_playable(side_to_move, 1);
    return Next::READ_ON;
  } else if (is(line, "force")) {
    force_mode = 1;
  } else if (is(line, "new")) {
    new_game();
    force_mode = 0;
    clear_search_limits();
  } else if (is(line, "hint")) {
    if (ponder_move != 0) {
      move_to_text(ponder_move >> 6 & 63, ponder_move & 63, 0);
      std::printf("Hint: %s\n", move_texts.coordinate);
      std::fflush(stdout);
    }
  } else if (is(line, "white") || is(line, "black")) {
    side_to_move = line[0] == 'w' ? WHITE : BLACK;
    force_mode = 0;
    analyze_mode = 0;
    iteration_depth = 0;
  } else if (is(line, "undo") && game_ply > 0) {
    take_back_move();
  } else if (is(line, "remove") && game_ply > 1) {
    take_back_move();
    take_back_move();
  } else if (is(line, "bk")) {  // the book's statistics of the position
    ply = 1;
    search_if_playable(side_to_move, 3);
    std::fflush(stdout);
  } else if (is(line, "random")) {
  } else if (handle_protocol_command(line)) {  // the handshake, ping, setboard, st, sd, settings, result
  } else {
    // any other line is a move
    iteration_depth = 0;
    ply = 1;
    if (!match_user_move(line)) {
      refuse_line(line);
      return Next::ECHO;
    }
    if (force_mode) count_forced_move(side_to_move);
    side_to_move ^= 1;
    if (analyze_mode) return Next::RETURN;  // the next call resumes the analysis
    if (!force_mode) search_if_playable(side_to_move, 1);
    analysis_step();
    return Next::RETURN;
  }
  return Next::ECHO;
}

void command_loop() {
  ply = 1;
  quit_flag = 0;

  if (ponder_move != 0 && ponder_enabled && !force_mode && !analyze_mode) {
    if (ponder_expected_move()) return;
  } else if (analyze_mode) {
    search_if_playable(side_to_move, 1);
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
