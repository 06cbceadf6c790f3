#include "search/search.h"

#include <algorithm>

#include "board/attack.h"
#include "board/makemove.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "search/extensions.h"
#include "search/front_end.h"
#include "search/node.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/root.h"
#include "search/threads.h"
#include "search/time_control.h"
#include "search/tt.h"

PER_THREAD int8_t extension_horizon;
PER_THREAD int8_t null_reduction;
PER_THREAD int16_t floor_odd;
PER_THREAD int16_t floor_even;
PER_THREAD int16_t blitz_active;
PER_THREAD int16_t long_think;
PER_THREAD uint8_t in_probe;
int16_t draw_score;
uint8_t power_blitz_mode;
uint8_t selectivity;
PER_THREAD int8_t deepest_ply;

PER_THREAD uint16_t node_flags[PLY_SLOTS];
PER_THREAD int16_t ext_count[PLY_SLOTS];
PER_THREAD int8_t frac_ext[PLY_SLOTS];
PER_THREAD int8_t check_count[PLY_SLOTS];
PER_THREAD int8_t null_count[PLY_SLOTS];
PER_THREAD uint8_t capture_square[PLY_SLOTS];
PER_THREAD uint8_t advance_flag[PLY_SLOTS];
PER_THREAD int32_t recapture_flag[PLY_SLOTS];

namespace {
constexpr int THREAT_MARGIN = 200;    // a null move this far below alpha shows a threat
constexpr int FUTILITY_MARGIN = 200;  // a move that cannot lift material this close to alpha is pruned
constexpr uint64_t NODE_LIMIT_STEP = 256;  // fewest nodes between two looks at a node limit with helpers

}  // namespace

void poll_search(int null_kind) {
  if (node_count <= next_poll_nodes) return;
  if (search_thread_index != 0) {  // a helper: only the main thread stops it
    poll_helper();
    return;
  }
  if (clock_in_use) {
    if (null_kind != 0) return;
    poll_input(Poll::input);
    if (stop_now) {
      abort_search = 1;
    } else if (iteration_depth < stoppable_from) {
      // the early iterations take milliseconds; one that has used all the
      // plan gives (a crowded position) is cut short, its best move so far stands
      if (!background_search && early_time_is_up(iteration_depth > 1 || first_iteration_scored_any)) abort_search = 1;
    } else {
      if (stop_requested) {
        abort_search = 1;
        stop_requested = 0;
      } else if (!background_search && time_is_up()) {
        abort_search = 1;
      }
    }
  } else {
    poll_input(Poll::input);
    if (stop_now) {
      abort_search = 1;
    } else if (iteration_depth >= stoppable_from && stop_requested) {
      abort_search = 1;
      stop_requested = 0;
    }
  }
  // a clock of a few hundred milliseconds is checked more often
  if (stoppable_from < 4) next_poll_nodes = std::min(next_poll_nodes, node_count + SHORT_POLL_INTERVAL);
  if (node_limit != 0) {
    // the limit counts every thread's nodes; the main thread looks again
    // once its own nodes could have reached it, with helpers once its share
    // of the nodes left is searched (with one thread: at the limit)
    const uint64_t searched = searched_nodes();
    if (searched >= node_limit && iteration_depth >= node_limit_from) abort_search = 1;
    const uint64_t left = searched < node_limit ? node_limit - searched : 0;
    const int threads = threads_this_search();
    const uint64_t next =
        threads > 1 ? node_count + std::max<uint64_t>(left / static_cast<uint64_t>(threads), NODE_LIMIT_STEP) : node_limit;
    if (next < next_poll_nodes) next_poll_nodes = next;
  }
}

