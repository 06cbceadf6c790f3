#include "search/root.h"

#include <algorithm>
#include <iterator>

#include "board/attack.h"
#include "board/makemove.h"
#include "board/position.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "platform/platform.h"
#include "search/front_end.h"
#include "search/game_end.h"
#include "search/log.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/time_control.h"
#include "search/tt.h"

GameModes game_modes;
uint16_t ponder_move;
SearchControl search_control;
PER_THREAD uint8_t abort_search;
PER_THREAD uint64_t next_poll_nodes;
PER_THREAD uint8_t first_iteration_scored_any;
PER_THREAD uint16_t pv[PLY_SLOTS];
PER_THREAD uint16_t pv_flags[PLY_SLOTS];
PER_THREAD int16_t legal_count;
PER_THREAD int16_t done_count;
PER_THREAD uint16_t preferred_move;
uint8_t tt_age;
PER_THREAD MoveEntry* root_move;
int8_t max_iteration_depth = MAX_PLY;
RootRequest root_request;
AnalysisLine analysis_lines[MAX_LINES];
int analysis_line_count;

namespace {
constexpr int ASPIRATION = 30;             // half window around the previous score
constexpr int FIRST_WINDOW = 230;          // half window after the first iteration
constexpr int FLOOR_MARGIN = 75;           // floors lie this far below the root score
constexpr int FAIL_LOW_STEP = 80;          // first widening of a failing first move
constexpr int FAIL_HIGH_STEP = 80;
constexpr int LATER_WINDOW = 15;           // null-ish window of the later root moves
constexpr int LATER_FAIL_HIGH_STEP = 60;
constexpr int PREFERRED_BONUS = 50;        // root bonus of a move of the preference table
constexpr int THREAT_BONUS = 3;            // a quiet move that meets a threat
constexpr int EARLY_PIECE_PENALTY = 7;     // early queen or king moves
constexpr int TT_AGE_LIMIT = 250;          // tt_age wraps from above this to 1
constexpr int PV_LAST_PLY = 46;            // the principal variation is read up to this ply
constexpr int64_t CURRENT_MOVE_AFTER_MS = 1000;  // the root move under search is reported after this

struct Preference {
  uint32_t key;  // hash_hi of the root position
  uint16_t move;
};
constexpr uint16_t sq(char file, char rank) { return static_cast<uint16_t>((rank - '1') * 8 + (file - 'a')); }
constexpr uint16_t mv(const char* text) {
  return static_cast<uint16_t>(sq(text[0], text[1]) << 6 | sq(text[2], text[3]));
}
// Root positions with a move the engine prefers.
constexpr Preference PREFERENCES[] = {
    {0x055EE162, mv("f5f6")}, {0x13016D18, mv("e4e5")}, {0x134BBDEE, mv("e5e4")}, {0x225E405F, mv("c5e6")},
    {0x23937EB0, mv("g7h6")}, {0x266636C3, mv("c6d8")}, {0x2B2567EC, mv("g2h3")}, {0x2BFFC980, mv("c3d1")},
    {0x42339946, mv("g3g4")}, {0x90D2F5C9, mv("g6g5")}, {0xBD34B082, mv("c3b1")}, {0xC2E5F930, mv("e2f1")},
    {0xD073013B, mv("e7f8")}, {0xE083CE2C, mv("f4f3")},
};

// What the root keeps across the iterations of one think.
struct RootState {
  int side;
  int first, last;         // the root list in move_stack
  int e0;                  // root evaluation
  int h;                   // extension horizon increment
  uint8_t phase;           // game_phase of the root position
  bool in_check;           // side is in check at the root
  int alpha_w, beta_w;     // aspiration window
  int p1, p2;              // scores of the previous two iterations
  int b;                   // best score of the current iteration
  int best_index;          // its move
  bool stable;             // the best move has not changed between iterations
  int line_depth;          // the iteration of the line last reported (that pv holds)
  uint16_t iteration_best[PLY_SLOTS];  // [iteration]: its best move
};
PER_THREAD RootState R;
PER_THREAD int first_iteration_scored;  // moves scored when iteration 1 was stopped; -1 when it completed
PER_THREAD MoveEntry no_move{0, 0, static_cast<int16_t>(1 - MATE_SCORE), 0};  // stands for the root move when there is none

uint16_t word_of(const MoveEntry& m) { return move_word(m.from, m.to); }

void print_line(int score, int kind) {
  if (kind == REPORT_NEW_BEST || kind == REPORT_ITERATION_END) R.line_depth = iteration_depth;
  send_report(ThinkingReport{kind, score, pv, pv_flags});
}

// The root move's squares for the extension rules of the ply below.
void set_root_squares(const MoveEntry& m) {
  capture_square[1] = (m.flags & FLAG_CAPTURE) ? static_cast<uint8_t>(m.to + 1) : 0;
  advance_flag[1] = (m.flags & FLAG_ADVANCE) ? m.to : 0;
}

void set_null_reduction() { null_reduction = selectivity == 2 ? 3 : 2; }

// Selection-orders the root list by score, one pick per place.
void order_root_list() {
  for (int i = R.first; i <= R.last; ++i) pick_best(i, R.last);
}

// --- chosen root moves and several lines ---

// The move is to be searched under the front end's choice of moves.
bool chosen_move(const MoveEntry& m) {
  const uint16_t code = root_move_code(m);
  bool named = false;
  for (int i = 0; i < root_request.chosen_count && !named; ++i) named = root_request.chosen[i] == code;
  return named != root_request.chosen_excluded;
}

// Keeps only the chosen moves in the root list (those named, or those not
// excluded), so that neither the book nor the search looks at the others.
// When none of them is legal the list stays whole: the engine is not to be
// left without a move.
void restrict_root_list() {
  if (root_request.chosen_count <= 0) return;
  int kept = R.first;
  bool legal_kept = false;
  for (int i = R.first; i <= R.last; ++i) {
    MoveEntry& m = move_stack[i];
    if (!chosen_move(m)) continue;
    make_move(R.side, m);
    legal_kept = legal_kept || !in_check(R.side);
    unmake_move(R.side, m);
    std::swap(move_stack[kept++], m);
  }
  if (!legal_kept) return;
  R.last = kept - 1;
  ply_first_move[2] = static_cast<uint16_t>(kept);
}

// Once the think has run a second, tells the front end which root move it begins.
void report_current_move(const MoveEntry& m) {
  if (front_end.report_information == ignore_information) return;
  if (steady_ms() - think_start_ms < CURRENT_MOVE_AFTER_MS) return;
  const uint16_t alone[3] = {0, word_of(m), 0};
  const uint16_t alone_flags[3] = {0, static_cast<uint16_t>(m.flags), 0};
  ThinkingReport report{REPORT_CURRENT_MOVE, SCORE_NONE, alone, alone_flags};
  report.move_number = done_count;
  send_report(report);
}

void report_line(const AnalysisLine& line, int number, int kind) {
  ThinkingReport report{kind, line.score, line.moves, line.flags};
  report.line_number = number;
  report.depth = R.line_depth;
  send_report(report);
}

}  // namespace

