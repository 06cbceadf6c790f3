#include "shell/protocol.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/version.h"
#include "board/makemove.h"
#include "board/position.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "search/game.h"
#include "search/log.h"
#include "search/root.h"
#include "search/search.h"
#include "search/time_control.h"
#include "search/tt.h"
#include "shell/commands.h"
#include "engine/config.h"
#include "engine/engine.h"
#include "engine/move_names.h"
#include "shell/edit.h"
#include "engine/settings.h"

// draw=0: the engine has no draw command and offers draws by itself;
// sigint=0: it ignores the interrupt signal; usermove=0 and san=0: moves in
// coordinates without a prefix, as in the original protocol; memory=1: the
// interface limits the tables' memory; smp=1: it sets the search threads
// with cores N; variants: standard chess and Chess960 (fischerandom).
const char FEATURE_LINE[] =
    "feature myname=\"Vornak " VORNAK_EDITION " " VORNAK_VERSION "\" ping=1 setboard=1 usermove=0 san=0 time=1 draw=0 "
    "sigint=0 sigterm=1 analyze=1 colors=1 reuse=1 memory=1 exclude=1 smp=1 variants=\"normal,fischerandom\"";

int32_t protocol_version = 1;

namespace {

const char DELIMITERS[] = " ;";

// The text after the keyword and the blanks that follow it.
const char* argument_text(const char* line) {
  const char* text = line + std::strcspn(line, DELIMITERS);
  return text + std::strspn(text, DELIMITERS);
}

void answer_error(const char* kind, const char* line) {
  std::printf("Error (%s): %s\n", kind, line);
  std::fflush(stdout);
}

// A whole number from 0 up, the whole text; -1 when it is anything else.
long read_count(const char* text) {
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || number < 0) return -1;
  return number < INT32_MAX ? number : INT32_MAX;
}

void log_hash_tables() {
  write_log("Hash tables: %d MB (%lu entries a side, %lu score entries)\n", hash_megabytes,
            static_cast<unsigned long>(tt_mask) + 1, static_cast<unsigned long>(score_table_size));
}

// memory N: the tables together within N MB (the hash tables shrink to fit,
// never grow beyond the Hash setting).
void limit_memory(const char* line) {
  const long megabytes = read_count(tokens[1]);
  if (megabytes < 0) {
    answer_error("bad value", line);
    return;
  }
  if (!engine::limit_memory(static_cast<int>(megabytes))) {
    std::printf("%s Vornak: not enough memory for the hash tables\n", user_message_word);
    std::fflush(stdout);
  }
  log_hash_tables();
}

// option NAME=VALUE, or option NAME for a button: applied at once; an
// unknown name or a value out of range changes nothing.
void set_option(const char* line) {
  const char* text = argument_text(line);
  const char* equals = std::strchr(text, '=');
  size_t name_length = equals != nullptr ? static_cast<size_t>(equals - text) : std::strlen(text);
  while (name_length > 0 && text[name_length - 1] == ' ') --name_length;
  char name[TOKEN_SIZE];
  if (name_length >= sizeof name) name_length = sizeof name - 1;
  std::memcpy(name, text, name_length);
  name[name_length] = '\0';
  const Setting* setting = find_setting(name);  // only read: set_option below changes it
  if (setting == nullptr || setting->xboard_command) {  // only the options the features name
    answer_error("unknown option", line);
    return;
  }
  const char* value_text = equals != nullptr ? equals + 1 + std::strspn(equals + 1, " ") : "";
  char value_copy[TOKEN_SIZE];
  std::snprintf(value_copy, sizeof value_copy, "%s", value_text);
  for (size_t end = std::strlen(value_copy); end > 0 && value_copy[end - 1] == ' ';) value_copy[--end] = '\0';
  if ((equals == nullptr && setting->kind != SETTING_BUTTON) ||
      engine::set_option(name, value_copy) != engine::OptionStatus::applied) {
    answer_error("bad value", line);
    return;
  }
  if (setting->kind == SETTING_SPIN) log_hash_tables();
}

// The root moves an analysis leaves out (exclude MOVE) or, after "exclude
// all", the only ones it searches (include MOVE), for the position they
// were given in; a new position starts with every move.
struct RootChoice {
  bool only_included;  // the codes are the moves searched, else those left out
  int count;
  uint16_t codes[MAX_CHOSEN_MOVES];
  uint32_t key_lo, key_hi;  // the position they belong to
  int game_ply;
};
RootChoice root_choice;

// Forgets a choice made in another position.
void forget_other_position() {
  if (root_choice.key_lo == hash_lo && root_choice.key_hi == hash_hi && root_choice.game_ply == game_ply) return;
  root_choice = RootChoice{};
  root_choice.key_lo = hash_lo;
  root_choice.key_hi = hash_hi;
  root_choice.game_ply = game_ply;
}

// exclude|include MOVE|all
void change_root_choice(bool exclude) {
  forget_other_position();
  if (!std::strcmp(tokens[1], "all")) {
    root_choice.only_included = exclude;
    root_choice.count = 0;
    return;
  }
  const uint16_t code = engine::root_move_code(tokens[1]);
  if (code == 0) {
    std::printf("Illegal move: %s\n", tokens[1]);
    std::fflush(stdout);
    return;
  }
  // the move joins the list when the list is of its kind, else leaves it
  const bool listed = exclude != root_choice.only_included;
  int at = 0;
  while (at < root_choice.count && root_choice.codes[at] != code) ++at;
  if (listed && at == root_choice.count && root_choice.count < MAX_CHOSEN_MOVES) {
    root_choice.codes[root_choice.count++] = code;
  } else if (!listed && at < root_choice.count) {
    root_choice.codes[at] = root_choice.codes[--root_choice.count];
  }
}

