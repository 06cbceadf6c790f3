#include "search/quiesce.h"

#include "board/attack.h"
#include "board/makemove.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "search/ordering.h"
#include "search/root.h"
#include "search/search.h"
#include "search/tt.h"

namespace {
constexpr int DELTA_MARGIN = 150;           // a capture must come this close to alpha
constexpr int DELTA_MARGIN_ENDING = 700;    // ... with little material on the board
constexpr int ENDING_PIECE_MATERIAL = 1650; // both sides' pieces below this: the wide margin

int delta_margin() {
  return piece_material[0] + piece_material[1] < ENDING_PIECE_MATERIAL ? DELTA_MARGIN_ENDING : DELTA_MARGIN;
}

int16_t quiesce_cutoff(int side, const MoveEntry& m, int score) {
  tt_store(side, 0, score, TT_LOWER, move_word(m.from, m.to), ply);
  reward_best_move(m, score);
  return static_cast<int16_t>(score);
}
}  // namespace

int16_t quiesce(int side, int qdepth, int alpha, int beta) {
  int margin = DELTA_MARGIN;
  bool wide = false;  // quiet checks are tried too

  // node entry (the calling search node has done it for the first ply)
  if (qdepth != 0) {
    // a capture sequence of a crowded position may run for seconds below
    // one search node: the poll looks here too
    poll_search(0);
    if (ply == MAX_PLY) return static_cast<int16_t>(beta);
    root_move_bonus[ply] = root_move_bonus[ply - 2];
    full_eval_ply[ply] = full_eval_ply[ply - 1];
    node_flags[ply] = 0;
    if (in_check(side)) node_flags[ply] |= NODE_IN_CHECK;
    hash_move = 0;
    const TTEntry& e = tt_slot(side);
    if (e.check == hash_hi) {
      if (e.depth >= 0) {
        const int16_t v = tt_read_score(e, ply);
        if (e.flags & TT_EXACT) return v;
        if ((e.flags & TT_LOWER) && v >= beta) return v;
        if ((e.flags & TT_UPPER) && v <= alpha) return v;
      }
      hash_move = e.move;
    }
  }
  ply_first_move[ply + 1] = ply_first_move[ply];

  const bool checked = node_flags[ply] & NODE_IN_CHECK;
  uint8_t exact = 0;
  int e_static;
  int best_score;
  bool scored;
  if (checked) {
    e_static = evaluate(static_cast<int8_t>(side), 1, static_cast<int16_t>(alpha), static_cast<int16_t>(beta), &exact);
    margin = delta_margin();
    if (!move_stack_has_room() || !game_record_has_room()) return static_cast<int16_t>(e_static);
    generate_moves(side);
    if (ply_first_move[ply + 1] == ply_first_move[ply]) return static_cast<int16_t>(ply - MATE_SCORE);
    best_score = NO_SCORE;
    scored = false;
  } else {
    e_static = evaluate(static_cast<int8_t>(side), static_cast<int8_t>(-qdepth), static_cast<int16_t>(alpha),
                        static_cast<int16_t>(beta), &exact);
    margin = delta_margin();
    // stand pat
    if (e_static > alpha) {
      if (e_static >= beta) return static_cast<int16_t>(e_static);
      alpha = e_static;
    }
    // right after the opponent answered a check or passed, safe quiet checks count too
    wide = qdepth == 0 && !(ply & 1) && ply <= extension_horizon && piece_material[side] >= queen_value &&
           ((node_flags[ply - 1] & NODE_IN_CHECK) || null_count[ply] != null_count[ply - 2]);
    if (!move_stack_has_room() || !game_record_has_room()) return static_cast<int16_t>(e_static);
    if (wide) generate_moves(side);
    else generate_captures(side);
    if (ply_first_move[ply + 1] == ply_first_move[ply]) return static_cast<int16_t>(e_static);
    best_score = e_static;
    scored = true;
  }

  const int a1 = alpha;
  const int first = ply_first_move[ply];
  const int last = ply_first_move[ply + 1] - 1;
  int best = first;
  for (int i = first; i <= last; ++i) {
    pick_best(i, last);
    MoveEntry& m = move_stack[i];
    // delta pruning: a capture that cannot come near alpha
    if (!wide && !(m.flags & FLAG_PROMOTION) && (!checked || (scored && best_score > -MATE_BOUND)) &&
        e_static + piece_value[piece_board[m.to]] + margin < alpha)
      continue;
    make_move(side, m);
    ++node_count;
    // out of check only the move itself can expose the king
    if (checked ? in_check(side) : king_attacked_after(side, m)) {
      m.score = static_cast<int16_t>(ply - MATE_SCORE);
      unmake_move(side, m);
      continue;
    }
    if (wide) {
      const bool capture = m.flags & (FLAG_CAPTURE | FLAG_EP);
      const bool worth = (capture && e_static + piece_value[game_record[game_ply].captured_piece] + margin >= alpha) ||
                         (m.flags & FLAG_PROMOTION) ||
                         (piece_board[m.to] != PAWN && pawn_attacks[side ^ 1][m.to] == 0 && in_check(side ^ 1));
      if (!worth) {
        m.score = static_cast<int16_t>(alpha);
        unmake_move(side, m);
        continue;
      }
    }
    ++ply;
    const int r = -quiesce(side ^ 1, qdepth + 1, -beta, -alpha);
    --ply;
    m.score = static_cast<int16_t>(r);
    unmake_move(side, m);
    scored = true;
    if (abort_search) return 0;
    if (r > best_score) {
      if (r > alpha) {
        if (r >= beta) return quiesce_cutoff(side, m, r);
        alpha = r;
      }
      best_score = r;
      best = i;
    }
  }

  if (!scored) return static_cast<int16_t>(ply - MATE_SCORE);
  if (alpha > a1) {
    const MoveEntry& m = move_stack[best];
    reward_best_move(m, best_score);
    tt_store(side, 0, best_score, TT_EXACT, move_word(m.from, m.to), ply);
  } else {
    tt_store(side, 0, best_score, TT_UPPER, 0, ply);
  }
  return static_cast<int16_t>(best_score);
}