namespace {
// The per-ply arrays, the principal variation and the move ordering of this
// thread, cleared for a new search.
void reset_thread_search_state() {
  std::fill(std::begin(node_flags), std::end(node_flags), 0);
  std::fill(std::begin(ext_count), std::end(ext_count), 0);
  std::fill(std::begin(frac_ext), std::end(frac_ext), 0);
  std::fill(std::begin(check_count), std::end(check_count), 0);
  std::fill(std::begin(null_count), std::end(null_count), 0);
  std::fill(std::begin(capture_square), std::end(capture_square), 255);
  std::fill(std::begin(advance_flag), std::end(advance_flag), 0);
  std::fill(std::begin(recapture_flag), std::end(recapture_flag), 0);
  std::fill(std::begin(material_at_ply), std::end(material_at_ply), 0);
  std::fill(std::begin(positional_at_ply), std::end(positional_at_ply), 0);
  std::fill(std::begin(full_eval_ply), std::end(full_eval_ply), 0);
  std::fill(std::begin(root_move_bonus), std::end(root_move_bonus), 0);
  std::fill(std::begin(pv), std::end(pv), 0);
  std::fill(std::begin(pv_flags), std::end(pv_flags), 0);
  std::fill(std::begin(ply_first_move), std::end(ply_first_move), 0);
  reset_ordering();
}
}  // namespace

void reset_search_state() {
  reset_thread_search_state();
  clear_book_moves();
  ply = 1;
  last_to_square = NO_SQUARE;
}

