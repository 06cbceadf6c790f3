#include "engine/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/attack.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/notation.h"
#include "board/position.h"
#include "book/book.h"
#include "engine/config.h"
#include "engine/input.h"
#include "engine/position_setup.h"
#include "engine/settings.h"
#include "platform/version.h"
#include "eval/evaluate.h"
#include "eval/pawn_structure.h"
#include "platform/platform.h"
#include "search/game.h"
#include "search/game_end.h"
#include "search/log.h"
#include "search/root.h"
#include "search/search.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/time_control.h"
#include "search/tt.h"

namespace engine {

const char ENGINE_NAME[] = "Vornak " VORNAK_EDITION " " VORNAK_VERSION;
const char ENGINE_AUTHOR[] = "the Vornak developers";

namespace {

constexpr int32_t INFINITE_SECONDS = 9999999;  // a clock no search runs out of
constexpr uint32_t DEFAULT_PAWN_ENTRIES = 32768;

// The time control at the start, before an interface sets one: 5 seconds a
// move on both clocks.
void set_start_time_control() {
  moves_per_control = 1;
  moves_to_go[WHITE] = moves_to_go[BLACK] = 0;
  clock_in_use = 1;
  base_minutes = 0;
  base_seconds = 5;
  clock_seconds[WHITE] = clock_seconds[BLACK] = 5;
  elapsed_seconds = 0;
  EngineMode = static_cast<uint8_t>(ClockMode::start_up);
  increment_seconds = 0;
}

// Both clocks and move counters from the period set by level.
void set_time_control() {
  clock_in_use = 1;
  moves_to_go[WHITE] = moves_to_go[BLACK] = moves_per_control;
  // figures from the command line are not limited: the sum is kept within range
  int64_t seconds = int64_t{base_minutes} * 60 + base_seconds;
  if (seconds > INT32_MAX) seconds = INT32_MAX;
  if (seconds < INT32_MIN) seconds = INT32_MIN;
  clock_seconds[WHITE] = clock_seconds[BLACK] = static_cast<int32_t>(seconds);
}

// Sets the time control for one search from limits a front end gave (UCI's
// go): the clocks, n moves per period with moves_to_go, else the whole game
// with the increment; a fixed time per move as st. Without a clock the
// search is an analysis (as the analyze command's), ended by stop, the depth
// (as sd) or the nodes.
void apply_limits(const SearchLimits& limits, int side) {
  fixed_move_seconds = 0;
  fixed_move_ms = 0;
  depth_limit = static_cast<int16_t>(limits.depth > 0 && limits.depth < MAX_PLY ? limits.depth : 0);
  node_limit = limits.nodes > 0 ? static_cast<uint64_t>(limits.nodes) : 0;
  analyze_mode = 0;
  elapsed_seconds = 0;
  if (limits.move_time_ms > 0) {
    clock_in_use = 1;
    EngineMode = static_cast<uint8_t>(ClockMode::one_move);
    fixed_move_ms = limits.move_time_ms > INFINITE_SECONDS ? INFINITE_SECONDS : static_cast<int32_t>(limits.move_time_ms);
    fixed_move_seconds = (fixed_move_ms + 999) / 1000;
    clock_seconds[WHITE] = clock_seconds[BLACK] = fixed_move_seconds;
  } else if (limits.time_ms[side] >= 0) {
    clock_in_use = 1;
    for (int colour = WHITE; colour <= BLACK; ++colour)
      set_clock_ms(colour, std::max<int64_t>(limits.time_ms[colour] >= 0 ? limits.time_ms[colour] : limits.time_ms[side], 0));
    set_increment_ms(std::max<int64_t>(limits.increment_ms[side], 0));
    if (limits.moves_to_go > 0) {
      EngineMode = static_cast<uint8_t>(ClockMode::moves_per_period);
      moves_per_control = static_cast<int16_t>(limits.moves_to_go < 1000 ? limits.moves_to_go : 999);
      moves_to_go[WHITE] = moves_to_go[BLACK] = moves_per_control;
    } else {
      EngineMode = static_cast<uint8_t>(ClockMode::whole_game);
      moves_per_control = 0;
    }
  } else {
    // infinite, depth, nodes or nothing: an analysis, which no clock stops
    analyze_mode = 1;
    clock_in_use = 0;
  }
}

// The limits of one search given by a front end end with it.
void drop_limits() {
  analyze_mode = 0;
  node_limit = 0;
  fixed_move_ms = 0;
}

MoveEntry expected_move;      // the reply made for pondering
bool expected_move_made;      // it stands on the board: the ponder think is the other side's

}  // namespace

// --- start-up ---

void set_front_end(const FrontEnd& front) { front_end = front; }

void set_user_message_word(const char* word) { user_message_word = word; }

void set_table_entries(uint32_t tt_entries, uint32_t score_entries) {
  tt_mask = tt_entries - 1;
  score_table_size = score_entries;
  pawn_table_mask = DEFAULT_PAWN_ENTRIES - 1;
}

int start() {
  reset_input();
  if (const int failure = init_engine()) return failure;
  new_game();
  set_start_time_control();
  return 0;
}

const char* start_note(int index, bool* for_user) {
  if (index < 0 || index >= start_note_count) return nullptr;
  *for_user = start_notes[index].for_user;
  return start_notes[index].text;
}

void reset() {
  game_modes = GameModes{};
  ponder_enabled = 1;  // pondering allowed, as at the start
  // no search runs while the engine is reset: no stop pending, none to unwind
  search_control = SearchControl{};
  abort_search = 0;
  root_request = RootRequest{};
  max_iteration_depth = MAX_PLY;
  time_control = TimeControl{};  // the start's control: 5 s a move, no st, sd, movetime or node limit
  ::set_chess960(false);
  new_game();
  memory_limit_megabytes = -1;
  multipv_lines = 1;
}

void shut_down() {
  if (book_index_file != nullptr) std::fclose(book_index_file);
  if (book_data_file != nullptr) std::fclose(book_data_file);
  if (log_file != nullptr) std::fclose(log_file);
  book_index_file = book_data_file = log_file = nullptr;
  free_tables();
}

// --- the game ---

void new_game() {
  ::new_game();
  clear_search_limits();
  forget_expected_clock();
}

bool set_position(const char* fen, const char** reason) {
  if (!set_playable_position(fen, reason)) return false;
  forget_expected_clock();
  iteration_depth = 0;
  ponder_move = 0;
  book_allowed = 0;  // a position set up from a FEN plays without the book
  clear_hash_tables();
  return true;
}

void set_start_position() {
  reset_board();
  forget_expected_clock();
  book_allowed = 1;
  ponder_move = 0;
  iteration_depth = 0;
  clear_hash_tables();
}

// What every player's move is followed by: the forced move counted, the turn passed.
static void after_player_move(bool forced) {
  if (forced) count_forced_move(side_to_move);
  side_to_move ^= 1;
}

bool play_move(const char* text, bool forced) {
  iteration_depth = 0;
  ply = 1;
  if (!match_user_move(text)) return false;
  after_player_move(forced);
  return true;
}

bool play_listed_move(const MoveEntry& move, bool forced) {
  iteration_depth = 0;
  if (!make_player_move(move)) return false;
  after_player_move(forced);
  return true;
}

void take_back(int n) {
  for (int i = 0; i < n && game_ply > 0; ++i) {
    ::take_back();
    const int mover = side_to_move;
    if (clock_in_use && moves_per_control > 1) moves_to_go[mover]++;
    game_over = 0;
    iteration_depth = 0;
  }
}

void set_side_to_move(int side) {
  side_to_move = static_cast<uint8_t>(side);
  analyze_mode = 0;
  iteration_depth = 0;
}

void set_ep_square(int square) {
  ep_square = square >= 0 && square < 64 ? static_cast<uint8_t>(square) : NO_SQUARE;
}

void deny_castling_right(const char* argument) { ::deny_castling_right(argument); }

// --- setting up a board by hand ---

void clear_board() { empty_board(); }

void place(int square, int type, int colour) {
  piece_board[square] = static_cast<uint8_t>(type);
  color_board[square] = static_cast<uint8_t>(type == NO_PIECE ? int{NO_COLOR} : colour);
}

void begin_edit() {
  for (int square = 0; square < 64; ++square) moved_count[square] = 0;
}

void end_edit(int ep) {
  iteration_depth = 0;
  game_ply = 0;
  last_irreversible_ply = 1;
  if (!board_fits_lists()) empty_board();
  recompute_position();
  book_allowed = 0;
  if (ep >= 0 && ep < 64) ep_square = static_cast<uint8_t>(ep);
  clear_hash_tables();
}

bool load_setboard(const char* argument) {
  if (!set_up_setboard_text(argument)) return false;
  EngineMode = static_cast<uint8_t>(ClockMode::start_up);
  elapsed_seconds = 0;
  moves_per_control = 1;
  clock_seconds[WHITE] = clock_seconds[BLACK] = INFINITE_SECONDS;
  moves_to_go[WHITE] = moves_to_go[BLACK] = 0;
  ponder_move = 0;
  clock_in_use = 1;
  iteration_depth = 0;
  return true;
}

// --- thinking ---

void prepare_for_commands() { ply = 1; }

namespace {
// What the root is asked beyond the clock: lines, chosen moves, a mate distance.
void set_root_request(const SearchLimits& limits) {
  root_request = RootRequest{};
  const int lines = limits.lines > 0 ? limits.lines : multipv_lines;
  root_request.lines = lines < 1 ? 1 : lines > MAX_LINES ? MAX_LINES : lines;
  root_request.mate_moves = limits.mate_moves > 0 ? limits.mate_moves : 0;
  const int count = limits.chosen_count < 0 ? 0 : limits.chosen_count > MAX_CHOSEN_MOVES ? MAX_CHOSEN_MOVES : limits.chosen_count;
  root_request.chosen_count = count;
  root_request.chosen_excluded = limits.chosen_excluded;
  std::memcpy(root_request.chosen, limits.chosen, sizeof limits.chosen[0] * static_cast<size_t>(count));
}
}  // namespace

uint16_t root_move_code(const char* text) {
  const int side = side_to_move;
  if (text[0] == '\0' || !position_is_playable(side)) return 0;
  const int8_t saved_ply = ply;
  ply = 0;
  for (int i = 0; i < 4; ++i) ply_first_move[i] = 0;
  generate_moves(side);
  uint16_t code = 0;
  for (int i = ply_first_move[0]; i < ply_first_move[1] && code == 0; ++i) {
    MoveEntry& entry = move_stack[i];
    move_to_text(entry.from, entry.to, entry.flags);
    if (std::strcmp(text, move_texts.coordinate) != 0) continue;
    make_move(side, entry);
    if (!square_attacked(piece_list[side][0], side ^ 1)) code = ::root_move_code(entry);
    unmake_move(side, entry);
  }
  ply = saved_ply;
  return code;
}

ThinkStatus think(ThinkMode mode, const SearchLimits& limits) {
  const int side = mode == ThinkMode::ponder && expected_move_made ? side_to_move ^ 1 : side_to_move;
  expected_move_made = false;
  if (!limits.time_control) apply_limits(limits, side);
  if (mode == ThinkMode::analyse) analyze_mode = 1;
  ply = 1;
  if (!position_is_playable(side)) {
    if (!limits.time_control) drop_limits();
    return ThinkStatus::unplayable;
  }
  clear_impossible_ep_square(side);
  iteration_depth = 0;
  const int search_mode = mode == ThinkMode::ponder ? THINK_PONDER : mode == ThinkMode::book ? THINK_BOOK : THINK_PLAY;
  const int ply_before = game_ply;
  set_root_request(limits);
  ::think(side, search_mode);
  root_request = RootRequest{};
  // UCI's go searches the position the interface set and leaves it so: a
  // second go without a new position searches the same position again,
  // where the xboard game goes on from the move played
  if (limits.keep_position && game_ply == ply_before + 1) take_back(1);
  if (!limits.time_control) drop_limits();
  return ThinkStatus::searched;
}

bool make_expected_move() {
  // a limited strength does not ponder: its search after the reply would
  // find the pondered nodes and play above its level
  if (strength_applies(false)) return false;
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
  expected_move = *found;

  move_to_text(from, to, 0);
  make_move(side, expected_move);
  if (square_attacked(piece_list[side][0], side ^ 1)) {
    // an expected move given by the ponder command may be illegal
    unmake_move(side, expected_move);
    return false;
  }
  expected_move_made = true;
  return true;
}

void unmake_expected_move() { unmake_move(side_to_move, expected_move); }

void stop() { stop_now = 1; }

void interrupt() { stop_requested = 1; }

void ponder_hit() { ponder_hit_on_clock(); }

void set_analysing(bool on) { analyze_mode = on ? 1 : 0; }

void set_fritz_mode() { fritz_mode = 1; }

void set_expected_move(uint16_t word) { ponder_move = word; }

// --- the clock ---

void set_level(int moves, long minutes, long seconds, long increment) {
  increment_seconds = static_cast<int32_t>(increment);
  base_minutes = static_cast<int32_t>(minutes);
  base_seconds = static_cast<int32_t>(seconds);
  if (moves == 0) {
    EngineMode = static_cast<uint8_t>(ClockMode::whole_game);
    moves_per_control = 50;
  } else if (moves == 1) {
    EngineMode = static_cast<uint8_t>(ClockMode::one_move);
    moves_per_control = 1;
  } else if (moves > 1) {
    EngineMode = static_cast<uint8_t>(ClockMode::moves_per_period);
    moves_per_control = static_cast<int16_t>(moves);
  }
  set_time_control();
}

void set_clock(bool own, long centiseconds) {
  const long seconds = centiseconds / 100;
  const int colour = own ? (engine_side & 1) : (engine_side & 1) ^ 1;
  set_clock_ms(colour, int64_t{centiseconds} * 10);
  const char* whose = own ? "Vornak" : "opponent";
  if (EngineMode == static_cast<uint8_t>(ClockMode::moves_per_period))
    write_log("Remaining time (%s): %2ld:%2ld for %2ld moves\n", whose, seconds / 60, seconds % 60,
              static_cast<long>(moves_to_go[colour]));
  else
    write_log("Remaining time (%s): %2ld:%2ld\n", whose, seconds / 60, seconds % 60);
}

void set_fixed_move_time(long seconds) { fixed_move_seconds = seconds > 0 ? static_cast<int32_t>(seconds) : 0; }

void set_depth_limit(long depth) {
  depth_limit = static_cast<int16_t>(depth < 1 ? 0 : depth > INT16_MAX ? INT16_MAX : depth);
}

void clear_search_limits() {
  fixed_move_seconds = 0;
  depth_limit = 0;
}

// --- settings ---

OptionStatus set_option(const char* name, const char* value) {
  const Setting* setting = find_setting(name);
  if (setting == nullptr) return OptionStatus::unknown_name;
  int number = 0;
  if (!read_setting_value(*setting, value, &number)) return OptionStatus::bad_value;
  setting->apply(number);
  return OptionStatus::applied;
}

void clear_hash() { clear_hash_tables(); }

bool limit_memory(int megabytes) {
  memory_limit_megabytes = megabytes;
  return fit_hash_tables(false);
}

void set_pondering(bool on) { ponder_enabled = on ? 1 : 0; }

void set_chess960(bool on) { ::set_chess960(on); }
bool chess960_on() { return chess960; }

void set_cores(int cores) { set_search_threads(cores); }

}  // namespace engine
