#include "uci/uci.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "board/attack.h"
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
#include "search/threads.h"
#include "search/time_control.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/inspect.h"
#include "engine/position_setup.h"
#include "engine/settings.h"

namespace {

constexpr int WORD_SIZE = 128;            // words of a command line, cut to 127 characters
// A UCI line is read whole whatever its length (the position line of a game
// of 1,000 plies is about 5,000 characters); only a line past this size,
// which no game needs, is dropped.
constexpr size_t UCI_LINE_LIMIT = 1 << 20;

// --- the state of the dialogue ---
struct UciState {
  bool quit;                // quit, or the end of input
  bool searching;           // a go is being answered
  bool waits_for_stop;      // go infinite / go ponder: bestmove waits for stop or ponderhit
  bool pondering;           // go ponder, until ponderhit
  bool stopped;             // the search under way was told to stop
  bool have_result;         // the think played a move (or had none) and said so
  bool position_refused;    // the last position command failed: go has no position to search
  bool book_wanted;         // OwnBook is on (the files may still be missing or empty)
  ThinkResult result;       // what it said
  int64_t go_start_ms;      // steady clock when go arrived
  char game_start[LINE_SIZE];  // "startpos" or the FEN of the game on the board
  // The moves made on the board since that start, as they were given, each
  // followed by a blank. Strings that keep their capacity: after the longest
  // game so far a position command allocates nothing.
  std::string game_moves;
  int game_move_count;
};
UciState uci;

// The lines read and not yet handled, in the order they came. A search takes
// only stop, ponderhit, isready, quit (and the lines answered without a
// position: uci, debug, register, unknown ones) as they come; every other
// line, a go among them, waits here until no search runs. Once the search is
// told to stop, a stop or ponderhit sent after a waiting go belongs to that
// go's search and waits too.
// The first `deferred` lines are those the running search has looked at and
// left; the command loop then takes them one by one from the front, and a go
// taken from there starts a search that looks at the rest as newly arrived.
struct WaitingLines {
  std::deque<std::string> lines;
  size_t deferred = 0;   // lines[0, deferred): left by the running search
  bool go_deferred = false;  // one of them is a go
};
WaitingLines waiting;

std::string input_line;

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

// Reads one line whole, of any length (standard input through the shell's
// pending buffer): 1, or -1 at the end of input (a last line without its line
// feed is dropped, as the shell's read_line drops it). A carriage return
// counts as a blank.
int read_whole_line(std::string& line) {
  line.clear();
  bool too_long = false;
  for (;;) {
    const char* line_feed = std::strchr(pending_input, '\n');
    const size_t length = line_feed != nullptr ? static_cast<size_t>(line_feed - pending_input) : std::strlen(pending_input);
    if (line.size() + length > UCI_LINE_LIMIT) too_long = true;
    if (!too_long) line.append(pending_input, length);
    const size_t taken = length + (line_feed != nullptr ? 1 : 0);
    std::memmove(pending_input, pending_input + taken, std::strlen(pending_input + taken) + 1);
    if (line_feed != nullptr) break;
    if (!fill_input()) {
      line.clear();
      return -1;
    }
  }
  if (too_long) {
    line.clear();
    send("info string line longer than %lu bytes: it is dropped", static_cast<unsigned long>(UCI_LINE_LIMIT));
  }
  for (char& c : line)
    if (c == '\r') c = ' ';
  return 1;
}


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
  char line[3 * LINE_SIZE];  // the key and the moves, each under LINE_SIZE, and the figures between them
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

void print_identity();

// Reads the next line of standard input onto the end of the waiting lines:
// false at the end of input, which acts as quit.
bool read_into_waiting() {
  if (read_whole_line(input_line) < 0) {
    uci.quit = true;
    uci.waits_for_stop = false;
    engine::stop();
    return false;
  }
  waiting.lines.push_back(input_line);
  return true;
}

// Looks at the first waiting line the running search has not looked at:
// acts on it now, or leaves it for after the search (see WaitingLines).
void look_at_waiting_line() {
  const std::string& line = waiting.lines[waiting.deferred];
  char word[WORD_SIZE];
  const char* cursor = line.c_str();
  if (!next_word(&cursor, word, sizeof word)) {
    waiting.lines.erase(waiting.lines.begin() + static_cast<std::ptrdiff_t>(waiting.deferred));
    return;
  }
  const bool for_later_search = waiting.go_deferred && uci.stopped;
  bool handled = true;
  if (!std::strcmp(word, "isready")) {
    send("readyok");
  } else if (!std::strcmp(word, "quit")) {
    uci.quit = true;
    uci.waits_for_stop = false;
    engine::stop();
  } else if (!std::strcmp(word, "stop") && !for_later_search) {
    uci.waits_for_stop = false;
    uci.stopped = true;
    engine::stop();
  } else if (!std::strcmp(word, "ponderhit") && !for_later_search) {
    // the expected move was played: from now on a normal search on the clock
    if (uci.pondering) {
      uci.pondering = false;
      uci.waits_for_stop = false;
      if (background_search) engine::ponder_hit();
    }
  } else if (!std::strcmp(word, "uci")) {
    print_identity();
  } else if (!std::strcmp(word, "debug") || !std::strcmp(word, "register")) {
  } else if (!std::strcmp(word, "setoption") || !std::strcmp(word, "position") || !std::strcmp(word, "ucinewgame") ||
             !std::strcmp(word, "go") || !std::strcmp(word, "stop") || !std::strcmp(word, "ponderhit") ||
             !std::strcmp(word, "d") || !std::strcmp(word, "eval")) {
    // d and eval look at the position, which the search is changing: after it
    if (!std::strcmp(word, "go")) waiting.go_deferred = true;
    handled = false;
  } else {
    send("info string unknown command %s", line.c_str());
  }
  if (handled) {
    write_log("%s\n", line.c_str());  // a line left for later is logged when it is handled
    waiting.lines.erase(waiting.lines.begin() + static_cast<std::ptrdiff_t>(waiting.deferred));
  } else {
    ++waiting.deferred;
  }
}

// Lines are read only once whole: the search must not stand still waiting
// for the rest of a line that has not arrived.
void look_at_uci_input() {
  while (!uci.quit) {
    if (waiting.deferred == waiting.lines.size()) {
      if (!whole_line_waiting()) return;
      if (!read_into_waiting()) return;
    }
    look_at_waiting_line();
  }
}

// The waiting lines a search left are handed to the command loop; a search
// begun by one of them looks at the rest afresh.
void end_search_input() {
  waiting.deferred = 0;
  waiting.go_deferred = false;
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
  // at the first uci: the settings file and the book the start used, and any
  // trouble it met
  static bool told = false;
  bool for_user;
  for (int i = 0; !told && engine::start_note(i, &for_user) != nullptr; ++i)
    send("info string %s", engine::start_note(i, &for_user));
  told = true;
  send("uciok");
}

// Joins the words at *cursor up to the word stop (not taken) or the end into
// out (LINE_SIZE long) with single blanks; *cursor is left after stop.
void join_words_until(const char** cursor, const char* stop, char* out) {
  out[0] = '\0';
  size_t used = 0;
  char word[WORD_SIZE];
  while (next_word(cursor, word, sizeof word)) {
    if (stop != nullptr && !std::strcmp(word, stop)) return;
    used += std::snprintf(out + used, used < LINE_SIZE ? LINE_SIZE - used : 0, "%s%s", used > 0 ? " " : "", word);
    if (used >= LINE_SIZE) used = LINE_SIZE - 1;
  }
}

// Says so when OwnBook is on and the book cannot give a move: its files are
// missing or unreadable (the book is then off) or empty.
void check_book_files() {
  if (!uci.book_wanted) return;
  if (!book_enabled)
    send("info string OwnBook: book.dat and book.ind cannot be read: the engine plays without a book");
  else if (book_index_entries == 0)
    send("info string OwnBook: book.dat and book.ind are empty: the engine plays without a book");
}

// setoption name NAME [value VALUE]: NAME and VALUE may hold blanks; words
// are separated by any run of blanks and tabs, and a button takes an empty
// value ("setoption name Clear Hash value").
void set_option(const char* arguments) {
  const char* cursor = arguments;
  char word[WORD_SIZE];
  if (!next_word(&cursor, word, sizeof word) || std::strcmp(word, "name") != 0) {
    send("info string setoption without a name");
    return;
  }
  char option_name[LINE_SIZE];
  char value_text[LINE_SIZE];
  join_words_until(&cursor, "value", option_name);
  join_words_until(&cursor, nullptr, value_text);
  const Setting* setting = find_setting(option_name);
  if (setting == nullptr) {
    send("info string unknown option %s", option_name);
    return;
  }
  if (engine::set_option(setting->name, value_text) == engine::OptionStatus::bad_value) {
    send("info string bad value for %s: %s", setting->name, value_text);
    return;
  }
  // the castling rules changed: the next position is set up afresh, its
  // moves read by the new rules
  if (!std::strcmp(setting->name, "UCI_Chess960")) uci.game_start[0] = '\0';
  if (!std::strcmp(setting->name, "OwnBook")) {
    int value = 0;
    read_setting_value(*setting, value_text, &value);
    uci.book_wanted = value != 0;
    check_book_files();
  }
}

// A new game record: its start, no moves yet.
void record_game_start(const char* start) {
  std::snprintf(uci.game_start, sizeof uci.game_start, "%s", start);
  uci.game_moves.clear();
  uci.game_move_count = 0;
}

// Adds a move made on the board to the moves since the start.
void record_game_move(const char* move) {
  uci.game_moves.append(move);
  uci.game_moves.push_back(' ');
  ++uci.game_move_count;
}

// Interfaces may write the promotion letter in upper case (e7e8Q): a move in
// coordinates gets it in lower case, as the engine's move texts have it.
void lower_promotion_letter(char* move) {
  const auto square = [](const char* at) { return at[0] >= 'a' && at[0] <= 'h' && at[1] >= '1' && at[1] <= '8'; };
  if (std::strlen(move) == 5 && square(move) && square(move + 2) && std::strchr("QRBN", move[4]) != nullptr)
    move[4] = static_cast<char>(move[4] - 'A' + 'a');
}

// Makes the moves of the blank-separated list; false (after saying which one)
// at the first that cannot be played, the moves before it stay made. The
// game record is compacted as it fills, so a game of any length fits.
bool make_moves(const char* list) {
  char move[WORD_SIZE];
  while (next_word(&list, move, sizeof move)) {
    lower_promotion_letter(move);
    compact_game_record();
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
  if (std::strcmp(start, uci.game_start) != 0 || game_plies_dropped + game_ply != uci.game_move_count)
    return nullptr;
  const char* recorded = uci.game_moves.c_str();
  char move[WORD_SIZE], made[WORD_SIZE];
  for (int i = 0; i < uci.game_move_count; ++i) {
    if (!next_word(&list, move, sizeof move) || !next_word(&recorded, made, sizeof made)) return nullptr;
    lower_promotion_letter(move);
    if (std::strcmp(move, made) != 0) return nullptr;
  }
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
    uci.position_refused = true;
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
    uci.position_refused = true;
    return;
  }
  const char* list = !std::strcmp(word, "moves") ? cursor : "";

  if (const char* rest = moves_after_game_on_board(start, list)) {
    uci.position_refused = !make_moves(rest);
    return;
  }
  uci.position_refused = !set_up_start(start) || !make_moves(list);
}

int64_t number_after(const char** cursor) {
  char word[WORD_SIZE];
  if (!next_word(cursor, word, sizeof word)) return 0;
  return std::strtoll(word, nullptr, 10);
}

// A clock, an increment or a movetime: a negative value counts as 0 (an
// interface sends a negative clock after an overrun within its margin).
int64_t time_after(const char** cursor) {
  const int64_t ms = number_after(cursor);
  return ms < 0 ? 0 : ms;
}

// The limits of a go command. A search without a clock (infinite, depth,
// nodes or nothing) is an analysis that no clock stops.
engine::SearchLimits read_go(const char* arguments) {
  engine::SearchLimits limits;
  const char* cursor = arguments;
  char word[WORD_SIZE];
  while (next_word(&cursor, word, sizeof word)) {
    if (!std::strcmp(word, "wtime")) limits.time_ms[WHITE] = time_after(&cursor);
    else if (!std::strcmp(word, "btime")) limits.time_ms[BLACK] = time_after(&cursor);
    else if (!std::strcmp(word, "winc")) limits.increment_ms[WHITE] = time_after(&cursor);
    else if (!std::strcmp(word, "binc")) limits.increment_ms[BLACK] = time_after(&cursor);
    else if (!std::strcmp(word, "movestogo")) limits.moves_to_go = static_cast<int>(number_after(&cursor));
    // movetime 0 (or less) still asks for a move now: the shortest search
    else if (!std::strcmp(word, "movetime")) limits.move_time_ms = std::max<int64_t>(time_after(&cursor), 1);
    // depth 0 and nodes 0 (or less, or no number) ask for the shortest
    // search, one iteration, not for none: the search always ends
    else if (!std::strcmp(word, "depth")) limits.depth = static_cast<int>(std::clamp<int64_t>(number_after(&cursor), 1, MAX_PLY));
    else if (!std::strcmp(word, "nodes")) {
      const int64_t nodes = number_after(&cursor);
      limits.nodes = nodes > 0 ? static_cast<uint64_t>(nodes) : 1;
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
    } else {
      // a number after it is its value, ignored with it
      const char* after = cursor;
      char value[WORD_SIZE];
      if (next_word(&after, value, sizeof value) && std::strspn(value, "-0123456789") == std::strlen(value)) {
        cursor = after;
        send("info string go: unknown word %s %s is ignored", word, value);
      } else {
        send("info string go: unknown word %s is ignored", word);
      }
    }
  }
  // one clock given, the mover's missing: the given one stands for both
  const int mover = side_to_move, other = side_to_move ^ 1;
  if (limits.time_ms[mover] < 0 && limits.time_ms[other] >= 0 && limits.move_time_ms == 0) {
    send("info string go without %s: %s's clock stands for it", mover == WHITE ? "wtime" : "btime",
         other == WHITE ? "White" : "Black");
    limits.time_ms[mover] = limits.time_ms[other];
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
void handle_command(const char* line);

// Answers a go that cannot search: why, in an info string or a score line,
// then (after stop or ponderhit when the interface expects the search to
// run) bestmove 0000. Never a move of another position.
void answer_without_search(const char* why) {
  send("%s", why);
  if (uci.waits_for_stop) wait_for_stop();
  send("bestmove 0000");
}

// True when the side to move has a legal move.
bool has_legal_move() {
  generate_legal_moves(side_to_move);
  return ply_first_move[ply] < ply_first_move[ply + 1];
}

// Sends a text of several lines, each ended by a line feed, line by line.
void send_lines(const std::string& text) {
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    send("%.*s", static_cast<int>(end - start), text.c_str() + start);
}

// go perft N: the leaves below each legal root move ("e2e4: 20"), then
// "Nodes searched: N"; no search, no bestmove.
void go_perft(const char* arguments) {
  const char* cursor = arguments;
  const int64_t depth = number_after(&cursor);
  if (depth < 1 || depth > engine::MAX_PERFT_DEPTH) {
    send("info string perft needs a depth from 1 to %d", engine::MAX_PERFT_DEPTH);
    return;
  }
  const PerftLine line = [](const char* move, uint64_t count, void*) {
    send("%s: %llu", move, static_cast<unsigned long long>(count));
  };
  const int64_t total = uci.position_refused ? -1 : engine::perft(static_cast<int>(depth), line, nullptr);
  if (total < 0) {
    send("info string no perft: the position cannot be searched");
    return;
  }
  send("%s", "");
  send("Nodes searched: %lld", static_cast<long long>(total));
}

// go ...: one search and exactly one bestmove.
void go(const char* arguments) {
  {
    const char* cursor = arguments;
    char word[WORD_SIZE];
    if (next_word(&cursor, word, sizeof word) && !std::strcmp(word, "perft")) {
      go_perft(cursor);
      return;
    }
  }
  const engine::SearchLimits limits = read_go(arguments);
  uci.go_start_ms = steady_ms();
  uci.searching = true;
  uci.pondering = limits.ponder;
  uci.stopped = false;
  uci.waits_for_stop = limits.infinite || limits.ponder;
  uci.have_result = false;
  last_line_key[0] = '\0';
  // a long game's record is compacted before the search, which needs room
  compact_game_record();
  if (uci.position_refused) {
    answer_without_search("info string no search: the last position command was refused");
  } else if (!position_is_playable(side_to_move)) {
    answer_without_search("info string illegal position: no search");
  } else if (!has_legal_move()) {
    // mated or stalemated: the score of the position, then no move
    answer_without_search(in_check(side_to_move) ? "info depth 0 score mate 0" : "info depth 0 score cp 0");
  } else {
    if (engine::think(limits.ponder ? engine::ThinkMode::ponder : engine::ThinkMode::play, limits) ==
        engine::ThinkStatus::unplayable) {
      send("info string illegal position: no search");
      uci.have_result = true;
      uci.result = ThinkResult{};
    }
    if (uci.waits_for_stop) wait_for_stop();
    send_best_move();
  }
  uci.searching = false;
  uci.pondering = false;
  end_search_input();
}

// After a search that ended by itself while the interface still expects it
// to run (go infinite, go ponder): waits for stop or ponderhit.
void wait_for_stop() {
  while (uci.waits_for_stop && !uci.quit) {
    if (waiting.deferred == waiting.lines.size() && !read_into_waiting()) return;
    look_at_waiting_line();
  }
}

void new_uci_game() {
  engine::new_game();
  record_game_start("startpos");
  uci.position_refused = false;
  check_book_files();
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
    {"d", [](const char*) { send_lines(engine::position_text()); }},      // the board, its FEN and key
    {"eval", [](const char*) { send_lines(engine::evaluation_text()); }},  // the static evaluation by its terms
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
  uci.book_wanted = book_enabled != 0;
  record_game_start("startpos");
  waiting = WaitingLines{};
  std::string line;
  while (!uci.quit) {
    // the lines a search left first, in the order they came
    if (waiting.lines.empty() && read_whole_line(input_line) < 0) break;  // the end of input acts as quit
    if (waiting.lines.empty()) {
      line.swap(input_line);
    } else {
      line.swap(waiting.lines.front());
      waiting.lines.pop_front();
    }
    write_log("%s\n", line.c_str());
    handle_command(line.c_str());
  }
}