namespace {

// Lists the root moves, drops the illegal ones to -9999, and asks the book.
bool screen_root_moves(int mode) {
  bool book_found = false;
  hash_move = 0;
  generate_moves(R.side);
  R.first = ply_first_move[1];
  R.last = ply_first_move[2] - 1;
  restrict_root_list();
  legal_count = 0;
  for (int i = R.first; i <= R.last; ++i) {
    MoveEntry& m = move_stack[i];
    root_move = &m;
    set_root_squares(m);
    make_move(R.side, m);
    if (in_check(R.side)) {
      m.score = static_cast<int16_t>(1 - MATE_SCORE);
      unmake_move(R.side, m);
      continue;
    }
    ++legal_count;
    if (ask_book(m, R.side, mode, static_cast<int16_t>(R.e0), R.h)) book_found = true;
    if (m.score < -10000) m.score = static_cast<int16_t>(m.score + 32000);  // history scores
    unmake_move(R.side, m);
  }
  return book_found;
}

// The first legal move of the root list, with the root evaluation for its
// score: the move of a search stopped before it scored any.
void first_legal_move_unscored() {
  for (int i = R.first; i <= R.last; ++i) {
    MoveEntry& m = move_stack[i];
    make_move(R.side, m);
    const bool legal = !in_check(R.side);
    unmake_move(R.side, m);
    if (!legal) continue;
    m.score = static_cast<int16_t>(std::clamp(R.e0, -MATE_BOUND, MATE_BOUND));
    pv[1] = word_of(m);
    pv[2] = 0;
    pv_flags[1] = static_cast<uint16_t>(m.flags);
    return;
  }
}

// After iteration 1 was stopped at move `stopped`: the moves scored before
// it lead the list by score, the others follow in their order below them
// (so that every later use of the list, the lines of a think with several
// among them, sees only scored moves first), and the best scored move, or
// the first legal one, is the root move.
int finish_stopped_first_iteration(int stopped) {
  int scored = 0;  // moves of the list scored before the stop
  for (int i = R.first; i < stopped; ++i)
    if (move_stack[i].score != 1 - MATE_SCORE) ++scored;
  for (int i = R.first; i < stopped; ++i) pick_best(i, stopped - 1);
  for (int i = stopped; i <= R.last; ++i)
    if (move_stack[i].score != 1 - MATE_SCORE) move_stack[i].score = static_cast<int16_t>(NO_SCORE);
  if (scored == 0) first_legal_move_unscored();
  return scored;
}

// Iteration 1: every legal move with a full window at depth 0. A stop
// inside it keeps the moves scored so far.
void first_iteration() {
  floor_odd = floor_even = -MATE_BOUND;
  order_root_list();
  iteration_depth = 1;
  int best = NO_SCORE;
  first_iteration_scored = -1;
  first_iteration_scored_any = 0;
  for (int i = R.first; i <= R.last; ++i) {
    MoveEntry& m = move_stack[i];
    make_move(R.side, m);
    if (in_check(R.side)) {
      unmake_move(R.side, m);
      continue;
    }
    root_move = &m;
    root_move_bonus[1] = 0;
    ++node_count;
    extension_horizon = static_cast<int8_t>(1 + R.h);
    set_null_reduction();
    set_root_squares(m);
    ply = 2;
    const int score = -search(R.side ^ 1, 0, -WINDOW_LIMIT, WINDOW_LIMIT, 0);
    ply = 1;
    if (abort_search) {
      unmake_move(R.side, m);
      first_iteration_scored = finish_stopped_first_iteration(i);
      break;
    }
    m.score = static_cast<int16_t>(score);
    first_iteration_scored_any = 1;
    if (score > best) {
      best = score;
      pv[1] = word_of(m);
      pv[2] = 0;
      pv_flags[1] = static_cast<uint16_t>(m.flags);
    }
    if (in_check(R.side ^ 1)) m.flags |= ROOT_GIVES_CHECK;
    unmake_move(R.side, m);
  }
  if (first_iteration_scored < 0) order_root_list();
  else best = move_stack[R.first].score;
  root_move = &move_stack[R.first];
  for (int i = R.first; i <= R.last; ++i)
    if (word_of(move_stack[i]) == pv[1]) {
      root_move = &move_stack[i];
      break;
    }
  R.alpha_w = best - FIRST_WINDOW;
  R.beta_w = best + FIRST_WINDOW;
  if (best - FIRST_WINDOW < -WINDOW_LIMIT) {
    R.alpha_w = -WINDOW_LIMIT;
    R.beta_w = -MATE_BOUND;
  }
  R.p1 = best;
  R.p2 = R.e0;
  floor_odd = static_cast<int16_t>(best - FLOOR_MARGIN);
  floor_even = static_cast<int16_t>(-FLOOR_MARGIN - best);
}

// Bonuses the evaluation gives the root move under search (the move is made).
void root_bonuses(const MoveEntry& m) {
  if (root_move_bonus[1] <= 0) {
    if ((m.flags & ROOT_THREAT) && !(m.flags & (ROOT_GIVES_CHECK | FLAG_CAPTURE))) root_move_bonus[1] += THREAT_BONUS;
    // a Chess960 castling's to-square is its rook's, whatever stands there now
    const int moved = is_promotion(m.flags) ? int{PAWN} : (m.flags & FLAG_CASTLE) ? int{KING} : int{piece_board[m.to]};
    if ((moved == QUEEN && R.phase == 0) || (moved == KING && R.phase < 2)) root_move_bonus[1] -= EARLY_PIECE_PENALTY;
  }
  if (R.phase >= 2 && (m.flags & FLAG_ADVANCE) && !(m.flags & (FLAG_CAPTURE | FLAG_EP)) &&
      (!square_attacked(m.to, R.side ^ 1) || square_attacked(m.to, R.side))) {
    const int r = R.side == WHITE ? rank_of(m.to) : 7 - rank_of(m.to);
    root_move_bonus[1] += static_cast<int16_t>(r * (R.alpha_w <= -120 ? 8 : 4));
  }
}

// The iteration's new best move (the move is still on the board).
void new_best(MoveEntry& m, int i, int s) {
  m.score = static_cast<int16_t>(s);
  R.alpha_w = R.b = s;
  pv[1] = word_of(m);
  pv_flags[1] = static_cast<uint16_t>(m.flags);
  read_principal_variation(R.side);
  R.best_index = i;
}

// The first move of an iteration, searched in the window of the previous one.
void search_first_move(MoveEntry& m, int i) {
  const int opp = R.side ^ 1;
  const int d = iteration_depth - 1;
  int s = -search(opp, d, -R.beta_w, -R.alpha_w, 0);
  if (abort_search) {
    m.score = static_cast<int16_t>(R.p1);
    return;
  }
  if (s <= R.alpha_w) {
    const int a = std::max(s - FAIL_LOW_STEP, -WINDOW_LIMIT);
    if (iteration_depth > 4 && !R.stable && -250 < R.p1 && R.p1 < 500) time_extension = 1;
    print_line(s, REPORT_FAIL_LOW);
    poll_input(Poll::clock_only);
    int r = -search(opp, d, -R.beta_w, -a, 0);
    if (!abort_search) {
      s = r;
      if (s <= a && !(blitz_active == 2 && s <= 100)) {
        print_line(s, REPORT_FAIL_LOW_AGAIN);
        r = -search(opp, d, -R.beta_w, WINDOW_LIMIT, 0);
        if (!abort_search) s = r;
      }
    }
  } else if (s >= R.beta_w) {
    const int b = std::min(s + FAIL_HIGH_STEP, WINDOW_LIMIT);
    print_line(s, REPORT_FAIL_HIGH);
    int r = -search(opp, d, -b, -R.alpha_w, 0);
    if (!abort_search) {
      s = r;
      if (s >= b) {
        print_line(s, REPORT_FAIL_HIGH_AGAIN);
        r = -search(opp, d, -WINDOW_LIMIT, -R.alpha_w, 0);
        if (!abort_search) s = std::max(s, r);
      }
    }
  } else if (iteration_depth > 6 && s < R.p1 - 25 && s < 150) {
    add_reserve_share(6);
  }
  new_best(m, i, s);
  print_line(R.alpha_w, REPORT_NEW_BEST);
}

// A later move becomes the iteration's best with s.
void later_move_best(MoveEntry& m, int i, int s) {
  if (time_extension && (s > R.p1 - 25 || s > 100)) time_extension = 0;
  // The best move changed: only a later move can differ from the previous
  // iteration's best, which every iteration searches first. Marking it here,
  // not at the first move, lets the time rules for an unstable best move run.
  if (iteration_depth > 2 && word_of(m) != R.iteration_best[iteration_depth - 1]) R.stable = false;
  new_best(m, i, s);
  print_line(s, REPORT_NEW_BEST);
}

// A later move, searched in a narrow window above the best so far.
void search_later_move(MoveEntry& m, int i) {
  const int opp = R.side ^ 1;
  const int d = iteration_depth - 1;
  int s = -search(opp, d, -(R.alpha_w + LATER_WINDOW), -R.alpha_w, 0);
  if (abort_search) return;
  if (s <= R.alpha_w) {
    m.score = static_cast<int16_t>(s);
    return;
  }
  if (s < R.alpha_w + LATER_WINDOW) {
    later_move_best(m, i, s);
    return;
  }
  // fail high: re-search in a wider window
  const int b = std::min(s + LATER_FAIL_HIGH_STEP, WINDOW_LIMIT);
  int f = s;
  const uint8_t extension_before = time_extension;
  if (s > R.p1 - 25) time_extension = 0;
  {
    const uint16_t alone[3] = {0, word_of(m), 0};
    const uint16_t alone_flags[3] = {0, static_cast<uint16_t>(m.flags), 0};
    send_report(ThinkingReport{REPORT_LATER_FAIL_HIGH, s, alone, alone_flags});
  }
  int r = -search(opp, d, -b, -R.alpha_w, 0);
  if (!abort_search) {
    s = r;
    if (s > R.p1 - 25) {
      time_extension = 0;
      f = s;
      give_back_time();
    } else {
      time_extension = extension_before;
    }
    if (s >= b && !abort_search) {
      print_line(s, REPORT_FAIL_HIGH_AGAIN);
      r = -search(opp, d, -WINDOW_LIMIT, -R.alpha_w, 0);
      if (!abort_search) s = r;
      s = std::max(s, f);
    }
  }
  if (abort_search) {
    later_move_best(m, i, f);  // its fail-high is trusted
  } else if (s <= R.alpha_w) {
    m.score = static_cast<int16_t>(s);
    print_line(R.b, REPORT_NEW_BEST);
  } else {
    later_move_best(m, i, s);
  }
}

// A move that repeats the position a third time or completes 100 plies
// without capture or pawn move draws (the move is on the board).
void mark_draw(MoveEntry& m) {
  const int g = game_ply;
  const int l = last_irreversible_ply;
  int matches = 0;
  if (g - 3 > 0 && game_record[g - 3].hash_lo == hash_lo) ++matches;
  for (int k = g - 5; k >= l && k > 0; k -= 2)
    if (game_record[k].hash_lo == hash_lo) ++matches;
  if (matches >= 2 || g - l > 99) {
    m.score = draw_score;
    m.flags |= ROOT_DRAW;
  }
}

// Makes root move m and prepares the search below it; false (the move taken
// back, marked as losing) when it leaves the king in check.
bool begin_root_move(MoveEntry& m) {
  root_move_bonus[1] = 0;
  root_move = &m;
  make_move(R.side, m);
  if (word_of(m) == preferred_move) root_move_bonus[1] += PREFERRED_BONUS;
  if (in_check(R.side)) {
    m.score = static_cast<int16_t>(1 - MATE_SCORE);
    unmake_move(R.side, m);
    return false;
  }
  set_null_reduction();
  frac_ext[1] = 0;
  extension_horizon = static_cast<int8_t>(iteration_depth + R.h);
  ++done_count;
  report_current_move(m);
  return true;
}

// One iteration over the root list.
void iterate() {
  ++iteration_depth;
  time_extension = 0;
  borrowed_time = 0;
  done_count = 0;
  const int alpha_start = R.alpha_w;
  R.b = NO_SCORE;
  R.best_index = R.first;
  for (int i = R.first; i <= R.last; ++i) {
    MoveEntry& m = move_stack[i];
    if (!begin_root_move(m)) continue;
    const bool first_move = done_count == 1;
    if (first_move) {
      ThinkingReport report{REPORT_FIRST_MOVE, R.alpha_w + ASPIRATION, pv, pv_flags};
      report.previous_score = R.p1;
      send_report(report);
    }
    set_root_squares(m);
    root_bonuses(m);
    ++node_count;
    ply = 2;
    if (first_move) {
      floor_odd = static_cast<int16_t>(R.p1 - FLOOR_MARGIN);
      floor_even = static_cast<int16_t>(-FLOOR_MARGIN - R.p1);
      const bool lends = iteration_depth > 24;
      if (lends) lend_time(extra_time / 6);
      search_first_move(m, i);
      if (lends) {
        target_time -= borrowed_time;
        extra_time += borrowed_time;
        borrowed_time = 0;
      }
    } else {
      floor_odd = static_cast<int16_t>(R.alpha_w - FLOOR_MARGIN);
      floor_even = static_cast<int16_t>(-FLOOR_MARGIN - R.alpha_w);
      search_later_move(m, i);
    }
    ply = 1;
    mark_draw(m);
    unmake_move(R.side, m);
    poll_input(Poll::clock_only);
    borrowed_time = 0;
    if (first_move && iteration_depth > 4) first_move_time_rules(m, m.score, R.p1, R.stable, R.in_check);
    if (abort_search) break;  // before iteration 4 only a short clock or a node limit stops the search
  }

  // after the iteration's moves
  if (legal_count == 1 && iteration_depth > 3 && !background_search) abort_search = 1;
  if (R.best_index != R.first) {
    const MoveEntry best = move_stack[R.best_index];
    std::copy_backward(&move_stack[R.first], &move_stack[R.best_index], &move_stack[R.best_index + 1]);
    move_stack[R.first] = best;
  }
  if (!abort_search)
    tt_store(R.side, iteration_depth, R.b, R.b > alpha_start ? TT_EXACT : TT_UPPER, word_of(move_stack[R.first]), 1);
  root_move = &move_stack[R.first];
  for (int i = R.first; i <= R.last; ++i)
    if (word_of(move_stack[i]) == pv[1]) {
      root_move = &move_stack[i];
      break;
    }
  poll_input(Poll::clock_only);
  const int s = root_move->score;
  if (!abort_search) print_line(s, REPORT_ITERATION_END);
  if (iteration_end_stop(s, R.p1, R.p2, pv[1] == R.iteration_best[iteration_depth - 1])) abort_search = 1;
  // the principal variation strengthens the killers it matches
  for (int p = 1; p <= MAX_PLY; ++p) {
    if (pv[p] == killer1[p]) ++killer1_count[p];
    if (pv[p] == killer2[p] && ++killer2_count[p] > killer1_count[p]) {
      std::swap(killer1[p], killer2[p]);
      std::swap(killer1_count[p], killer2_count[p]);
    }
    mate_killer[p] = 0;
  }
  if (s <= 2 - MATE_SCORE) abort_search = 1;
  if (!abort_search) {
    R.alpha_w = s - ASPIRATION;
    R.beta_w = s + ASPIRATION;
    R.iteration_best[iteration_depth] = pv[1];
    R.p2 = R.p1;
    R.p1 = s;
  }
}

// --- a think with several lines ---
//
// Each iteration searches the root moves in the order of the last one: the
// first k with an open window, every later one first in a null window at the
// score of the k-th line so far and, when it beats that, again with an open
// window above it. So the k best moves have exact scores and lines, and the
// others are only shown to be worse.

AnalysisLine iteration_lines[MAX_LINES];  // [0..iteration_line_count - 1]: by score, best first
int iteration_line_count;

// The line of the root move m, which is on the board, with score s.
void read_line(AnalysisLine& line, const MoveEntry& m, int s) {
  pv[1] = word_of(m);
  pv_flags[1] = static_cast<uint16_t>(m.flags);
  read_principal_variation(R.side);
  line.score = s;
  std::copy(std::begin(pv), std::end(pv), std::begin(line.moves));
  std::copy(std::begin(pv_flags), std::end(pv_flags), std::begin(line.flags));
}

// Adds m's line to the iteration's k lines in score order; when all k are
// there, s beats the last, which drops out.
void add_line(const MoveEntry& m, int s, int k) {
  int at = iteration_line_count < k ? iteration_line_count++ : k - 1;
  for (; at > 0 && iteration_lines[at - 1].score < s; --at) iteration_lines[at] = iteration_lines[at - 1];
  read_line(iteration_lines[at], m, s);
}

MoveEntry* root_entry_of(uint16_t word) {
  for (int i = R.first; i <= R.last; ++i)
    if (word_of(move_stack[i]) == word) return &move_stack[i];
  return &move_stack[R.first];
}

// Line j becomes the principal variation and its move the root move.
void follow_line(int j) {
  const AnalysisLine& best = analysis_lines[j];
  std::copy(std::begin(best.moves), std::end(best.moves), std::begin(pv));
  std::copy(std::begin(best.flags), std::end(best.flags), std::begin(pv_flags));
  root_move = root_entry_of(pv[1]);
  root_move->score = static_cast<int16_t>(best.score);
}

void follow_best_line() { follow_line(0); }

// A limited strength plays the line its level picks of those found.
void play_strength_line() {
  int scores[MAX_LINES];
  uint16_t moves[MAX_LINES];
  for (int j = 0; j < analysis_line_count; ++j) {
    scores[j] = analysis_lines[j].score;
    moves[j] = analysis_lines[j].moves[1];
  }
  const uint64_t key = (uint64_t{hash_hi} << 32 | hash_lo) ^ static_cast<uint64_t>(R.side);
  const int j = pick_strength_line(scores, moves, analysis_line_count, key);
  if (j > 0) follow_line(j);
}

void report_lines(int kind) {
  for (int j = 0; j < analysis_line_count; ++j) report_line(analysis_lines[j], j + 1, kind);
}

// After the first iteration every move has an exact score: the k best are
// the first lines, each the move alone.
void first_lines(int k) {
  analysis_line_count = 0;
  if (first_iteration_scored >= 0) k = std::max(std::min(k, first_iteration_scored), 1);
  for (int i = R.first; i <= R.last && analysis_line_count < k; ++i) {
    AnalysisLine& line = analysis_lines[analysis_line_count++];
    line.score = move_stack[i].score;
    line.moves[1] = word_of(move_stack[i]);
    line.flags[1] = static_cast<uint16_t>(move_stack[i].flags);
    line.moves[2] = 0;
  }
  R.line_depth = iteration_depth;
  follow_best_line();
  report_lines(REPORT_LINE);
}

// The moves of the lines lead the root list, in the lines' order, the
// others follow by score.
void order_by_lines() {
  order_root_list();
  for (int j = 0; j < analysis_line_count; ++j) {
    const uint16_t word = analysis_lines[j].moves[1];
    for (int i = R.first + j; i <= R.last; ++i)
      if (word_of(move_stack[i]) == word) {
        std::rotate(&move_stack[R.first + j], &move_stack[i], &move_stack[i + 1]);
        break;
      }
  }
}

// The principal variation strengthens the killers it matches.
void strengthen_killers() {
  for (int p = 1; p <= MAX_PLY; ++p) {
    if (pv[p] == killer1[p]) ++killer1_count[p];
    if (pv[p] == killer2[p] && ++killer2_count[p] > killer1_count[p]) {
      std::swap(killer1[p], killer2[p]);
      std::swap(killer1_count[p], killer2_count[p]);
    }
    mate_killer[p] = 0;
  }
}

// One iteration that finds the k best root moves.
void iterate_lines(int k) {
  ++iteration_depth;
  time_extension = 0;
  borrowed_time = 0;
  done_count = 0;
  iteration_line_count = 0;
  const int opp = R.side ^ 1;
  const int d = iteration_depth - 1;
  for (int i = R.first; i <= R.last; ++i) {
    MoveEntry& m = move_stack[i];
    if (!begin_root_move(m)) continue;
    set_root_squares(m);
    root_bonuses(m);
    ++node_count;
    const bool open = iteration_line_count < k;
    const int alpha = open ? -WINDOW_LIMIT : iteration_lines[k - 1].score;
    // the floors lie below the move's own last score while it may make a line
    const int base = open ? std::clamp<int>(m.score, -MATE_BOUND, MATE_BOUND) : alpha;
    floor_odd = static_cast<int16_t>(base - FLOOR_MARGIN);
    floor_even = static_cast<int16_t>(-FLOOR_MARGIN - base);
    ply = 2;
    int s;
    if (open) {
      s = -search(opp, d, -WINDOW_LIMIT, WINDOW_LIMIT, 0);
    } else {
      s = -search(opp, d, -(alpha + 1), -alpha, 0);
      if (s > alpha && !abort_search) s = -search(opp, d, -WINDOW_LIMIT, -alpha, 0);
    }
    ply = 1;
    if (abort_search) {
      unmake_move(R.side, m);
      break;
    }
    m.score = static_cast<int16_t>(s);
    mark_draw(m);
    if (open || m.score > alpha) add_line(m, m.score, k);
    unmake_move(R.side, m);
    poll_input(Poll::clock_only);
  }
  if (abort_search) {
    // an iteration cut short: the lines of the last complete one stand
    follow_best_line();
    return;
  }

  std::copy(iteration_lines, iteration_lines + iteration_line_count, analysis_lines);
  analysis_line_count = iteration_line_count;
  order_by_lines();
  follow_best_line();
  const int s = analysis_lines[0].score;
  tt_store(R.side, iteration_depth, s, TT_EXACT, pv[1], 1);
  R.line_depth = iteration_depth;
  poll_input(Poll::clock_only);
  report_lines(REPORT_LINE);
  if (iteration_end_stop(s, R.p1, R.p2, pv[1] == R.iteration_best[iteration_depth - 1])) abort_search = 1;
  strengthen_killers();
  if (s <= 2 - MATE_SCORE) abort_search = 1;
  if (!abort_search) {
    R.alpha_w = s - ASPIRATION;
    R.beta_w = s + ASPIRATION;
    R.iteration_best[iteration_depth] = pv[1];
    R.p2 = R.p1;
    R.p1 = s;
  }
}

// The best line once more (every line in a think with several), before the
// move is announced; with no legal move, the mate or the stalemate.
void report_final(int lines) {
  if (lines > 1 && analysis_line_count > 0) {
    report_lines(REPORT_FINAL);
    return;
  }
  static const uint16_t none[2] = {0, 0};
  ThinkingReport report{REPORT_FINAL, root_move->score, pv, pv_flags};
  if (legal_count == 0) {
    report.score = R.in_check ? 1 - MATE_SCORE : draw_score;
    report.line = report.line_flags = none;
  }
  report.depth = R.line_depth;
  send_report(report);
}

// A mate search ends once its mate, or a shorter one, is found.
bool mate_search_done() {
  return root_request.mate_moves > 0 && root_move->score >= MATE_SCORE - 2 * root_request.mate_moves;
}
// --- helper threads ---
// A helper searches the main thread's root with the same iterations, without
// a clock, the input or reports, until the main thread stops it; what it
// finds reaches the main thread through the TranspositionTable. Helpers skip
// some iterations by their index (helper 1 searches the even ones, helper 2
// the odd ones, later ones in longer strides), so that they spread over the
// depths the main thread is about to search.
constexpr int HELPER_PATTERNS = 20;
constexpr int SKIP_SIZE[HELPER_PATTERNS] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
constexpr int SKIP_PHASE[HELPER_PATTERNS] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};