namespace {

// A repetition in the game history or on the path, or 100 plies without
// capture or pawn move. Record k keeps the key of the position before move k.
// A position set up with a half-move clock has its last irreversible ply
// before record 1: the scan stops at the first record.
bool drawn_by_history() {
  const int g = game_ply;
  const int l = last_irreversible_ply;
  if (g - 3 > l && g - 3 > 0) {
    if (game_record[g - 3].hash_lo == hash_lo) return true;
    int matches = 0;
    for (int k = g - 5; k > l && k > 0; k -= 2) {
      if (game_record[k].hash_lo != hash_lo) continue;
      // one earlier occurrence is enough when it is the root or inside the search
      if (++matches == 2 || k > g - ply + 1) return true;
    }
  }
  return g - l > 99;
}

// Stores the node's result, with the threat marks and the depth rule of a
// node in check that extended twice.
void store_node(const Node& n, int score, uint8_t bound, uint16_t move) {
  int depth = n.depth;
  if (ext_count[ply] == 2 && n.in_check) depth = n.depth - 1;
  uint8_t flags = bound;
  if (n.threat) {
    if (node_flags[ply] & NODE_MATE_THREAT) flags |= TT_MATE_THREAT;
    else if (node_flags[ply] & NODE_THREAT) flags |= TT_THREAT;
  }
  tt_store(n.side, depth, score, flags, move, ply);
}

int16_t cutoff(const Node& n, const MoveEntry& m) {
  const uint16_t word = move_word(m.from, m.to);
  reward_best_move(m, n.B);
  if (n.depth > 0 && !(m.flags & FLAG_CAPTURE)) update_history(n.side, word, n.depth);
  store_node(n, n.B, TT_LOWER, word);
  return static_cast<int16_t>(n.B);
}

// Null move: passing still fails high, or shows what the opponent threatens.
// Returns true with `result` when the node is decided.
bool try_null_move(Node& n, int16_t& result) {
  const int side = n.side;
  if (n.null_kind != 0 || n.depth <= 1 || n.in_check || n.threat || null_count[ply - 1] != 0) return false;
  if (piece_material[0] + piece_material[1] <= bishop_value && !in_probe) return false;
  if (piece_material[side] <= 0) return false;
  if (!game_record_has_room()) return false;
  ply_first_move[ply + 1] = ply_first_move[ply];
  const NullMoveUndo undo = make_null_move();
  const int v = -search(side ^ 1, std::max(n.depth - null_reduction - 1, 0), -n.beta, -n.alpha, 1);
  unmake_null_move(undo);
  if (abort_search) {
    result = 0;
    return true;
  }
  if (v >= n.beta) {
    const TTEntry& slot = tt_slot(side);
    const uint16_t keep = slot.check == hash_hi ? slot.move : 0;
    tt_store(side, n.depth, v, TT_LOWER, keep, ply);
    result = static_cast<int16_t>(v);
    return true;
  }
  if (ply < extension_horizon) {
    if (v < -MATE_BOUND) {
      n.threat = 1;
      n.threat_state = ThreatState::THREAT;
      node_flags[ply] |= NODE_MATE_THREAT;
      if (ply == 2) root_move->flags |= ROOT_MATE_THREAT;
    } else if (v <= n.A0 - THREAT_MARGIN) {
      n.threat = 1;
      n.threat_state = ThreatState::THREAT;
      node_flags[ply] |= NODE_THREAT;
      if (ply == 2) root_move->flags |= ROOT_THREAT;
    }
    if (v > n.alpha) n.threat_state = ThreatState::NONE;
  }
  return false;
}

// Static reduction: a node whose static score holds beta sheds a ply.
// Returns true with `result` when the node is decided.
bool static_reduction(Node& n, int16_t& result) {
  if (n.depth <= 0) return false;
  const bool even = !(ply & 1);
  const bool blitz_even = blitz_active && power_blitz_mode && even;
  const bool applies = (n.depth == 1 && even) || in_probe || blitz_even || null_count[ply] > 0 ||
                       (selectivity >= 1 && !even);
  if (!applies) return false;
  if (!(n.X ? n.E >= n.beta : material_at_ply[ply] > n.beta - 100)) return false;
  if (n.in_check || (node_flags[ply] & NODE_MATE_THREAT)) return false;
  if (!(piece_material[0] + piece_material[1] > 2 * rook_value || (blitz_even && piece_material[n.side] > 0)))
    return false;
  full_eval(n);
  if (n.E >= n.beta) {
    if (--n.depth <= 0) {
      result = static_cast<int16_t>(n.E);
      return true;
    }
    if (ext_count[ply] > 0) --ext_count[ply];
  }
  return false;
}
}  // namespace

