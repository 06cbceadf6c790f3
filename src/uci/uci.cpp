#include "uci/uci.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "book/book.h"
#include "eval/scores.h"
#include "search/front_end.h"
#include "search/game.h"
#include "search/game_end.h"
#include "search/log.h"
#include "search/root.h"
#include "search/search.h"
#include "search/time_control.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/settings.h"

namespace {

constexpr int WORD_SIZE = 128;            // words of a command line, cut to 127 characters

// --- the state of the dialogue ---
struct UciState {
  bool quit;                // quit, or the end of input
  bool searching;           // a go is being answered
  bool waits_for_stop;      // go infinite / go ponder: bestmove waits for stop or ponderhit
  bool pondering;           // go ponder, until ponderhit
  bool line_held_back;      // a command sent during a search waits for its end
  bool have_result;         // the think played a move (or had none) and said so
  ThinkResult result;       // what it said
  int64_t go_start_ms;      // steady clock when go arrived
  char game_start[LINE_SIZE];  // "startpos" or the FEN of the game on the board
  // The moves made on the board since that start, as they were given: fixed
  // tables rather than strings, so that a position command allocates nothing.
  char game_moves[GAME_RECORD_SIZE][WORD_SIZE];
  int game_move_count;
};
UciState uci;

char input_line[LINE_SIZE];

// Prints one line to the interface (and to the log).
void send(const char* format, ...) __attribute__((format(printf, 1, 2)));
void send(const char* format, ...) {
  char text[LINE_SIZE];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  std::printf("%s\n", text);
  std::fflush(stdout);
  write_log("%s\n", text);
}

// Copies the next blank-separated word at *cursor into word (cut to size - 1
// characters) and moves the cursor past it; false when none is left.
bool next_word(const char** cursor, char* word, size_t size) {
  const char* text = *cursor + std::strspn(*cursor, " \t");
  const size_t length = std::strcspn(text, " \t");
  if (length == 0) return false;
  const size_t copied = length < size - 1 ? length : size - 1;
  std::memcpy(word, text, copied);
  word[copied] = '\0';
  *cursor = text + length;
  return true;
}

// The coordinate text of a move word with its flags ("0000" for none).
const char* move_text(uint16_t word, uint32_t flags) {
  if (word == 0) return "0000";
  move_to_text(word >> 6 & 63, word & 63, flags);
  return move_texts.coordinate;
}

// --- reports of the search ---

// "cp S" or "mate N" (N in moves, negative when the engine is mated).
void format_score(int score, char* out, size_t size) {
  if (score > MATE_BOUND) std::snprintf(out, size, "mate %d", (MATE_SCORE - score + 1) / 2);
  else if (score < -MATE_BOUND) std::snprintf(out, size, "mate %d", -((MATE_SCORE + score) / 2));
  else std::snprintf(out, size, "cp %d", score);
}

// The last search line sent, without its time, nodes and seldepth: a report
// that would repeat it (an iteration's end after its last new best move) is
// not sent.
char last_line_key[LINE_SIZE];

// "info depth D score S [bound] seldepth SD multipv I time T nodes N [nps X]
// hashfull H pv ...": the score after the depth, as the first lines had it.
void send_search_line(const ThinkingReport& report, const char* bound, bool always) {
  if (report.score == SCORE_NONE || report.score == SCORE_UNKNOWN) return;
  char score[32];
  format_score(report.score, score, sizeof score);
  char key[LINE_SIZE];
  int used = std::snprintf(key, sizeof key, "info depth %d score %s%s seldepth %d multipv %d", report.depth, score,
                           bound, report.seldepth, report.line_number);
  char moves[LINE_SIZE] = "";
  int moves_used = 0;
  for (int i = 1; i <= MAX_PLY && report.line[i] != 0 && moves_used < LINE_SIZE - 8; ++i)
    moves_used += std::snprintf(moves + moves_used, sizeof moves - moves_used, " %s",
                                move_text(report.line[i], report.line_flags[i]));
  char repeat_key[2 * LINE_SIZE];
  std::snprintf(repeat_key, sizeof repeat_key, "%d %s%s %d%s", report.depth, score, bound, report.line_number, moves);
  if (!always && !std::strcmp(repeat_key, last_line_key)) return;
  std::snprintf(last_line_key, sizeof last_line_key, "%.*s", LINE_SIZE - 1, repeat_key);
  char speed[48] = "";
  // no speed before the first millisecond: a division by no time means nothing
  if (report.ms > 0)
    std::snprintf(speed, sizeof speed, " nps %llu", static_cast<unsigned long long>(nodes_per_second(report.nodes, report.ms)));
  char line[2 * LINE_SIZE];
  used = std::snprintf(line, sizeof line, "%s time %lld nodes %llu%s hashfull %d pv%s", key,
                       static_cast<long long>(report.ms), static_cast<unsigned long long>(report.nodes), speed,
                       report.hashfull, moves);
  (void)used;
  send("%.*s", LINE_SIZE - 1, line);
}

void report_thinking(const ThinkingReport& report) {
  const char* bound;
  switch (report.kind) {
    case REPORT_FAIL_LOW:
    case REPORT_FAIL_LOW_AGAIN:
      bound = " upperbound";
      break;
    case REPORT_FAIL_HIGH:
    case REPORT_FAIL_HIGH_AGAIN:
    case REPORT_LATER_FAIL_HIGH:
      bound = " lowerbound";
      break;
    case REPORT_NEW_BEST:
    case REPORT_ITERATION_END:
      bound = "";
      break;
    default:  // the first move begun, the move played: nothing new to show
      return;
  }
  // the same line again once its iteration ends is left out
  send_search_line(report, bound, report.kind != REPORT_ITERATION_END);
}

// Several lines, the final line, progress and the move under search.
void report_information(const ThinkingReport& report) {
  switch (report.kind) {
    case REPORT_LINE:
      send_search_line(report, "", true);
      break;
    case REPORT_FINAL:
      if (report.score == SCORE_NONE) return;
      send_search_line(report, "", true);
      break;
    case REPORT_CURRENT_MOVE:
      send("info depth %d currmove %s currmovenumber %d", report.depth, move_text(report.line[1], report.line_flags[1]),
           report.move_number);
      break;
    case REPORT_PROGRESS: {
      char speed[48] = "";
      if (report.ms > 0)
        std::snprintf(speed, sizeof speed, " nps %llu",
                      static_cast<unsigned long long>(nodes_per_second(report.nodes, report.ms)));
      send("info depth %d seldepth %d time %lld nodes %llu%s hashfull %d", report.depth, report.seldepth,
           static_cast<long long>(report.ms), static_cast<unsigned long long>(report.nodes), speed, report.hashfull);
      break;
    }
    default:
      break;
  }
}

void report_result(const ThinkResult& result) {
  uci.have_result = true;
  uci.result = result;
  if (result.played) log_elapsed_time();
}

// --- input during a search ---

void hold_back_line(const char* line);

// The commands a search answers at once; any other line ends the search and
// waits for its end.
void handle_line_during_search(const char* line) {
  char word[WORD_SIZE];
  const char* cursor = line;
  if (!next_word(&cursor, word, sizeof word)) return;
  if (!std::strcmp(word, "isready")) {
    send("readyok");
  } else if (!std::strcmp(word, "stop")) {
    uci.waits_for_stop = false;
    engine::stop();
  } else if (!std::strcmp(word, "ponderhit")) {
    if (!uci.pondering) return;
    // the expected move was played: from now on a normal search on the clock
    uci.pondering = false;
    uci.waits_for_stop = false;
    if (background_search) engine::ponder_hit();
  } else if (!std::strcmp(word, "quit")) {
    uci.quit = true;
    uci.waits_for_stop = false;
    engine::stop();
  } else if (!std::strcmp(word, "debug")) {
  } else {
    hold_back_line(line);
    uci.waits_for_stop = false;
    engine::stop();
  }
}

// Lines are read only once whole: the search must not stand still waiting
// for the rest of a line that has not arrived.
void look_at_uci_input() {
  while (!uci.line_held_back && !uci.quit && whole_line_waiting()) {
    if (read_line(input_line, sizeof input_line) < 0) {
      uci.quit = true;
      uci.waits_for_stop = false;
      engine::stop();
      return;
    }
    handle_line_during_search(input_line);
  }
}

// The line is read again after the search, before anything that came later.
void hold_back_line(const char* line) {
  if (put_line_first(line)) uci.line_held_back = true;
}

// --- commands ---

void print_identity() {
  send("id name %s", engine::ENGINE_NAME);
  send("id author %s", engine::ENGINE_AUTHOR);
  char line[LINE_SIZE];
  for (int i = 0; i < SETTING_COUNT; ++i) {
    format_uci_option(SETTINGS[i], line, sizeof line);
    send("%s", line);
  }
  send("uciok");
}

// Copies the first length characters of text, at most LINE_SIZE - 1 of them,
// into copy (LINE_SIZE long) without the blanks at their end.
void copy_trimmed(char* copy, const char* text, size_t length) {
  if (length > LINE_SIZE - 1) length = LINE_SIZE - 1;
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
}

// setoption name NAME [value VALUE]: NAME and VALUE may hold blanks.
void set_option(const char* arguments) {
  const char* name = std::strstr(arguments, "name ");
  if (name == nullptr) {
    send("info string setoption without a name");
    return;
  }
  name += 5;
  name += std::strspn(name, " \t");
  const char* value_at = std::strstr(name, " value ");
  char option_name[LINE_SIZE];
  copy_trimmed(option_name, name, value_at != nullptr ? static_cast<size_t>(value_at - name) : std::strlen(name));
  char value_text[LINE_SIZE] = "";
  if (value_at != nullptr) {
    const char* v = value_at + 7;
    v += std::strspn(v, " \t");
    copy_trimmed(value_text, v, std::strlen(v));
  }
  switch (engine::set_option(option_name, value_text)) {
    case engine::OptionStatus::applied:
      break;
    case engine::OptionStatus::unknown_name:
      send("info string unknown option %s", option_name);
      break;
    case engine::OptionStatus::bad_value:
      send("info string bad value for %s: %s", find_setting(option_name)->name, value_text);
      break;
  }
}

// A new game record: its start, no moves yet.
void record_game_start(const char* start) {
  std::snprintf(uci.game_start, sizeof uci.game_start, "%s", start);
  uci.game_move_count = 0;
}

// Adds a move made on the board to the moves since the start.
void record_game_move(const char* move) {
  if (uci.game_move_count < GAME_RECORD_SIZE)
    std::snprintf(uci.game_moves[uci.game_move_count++], WORD_SIZE, "%s", move);
}

// Makes the moves of the blank-separated list; false (after saying which one)
// at the first that cannot be played, the moves before it stay made.
bool make_moves(const char* list) {
  char move[WORD_SIZE];
  while (next_word(&list, move, sizeof move)) {
    if (!engine::play_move(move)) {
      send("info string illegal move %s: the position stays before it", move);
      return false;
    }
    record_game_move(move);
  }
  return true;
}

// The list with the moves already on the board skipped, when it continues
// the game on the board from the same start; nullptr when it does not.
const char* moves_after_game_on_board(const char* start, const char* list) {
  if (std::strcmp(start, uci.game_start) != 0 || game_ply != uci.game_move_count) return nullptr;
  char move[WORD_SIZE];
  for (int i = 0; i < uci.game_move_count; ++i)
    if (!next_word(&list, move, sizeof move) || std::strcmp(move, uci.game_moves[i]) != 0) return nullptr;
  return list;
}

// Sets up the start of a game: true, or false with the position unchanged.
bool set_up_start(const char* start) {
  if (!std::strcmp(start, "startpos")) {
    engine::set_start_position();
  } else {
    const char* reason;
    if (!engine::set_position(start, &reason)) {
      send("info string illegal position %s%s%s: the position stays as it was", start,
           reason[0] != '\0' ? ": " : "", reason);
      return false;
    }
  }
  record_game_start(start);
  return true;
}

// position startpos|fen FEN [moves M1 M2 ...]. A list that continues the game
// on the board only adds its new moves, so the game record (repetitions, the
// book's marks) is that of a game played move by move.
void set_up_position(const char* arguments) {
  const char* cursor = arguments;
  char word[WORD_SIZE];
  if (!next_word(&cursor, word, sizeof word)) {
    send("info string position without startpos or fen");
    return;
  }
  // the FEN's words joined by single blanks: never longer than the line
  char start[LINE_SIZE] = "";
  if (!std::strcmp(word, "startpos")) {
    std::strcpy(start, "startpos");
    if (!next_word(&cursor, word, sizeof word)) word[0] = '\0';
  } else if (!std::strcmp(word, "fen")) {
    size_t length = 0;
    while (length < sizeof start && next_word(&cursor, word, sizeof word) && std::strcmp(word, "moves") != 0)
      length += std::snprintf(start + length, sizeof start - length, "%s%s", length > 0 ? " " : "", word);
    if (std::strcmp(word, "moves") != 0) word[0] = '\0';
  } else {
    send("info string position without startpos or fen: %s", word);
    return;
  }
  const char* list = !std::strcmp(word, "moves") ? cursor : "";

  if (const char* rest = moves_after_game_on_board(start, list)) {
    make_moves(rest);
    return;
  }
  if (set_up_start(start)) make_moves(list);
}

int64_t number_after(const char** cursor) {
  char word[WORD_SIZE];
  if (!next_word(cursor, word, sizeof word)) return 0;
  return std::strtoll(word, nullptr, 10);
}

// The limits of a go command. A search without a clock (infinite, depth,
// nodes or nothing) is an analysis that no clock stops.
engine::SearchLimits read_go(const char* arguments) {
  engine::SearchLimits limits;
  const char* cursor = arguments;
  char word[WORD_SIZE];
  while (next_word(&cursor, word, sizeof word)) {
    if (!std::strcmp(word, "wtime")) limits.time_ms[WHITE] = number_after(&cursor);
    else if (!std::strcmp(word, "btime")) limits.time_ms[BLACK] = number_after(&cursor);
    else if (!std::strcmp(word, "winc")) limits.increment_ms[WHITE] = number_after(&cursor);
    else if (!std::strcmp(word, "binc")) limits.increment_ms[BLACK] = number_after(&cursor);
    else if (!std::strcmp(word, "movestogo")) limits.moves_to_go = static_cast<int>(number_after(&cursor));
    else if (!std::strcmp(word, "movetime")) limits.move_time_ms = number_after(&cursor);
    else if (!std::strcmp(word, "depth")) limits.depth = static_cast<int>(number_after(&cursor));
    else if (!std::strcmp(word, "nodes")) {
      const int64_t nodes = number_after(&cursor);
      limits.nodes = nodes > 0 ? static_cast<uint64_t>(nodes) : 0;
    } else if (!std::strcmp(word, "infinite")) limits.infinite = true;
    else if (!std::strcmp(word, "ponder")) limits.ponder = true;
    else if (!std::strcmp(word, "mate")) limits.mate_moves = static_cast<int>(number_after(&cursor));
    else if (!std::strcmp(word, "searchmoves")) {
      // the moves up to the next word that is no legal move
      const char* before = cursor;
      while (next_word(&cursor, word, sizeof word)) {
        const uint16_t code = engine::root_move_code(word);
        if (code == 0) {
          cursor = before;
          break;
        }
        if (limits.chosen_count < MAX_CHOSEN_MOVES) limits.chosen[limits.chosen_count++] = code;
        before = cursor;
      }
    }
  }
  // the position stays as the interface set it: a second go searches it again
  limits.keep_position = true;
  return limits;
}

// The best move found when the think played none itself (pondering,
// analysis, a stopped search): the root move and the reply after it.
void send_best_move() {
  if (uci.have_result) {
    const ThinkResult& r = uci.result;
    if (!r.played) {
      send("bestmove 0000");
      return;
    }
    char best[8];
    std::snprintf(best, sizeof best, "%s", move_text(move_word(r.move.from, r.move.to), r.move.flags));
    if (ponder_move != 0 && ponder_move == pv[2] && pv[1] == move_word(r.move.from, r.move.to))
      send("bestmove %s ponder %s", best, move_text(pv[2], pv_flags[2]));
    else
      send("bestmove %s", best);
    return;
  }
  if (legal_count == 0 || root_move == nullptr || root_move->from == root_move->to) {
    send("bestmove 0000");
    return;
  }
  const uint16_t best = move_word(root_move->from, root_move->to);
  char text[8];
  std::snprintf(text, sizeof text, "%s", move_text(best, root_move->flags));
  if (pv[1] == best && pv[2] != 0) send("bestmove %s ponder %s", text, move_text(pv[2], pv_flags[2]));
  else send("bestmove %s", text);
}

void wait_for_stop();

// go ...: one search and exactly one bestmove.
void go(const char* arguments) {
  const engine::SearchLimits limits = read_go(arguments);
  uci.go_start_ms = steady_ms();
  uci.searching = true;
  uci.pondering = limits.ponder;
  uci.waits_for_stop = limits.infinite || limits.ponder;
  uci.have_result = false;
  last_line_key[0] = '\0';
  if (engine::think(limits.ponder ? engine::ThinkMode::ponder : engine::ThinkMode::play, limits) ==
      engine::ThinkStatus::unplayable) {
    send("info string illegal position: no search");
    uci.have_result = true;
    uci.result = ThinkResult{};
  }
  if (uci.waits_for_stop) wait_for_stop();
  send_best_move();
  uci.searching = false;
  uci.pondering = false;
}

// After a search that ended by itself while the interface still expects it
// to run (go infinite, go ponder): waits for stop or ponderhit.
void wait_for_stop() {
  while (uci.waits_for_stop && !uci.quit && !uci.line_held_back) {
    if (read_line(input_line, sizeof input_line) < 0) {
      uci.quit = true;
      return;
    }
    handle_line_during_search(input_line);
  }
}

void new_uci_game() {
  engine::new_game();
  record_game_start("startpos");
}

// --- the command table ---

struct UciCommand {
  const char* keyword;
  void (*handle)(const char* arguments);
};

const UciCommand COMMANDS[] = {
    {"uci", [](const char*) { print_identity(); }},                // the handshake again
    {"isready", [](const char*) { send("readyok"); }},             // everything before is done
    {"setoption", set_option},                                      // setoption name N [value V]
    {"ucinewgame", [](const char*) { new_uci_game(); }},           // a new game follows
    {"position", set_up_position},                                   // position startpos|fen F [moves ...]
    {"go", go},                                                     // go [limits]
    {"stop", [](const char*) {}},                                   // no search runs: nothing to stop
    {"ponderhit", [](const char*) {}},                              // likewise
    {"debug", [](const char*) {}},                                  // debug on|off: no debug output
    {"register", [](const char*) {}},                               // nothing to register
    {"quit", [](const char*) { uci.quit = true; }},                // ends the program
};

void handle_command(const char* line) {
  const char* cursor = line;
  char word[WORD_SIZE];
  if (!next_word(&cursor, word, sizeof word)) return;
  for (const UciCommand& command : COMMANDS)
    if (!std::strcmp(word, command.keyword)) {
      command.handle(cursor + std::strspn(cursor, " \t"));
      return;
    }
  send("info string unknown command %s", line);
}

}  // namespace

bool first_line_is_uci() {
  while (std::strchr(pending_input, '\n') == nullptr && std::strlen(pending_input) < INPUT_SIZE - 1)
    if (!fill_input()) break;
  const char* text = pending_input + std::strspn(pending_input, " \t");
  return std::strncmp(text, "uci", 3) == 0 && std::strchr(" \t\r\n", text[3]) != nullptr;
}

void uci_loop() {
  engine::set_front_end(FrontEnd{report_thinking, report_result, look_at_uci_input, report_information});
  engine::set_user_message_word("info string");
  uci = UciState{};
  record_game_start("startpos");
  while (!uci.quit) {
    uci.line_held_back = false;
    if (read_line(input_line, sizeof input_line) < 0) break;  // the end of input acts as quit
    if (std::strlen(input_line) == INPUT_SIZE - 1) {
      send("info string line too long: it is dropped");
      continue;
    }
    write_log("%s\n", input_line);
    handle_command(input_line);
  }
}