// The main thread's root as the helpers copy it when they start.
struct RootCopy {
  RootState root;
  uint16_t preferred;
  uint16_t list_start, list_end;  // ply_first_move[1] and [2]
  MoveEntry moves[MOVE_STACK_SIZE];
};
RootCopy root_copy;

void helper_best(MoveEntry& m, int i, int s) {
  m.score = static_cast<int16_t>(s);
  R.alpha_w = R.b = s;
  pv[1] = word_of(m);
  pv[2] = 0;
  R.best_index = i;
}

// A helper's first move, in the window of its previous iteration, widened
// as the main thread widens it.
void helper_first_move(MoveEntry& m, int i) {
  const int opp = R.side ^ 1;
  const int d = iteration_depth - 1;
  int s = -search(opp, d, -R.beta_w, -R.alpha_w, 0);
  if (abort_search) return;
  if (s <= R.alpha_w) {
    const int a = std::max(s - FAIL_LOW_STEP, -WINDOW_LIMIT);
    s = -search(opp, d, -R.beta_w, -a, 0);
    if (!abort_search && s <= a) s = -search(opp, d, -R.beta_w, WINDOW_LIMIT, 0);
  } else if (s >= R.beta_w) {
    const int b = std::min(s + FAIL_HIGH_STEP, WINDOW_LIMIT);
    s = -search(opp, d, -b, -R.alpha_w, 0);
    if (!abort_search && s >= b) s = -search(opp, d, -WINDOW_LIMIT, -R.alpha_w, 0);
  }
  if (!abort_search) helper_best(m, i, s);
}