NullMoveUndo make_null_move() {
  const NullMoveUndo undo{hash_move, last_to_square, game_phase};
  capture_square[ply] = 0;
  advance_flag[ply] = 0;
  ++game_ply;
  GameRecord& r = game_record[game_ply];
  r.move = 0;
  r.book_flag = 0;
  r.captured_piece = NO_PIECE;
  r.captured_color = NO_COLOR;
  r.flags = 0;
  r.prev_last_irreversible = last_irreversible_ply;
  r.hash_lo = hash_lo;
  r.hash_hi = hash_hi;
  r.pawn_hash_key = pawn_hash_key;
  r.ep_square = ep_square;
  last_irreversible_ply = game_ply;  // no repetition reaches across a null move
  ep_square = NO_SQUARE;
  last_to_square = NO_SQUARE;
  ++node_count;
  ++ply;
  return undo;
}

void unmake_null_move(const NullMoveUndo& undo) {
  --ply;
  const GameRecord& r = game_record[game_ply];
  ep_square = r.ep_square;
  last_irreversible_ply = r.prev_last_irreversible;
  hash_lo = r.hash_lo;
  hash_hi = r.hash_hi;
  pawn_hash_key = r.pawn_hash_key;
  --game_ply;
  hash_move = undo.hash_move;
  last_to_square = undo.last_to_square;
  game_phase = undo.game_phase;
}