// The commands an interface sends only after the handshake; before it they
// stay refused moves, as they always were.
bool handle_protocol_two_command(const char* line, const char* keyword) {
  if (!std::strcmp(keyword, "memory")) {  // memory N: megabytes for all tables
    limit_memory(line);
  } else if (!std::strcmp(keyword, "option")) {  // option NAME=VALUE | option NAME
    set_option(line);
  } else if (!std::strcmp(keyword, "cores")) {  // cores N: the search uses at most N threads
    const long cores = read_count(tokens[1]);
    if (cores < 1) answer_error("bad value", line);
    else engine::set_cores(static_cast<int>(cores));
  } else if (!std::strcmp(keyword, "result")) {  // result R {COMMENT}: the game is over
    // analysis and pondering end (a running search has been stopped for this
    // line), and the engine plays nothing more until go or new
    engine::set_analysing(false);
    force_mode = 1;
  } else if (!std::strcmp(keyword, "exclude") || !std::strcmp(keyword, "include")) {
    change_root_choice(keyword[0] == 'e');
  } else if (!std::strcmp(keyword, "variant")) {  // variant V: normal or fischerandom, until the next new
    // the array of a Chess960 game comes with setboard; without one the
    // game begins from the standard array
    if (!std::strcmp(tokens[1], "normal")) engine::set_chess960(false);
    else if (!std::strcmp(tokens[1], "fischerandom")) engine::set_chess960(true);
    else answer_error("unsupported variant", line);
  } else if (!is_passive_command(keyword)) {
    return false;
  }
  return true;
}

}  // namespace

void print_features() {
  std::printf("%s\n", FEATURE_LINE);
  char line[512];
  for (int i = 0; i < SETTING_COUNT; ++i) {
    if (SETTINGS[i].xboard_command) continue;
    format_xboard_option(SETTINGS[i], line, sizeof line);
    std::printf("%s\n", line);
  }
  std::printf("feature done=1\n");
  // the trouble start-up met (a bad line of vornak.ini), once: the interface
  // shows it; protocol 1 and the names of the files used stay unsaid
  static bool told = false;
  bool for_user;
  for (int i = 0; !told && engine::start_note(i, &for_user) != nullptr; ++i)
    if (for_user) std::printf("telluser %s\n", engine::start_note(i, &for_user));
  told = true;
  std::fflush(stdout);
}

void refuse_line(const char* line) {
  if (protocol_version < 2) return;
  if (!std::strcmp(line, "undo") || !std::strcmp(line, "remove")) answer_error("no move to take back", line);
  else if (engine::written_as_move(line)) std::printf("Illegal move: %s\n", line);
  else answer_error("unknown command", line);
  std::fflush(stdout);
}

bool is_passive_command(const char* word) {
  if (protocol_version < 2) return false;
  for (const char* passive : {"name", "rating", "computer", "accepted", "rejected", "post", "nopost", "."})
    if (!std::strcmp(word, passive)) return true;
  return false;
}

void answer_ping(const char* number) {
  std::printf(number[0] != '\0' ? "pong %s\n" : "pong\n", number);
  std::fflush(stdout);
}

int set_board_from_fen(const char* fen) {
  const char* reason;
  if (!engine::set_position(fen, &reason)) {
    std::printf("Error (invalid FEN): %s\n", fen);
    std::fflush(stdout);
    return 0;
  }
  return 1;
}

void choose_root_moves(engine::SearchLimits& limits) {
  forget_other_position();
  if (root_choice.count == 0 && !root_choice.only_included) return;
  limits.chosen_excluded = !root_choice.only_included;
  limits.chosen_count = root_choice.count;
  std::copy(root_choice.codes, root_choice.codes + root_choice.count, limits.chosen);
}

void clear_search_limits() { engine::clear_search_limits(); }

bool handle_protocol_command(const char* line) {
  tokenise(line, tokens, DELIMITERS);
  const char* keyword = tokens[0];

  if (!std::strcmp(keyword, "protover")) {  // protover N: the interface's protocol version
    const long version = read_number(tokens[1]);
    if (version < 2) return false;  // the original protocol knows no such command
    protocol_version = static_cast<int32_t>(version);
    print_features();
  } else if (!std::strcmp(keyword, "accepted") || !std::strcmp(keyword, "rejected")) {
    // the interface's answers to the features: nothing depends on them
  } else if (!std::strcmp(keyword, "ping")) {  // ping N
    answer_ping(tokens[1]);
  } else if (!std::strcmp(keyword, "setboard")) {  // setboard FEN
    set_board_from_fen(argument_text(line));
  } else if (!std::strcmp(keyword, "st")) {  // st N: N seconds for every move
    engine::set_fixed_move_time(read_number(tokens[1]));
  } else if (!std::strcmp(keyword, "sd")) {  // sd N: iterations up to N
    engine::set_depth_limit(read_number(tokens[1]));
  } else if (protocol_version >= 2 && handle_protocol_two_command(line, keyword)) {
  } else {
    return false;
  }
  return true;
}