// A helper's later move: a narrow window above the best, re-searched when it
// fails high.
void helper_later_move(MoveEntry& m, int i) {
  const int opp = R.side ^ 1;
  const int d = iteration_depth - 1;
  int s = -search(opp, d, -(R.alpha_w + LATER_WINDOW), -R.alpha_w, 0);
  if (abort_search) return;
  if (s >= R.alpha_w + LATER_WINDOW) {
    const int b = std::min(s + LATER_FAIL_HIGH_STEP, WINDOW_LIMIT);
    s = -search(opp, d, -b, -R.alpha_w, 0);
    if (!abort_search && s >= b) s = -search(opp, d, -WINDOW_LIMIT, -R.alpha_w, 0);
    if (abort_search) return;
  }
  if (s <= R.alpha_w) m.score = static_cast<int16_t>(s);
  else helper_best(m, i, s);
}

// One iteration of a helper over the root list.
void helper_iterate(int index) {
  const int pattern = (index - 1) % HELPER_PATTERNS;
  const int deepest = deepest_iteration();
  do ++iteration_depth;
  while (iteration_depth < deepest && (iteration_depth + SKIP_PHASE[pattern]) / SKIP_SIZE[pattern] % 2 != 0);
  done_count = 0;
  const int alpha_start = R.alpha_w;
  R.b = NO_SCORE;
  R.best_index = R.first;
  for (int i = R.first; i <= R.last && !abort_search; ++i) {
    MoveEntry& m = move_stack[i];
    root_move_bonus[1] = 0;
    root_move = &m;
    make_move(R.side, m);
    if (word_of(m) == preferred_move) root_move_bonus[1] += PREFERRED_BONUS;
    if (in_check(R.side)) {
      unmake_move(R.side, m);
      continue;
    }
    set_null_reduction();
    frac_ext[1] = 0;
    extension_horizon = static_cast<int8_t>(iteration_depth + R.h);
    const bool first_move = ++done_count == 1;
    set_root_squares(m);
    root_bonuses(m);
    ++node_count;
    ply = 2;
    const int floor = first_move ? R.p1 : R.alpha_w;
    floor_odd = static_cast<int16_t>(floor - FLOOR_MARGIN);
    floor_even = static_cast<int16_t>(-FLOOR_MARGIN - floor);
    if (first_move) helper_first_move(m, i);
    else helper_later_move(m, i);
    ply = 1;
    mark_draw(m);
    unmake_move(R.side, m);
  }
  if (abort_search) return;
  if (R.best_index != R.first) {
    const MoveEntry best = move_stack[R.best_index];
    std::copy_backward(&move_stack[R.first], &move_stack[R.best_index], &move_stack[R.best_index + 1]);
    move_stack[R.first] = best;
  }
  tt_store(R.side, iteration_depth, R.b, R.b > alpha_start ? TT_EXACT : TT_UPPER, word_of(move_stack[R.first]), 1);
  const int s = move_stack[R.first].score;
  if (s <= 2 - MATE_SCORE || s > MATE_BOUND) abort_search = 1;  // the root is decided: nothing left to help with
  R.alpha_w = s - ASPIRATION;
  R.beta_w = s + ASPIRATION;
  R.p2 = R.p1;
  R.p1 = s;
}