int16_t search(int side, int depth, int alpha, int beta, int null_kind) {
  Node n{};
  n.side = side;
  n.depth = depth;
  n.alpha = alpha;
  n.beta = beta;
  n.null_kind = null_kind;
  if (ply > deepest_ply) deepest_ply = ply;

  // 1. entry
  null_count[ply] = static_cast<int8_t>(null_count[ply - 2] + (null_kind == 1 ? 1 : 0));
  n.threat_state = ThreatState::UNTESTED;
  n.A0 = alpha;

  // 2. input and clock
  poll_search(null_kind);

  // 3. extension state of the ply
  ext_count[ply] = 0;
  recapture_flag[ply] = 0;

  // 4. draws by the game history
  if (drawn_by_history()) return draw_score;

  // 5. inherited state and check
  node_flags[ply] = 0;
  frac_ext[ply] = frac_ext[ply - 1];
  check_count[ply] = check_count[ply - 1];
  full_eval_ply[ply] = full_eval_ply[ply - 1];
  root_move_bonus[ply] = root_move_bonus[ply - 2];
  if (null_kind == 0 && in_check(side)) {
    n.in_check = true;
    node_flags[ply] |= NODE_IN_CHECK;
    ++check_count[ply];
  }

  // 6. static score (a quick estimate when depth remains)
  n.E = evaluate(static_cast<int8_t>(side), static_cast<int8_t>(n.in_check && depth == 0 ? 1 : depth),
                 static_cast<int16_t>(alpha), static_cast<int16_t>(beta), &n.X);

  // 7. the deepest ply, and a mate found no deeper than this
  if (ply == MAX_PLY) return static_cast<int16_t>(beta);
  if (alpha + ply > MATE_SCORE - 2) return static_cast<int16_t>(n.E);

  // 8.-11. extensions and the perpetual-check draw
  extension_credits(n);
  if (perpetual_check_draw(n)) return 0;
  fractional_conversion(n);
  check_sequence_extension(n);

  // 12. transposition table
  hash_move = 0;
  {
    const TTEntry& e = tt_slot(side);
    if (e.depth != TT_EMPTY_DEPTH && e.check == hash_hi) {
      if (ply < extension_horizon) {
        if (e.flags & TT_MATE_THREAT) {
          node_flags[ply] |= NODE_MATE_THREAT;
          n.threat_state = ThreatState::THREAT;
          n.threat = 1;
        } else if (e.flags & TT_THREAT) {
          node_flags[ply] |= NODE_THREAT;
          n.threat = 1;
        }
      }
      // a null move would not fail high
      if (!(e.flags & TT_LOWER) && e.depth >= n.depth - null_reduction - 1 && e.score < n.beta) n.threat = 1;
      if (e.depth >= n.depth) {
        const int16_t v = tt_read_score(e, ply);
        if (e.flags & TT_EXACT) return v;
        if ((e.flags & TT_LOWER) && v >= n.beta) return v;
        if ((e.flags & TT_UPPER) && v <= n.alpha) return v;
      }
      hash_move = e.move;
    }
  }
  killer1_count[ply + 1] = 0;
  killer2_count[ply + 1] = 0;

  // 13. null move
  int16_t decided;
  if (try_null_move(n, decided)) return decided;

  // 14. static reduction, horizon extension, quiescence
  if (static_reduction(n, decided)) return decided;
  horizon_extension(n);
  if (n.depth <= 0) return quiesce(side, 0, n.alpha, n.beta);

  // 15. move generation (a ply whose list or records could overrun stays static)
  if (!move_stack_has_room() || !game_record_has_room()) return static_cast<int16_t>(n.E);
  if (n.in_check &&
      (ply < extension_horizon || ((node_flags[ply - 2] & NODE_IN_CHECK) && ply < 2 * extension_horizon))) {
    generate_legal_moves(side);
    const int count = ply_first_move[ply + 1] - ply_first_move[ply];
    if (count == 0) return static_cast<int16_t>(ply - MATE_SCORE);
    if (count == 1) single_reply_extension(n);
  } else {
    generate_moves(side);
    if (ply_first_move[ply + 1] == ply_first_move[ply])
      return static_cast<int16_t>(n.in_check ? ply - MATE_SCORE : draw_score);
  }

  // 16. best score and futility
  n.B = NO_SCORE;
  n.best = ply_first_move[ply];
  n.futility = !n.in_check && piece_material[side ^ 1] > queen_value && n.depth == 1;

  // 17. move loop
  const int first = ply_first_move[ply];
  const int last = ply_first_move[ply + 1] - 1;
  for (int i = first; i <= last;) {
    pick_best(i, last);
    MoveEntry& m = move_stack[i];
    make_move(side, m);
    ++node_count;
    // out of check (tested above, or after a null move where nobody is in check)
    // only the move itself can expose the king
    if (n.in_check ? in_check(side) : king_attacked_after(side, m)) {
      m.score = static_cast<int16_t>(ply - MATE_SCORE);
      unmake_move(side, m);
      ++i;
      continue;
    }
    if (n.futility && !(m.flags & (FLAG_ADVANCE | FLAG_PROMOTION))) {
      const int gain = piece_value[game_record[game_ply].captured_piece];
      if (material_at_ply[ply] + gain + FUTILITY_MARGIN < n.alpha && !in_check(side ^ 1)) {
        n.pruned = 1;
        unmake_move(side, m);
        ++i;
        continue;
      }
    }
    capture_square[ply] = (m.flags & FLAG_CAPTURE) ? static_cast<uint8_t>(m.to + 1) : 0;
    advance_flag[ply] = (m.flags & FLAG_ADVANCE) ? m.to : 0;
    ++ply;
    int s = -search(side ^ 1, n.depth - 1, -n.beta, -n.alpha, 0);
    --ply;
    m.score = static_cast<int16_t>(s);
    ++n.searched;
    unmake_move(side, m);

    int next = i + 1;
    if (!abort_search && s > n.alpha && ply < extension_horizon) {
      const GoodMove verdict = examine_good_move(n, i, last, s);
      if (verdict.outcome == GoodMoveOutcome::ABORTED) return 0;
      if (verdict.outcome == GoodMoveOutcome::RIVAL_AT) {
        i = verdict.next;
        continue;
      }
      s = verdict.score;
    }
    if (abort_search) return 0;
    if (s > n.B) {
      n.B = s;
      n.best = i;
      if (s > n.alpha) {
        if (s >= n.beta) return cutoff(n, move_stack[i]);
        n.alpha = s;
      }
    }
    i = next;
  }

  // end of the node
  if (n.searched == 0) {
    const int score = n.in_check ? ply - MATE_SCORE : (n.pruned ? material_at_ply[ply] + FUTILITY_MARGIN : draw_score);
    store_node(n, score, TT_UPPER, 0);
    return static_cast<int16_t>(score);
  }
  const MoveEntry& m = move_stack[n.best];
  if (n.alpha > n.A0) {
    reward_best_move(m, n.B);
    store_node(n, n.B, n.pruned ? TT_LOWER : TT_EXACT, move_word(m.from, m.to));
  } else {
    store_node(n, n.B, TT_UPPER, 0);
  }
  return static_cast<int16_t>(n.B);
}