// A helper thread's search: the main thread's root, copied, and iterations
// until the main thread stops it or the deepest iteration is done.
void helper_think(int index) {
  abort_search = 0;
  hash_move = 0;
  in_probe = 0;
  reset_thread_search_state();
  ply = 1;
  R = root_copy.root;
  preferred_move = root_copy.preferred;
  std::copy(root_copy.moves, root_copy.moves + root_copy.list_end, move_stack);
  ply_first_move[1] = root_copy.list_start;
  ply_first_move[2] = root_copy.list_end;
  prepare_root_counts();
  uint8_t exact = 0;
  evaluate(static_cast<int8_t>(R.side), 0, -WINDOW_LIMIT, WINDOW_LIMIT, &exact);
  material_at_ply[0] = material_at_ply[1] = static_cast<int16_t>(R.e0);
  if (R.in_check) {
    node_flags[1] |= NODE_IN_CHECK;
    check_count[1] = 1;
  }
  node_count = 0;
  next_poll_nodes = 0;
  first_iteration();
  while (!abort_search && iteration_depth < deepest_iteration()) helper_iterate(index);
}

// Starts the helpers on a copy of this thread's root (the root list is
// screened, the first iteration not begun).
void start_helper_threads(bool limited) {
  if (limited) {
    start_no_helpers();  // a limited strength searches with one thread
    return;
  }
  if (search_threads() <= 1) {
    start_helpers(helper_think);  // no helpers: clears their node counts
    return;
  }
  root_copy.root = R;
  root_copy.preferred = preferred_move;
  root_copy.list_start = ply_first_move[1];
  root_copy.list_end = ply_first_move[2];
  std::copy(move_stack, move_stack + root_copy.list_end, root_copy.moves);
  start_helpers(helper_think);
}

}  // namespace

void read_principal_variation(int side) {
  const int saved_ply = ply;
  uint32_t keys[PLY_SLOTS];
  MoveEntry made[PLY_SLOTS];
  int made_count = 0;
  keys[1] = game_record[game_ply].hash_lo;  // the root position
  int stm = side ^ 1;
  int p = 2;
  for (; p <= PV_LAST_PLY; ++p, stm ^= 1) {
    keys[p] = hash_lo;
    const TTEntry& e = tt_slot(stm);
    if (e.check != hash_hi || e.depth < -31 || (e.flags & TT_UPPER)) {
      pv[p] = 0;
      break;
    }
    pv[p] = e.move;
    if (!move_stack_has_room() || !game_record_has_room()) {
      pv[p] = 0;
      break;
    }
    ply = static_cast<int8_t>(p);
    generate_moves(stm);
    const MoveEntry* found = nullptr;
    for (int i = ply_first_move[p]; i < ply_first_move[p + 1]; ++i)
      if (word_of(move_stack[i]) == e.move) {
        found = &move_stack[i];
        break;
      }
    if (!found) {
      pv[p] = 0;
      break;
    }
    pv_flags[p] = static_cast<uint16_t>(found->flags);
    made[made_count] = *found;
    make_move(stm, made[made_count]);
    if (in_check(stm)) {
      unmake_move(stm, made[made_count]);
      pv[p] = 0;
      pv_flags[p] = 0;
      break;
    }
    ++made_count;
    if ((p & 1) && p > 6) {
      bool cycle = false;
      for (int k = p - 4; k > 0; k -= 2) cycle = cycle || keys[k] == keys[p];
      if (cycle) {
        pv[p + 1] = 0;
        break;
      }
    }
  }
  if (p > PV_LAST_PLY) pv[p] = 0;
  // take the variation back; made[k] was made by the side to move at ply k + 2
  for (int k = made_count - 1; k >= 0; --k) unmake_move((side ^ 1) ^ (k & 1), made[k]);
  ply = static_cast<int8_t>(saved_ply);
}

void think(int side, int mode) {
  // 1. entry
  abort_search = 0;
  stop_requested = 0;
  stop_now = 0;
  hash_move = 0;
  blitz_active = 0;
  in_probe = 0;
  background_search = (mode == THINK_PONDER || analyze_mode) ? 1 : 0;
  if (mode == THINK_PLAY) ponder_move = 0;

  // 2. search state
  reset_search_state();
  R = RootState{};
  R.side = side;
  R.stable = true;

  // 3. side and clock
  engine_side = static_cast<uint8_t>(side);
  search_start_time = wall_clock_seconds();
  start_reports();
  deepest_ply = 0;
  analysis_line_count = 0;

  // 4. root evaluation
  prepare_root_counts();
  uint8_t exact = 0;
  R.e0 = evaluate(static_cast<int8_t>(side), 0, -WINDOW_LIMIT, WINDOW_LIMIT, &exact);
  material_at_ply[0] = material_at_ply[1] = static_cast<int16_t>(R.e0);
  R.phase = game_phase;
  R.alpha_w = R.e0 - ASPIRATION;
  R.beta_w = R.e0 + ASPIRATION;
  if (mode != THINK_BOOK && ++tt_age > TT_AGE_LIMIT) tt_age = 1;

  // 5. time; a limited strength searches a budget of nodes
  const bool limited = mode != THINK_BOOK && strength_applies(analyze_mode != 0);
  const uint64_t asked_node_limit = node_limit;
  if (limited) node_limit = strength_node_limit(node_limit);
  if (mode != THINK_BOOK) allocate_time(side);
  if (limited) plan_for_node_budget(side);
  R.h = target_time <= 15 ? 1 : target_time <= 120 ? 2 : 4;
  node_count = 0;
  next_poll_nodes = 0;

  // 6. root moves and the book
  const bool book_found = screen_root_moves(mode);

  // 7. no move, or a book move
  if (legal_count == 0) {
    abort_search = 1;
    root_move = R.last >= R.first ? &move_stack[R.first] : &no_move;
    root_move->score = static_cast<int16_t>(1 - MATE_SCORE);
  } else if (book_found) {
    choose_book_move(side, mode);
    root_move = &move_stack[R.first];
  }
  if (mode == THINK_BOOK) {  // the book command never searches or plays
    iteration_depth = 0;
    return;
  }

  // 8. preference table and check at the root
  preferred_move = 0;
  for (const Preference& p : PREFERENCES)
    if (p.key == hash_hi) preferred_move = p.move;
  R.in_check = in_check(side);
  if (R.in_check) {
    node_flags[1] |= NODE_IN_CHECK;
    check_count[1] = 1;
  }

  // 9.-11. iterative deepening, with one line or several
  const int asked_lines = limited ? std::max(root_request.lines, strength_lines()) : root_request.lines;
  const int lines = std::min({asked_lines, int{legal_count}, MAX_LINES});
  if (!abort_search) {
    start_helper_threads(limited);
    first_iteration();
    if (lines > 1) first_lines(lines);
    else print_line(root_move->score, REPORT_ITERATION_END);
    while (!abort_search && iteration_depth < deepest_iteration()) {
      deepest_ply = 0;
      if (lines > 1) iterate_lines(lines);
      else iterate();
      if (mate_search_done()) abort_search = 1;
    }
    stop_helpers();
    if (limited && lines > 1) play_strength_line();
  }
  if (!book_found) report_final(lines);

  // 12. play the move
  finish_think(side, book_found);
  node_limit = asked_node_limit;
  iteration_depth = 0;
}
