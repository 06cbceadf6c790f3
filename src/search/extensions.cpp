#include "search/extensions.h"

#include <algorithm>

#include "board/attack.h"
#include "board/makemove.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "search/ordering.h"
#include "search/root.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/time_control.h"

namespace {
constexpr int CREDIT = 16;                  // fractional credit of one event; 16 make a ply
constexpr int EVEN_MARGIN = 100;            // material lead up to which exchanges still extend
constexpr int LOW_PIECE_MATERIAL = 1630;    // below it even pawn exchanges on two squares extend
constexpr int PERPETUAL_MIN_TARGET = 8;     // the perpetual-check draw needs more target seconds
constexpr int PROBE_MARGIN = 200;           // the threat probe asks for alpha - 200
constexpr int SINGULAR_MARGIN = 14;         // rivals must come this close to the move
constexpr int MATERIAL_BEHIND_MARGIN = 80;  // no probe when behind in material by this much

bool checked_at(int p) { return p >= 0 && (node_flags[p] & NODE_IN_CHECK); }
int to_of(int record) { return game_record[record].move & 63; }
int from_of(int record) { return game_record[record].move >> 6; }
int captured_value(int record) { return record >= 0 ? piece_value[game_record[record].captured_piece] : 0; }

void extend(Node& n) {
  ++ext_count[ply];
  ++n.depth;
}

// Does the pawn that just moved to last_to_square earn the advance credit?
bool advance_marks() {
  const int s = last_to_square;
  if (s >= 64) return false;
  const int own = color_board[s];
  if (own > BLACK) return false;
  const int enemy = own ^ 1;
  const bool white = own == WHITE;
  if (white ? s >= 48 : s < 16) return true;  // the seventh rank
  if (white ? (s < 40 || s > 47) : (s < 16 || s > 23)) return false;
  const int front = white ? s + 8 : s - 8;
  if (piece_board[front] != PAWN &&
      (pawn_attacks[enemy][s] == 0 || pawn_attacks[own][s] >= pawn_attacks[enemy][s]))
    return true;
  return game_phase > 1 && pawn_attacks[enemy][s] > 0;
}

// The recapture rules for a node reached by a capture, and the capture of the last piece.
void recapture_rules(Node& n) {
  const int g = game_ply;
  const int side = n.side;
  const int own = total_material[side];
  const int opp = total_material[side ^ 1];
  const int v1 = captured_value(g);
  const int v2 = captured_value(g - 1);
  const uint8_t square = capture_square[ply - 1];
  const bool damped = recapture_flag[ply - 1] && ext_count[ply - 1] && recapture_flag[ply - 2] && ext_count[ply - 2];
  if (capture_square[ply - 2] == square) {
    recapture_flag[ply] = 1;
    const bool even = v1 == v2 || (ply > 4 && capture_square[ply - 4] == square && captured_value(g - 3) == v1);
    if (even) {
      if (opp >= own - EVEN_MARGIN && !damped) extend(n);
    } else if (v1 > v2 && !(v2 <= pawn_value && v1 > rook_value) && opp > own + EVEN_MARGIN &&
               ply <= iteration_depth && power_blitz_variant != 1) {
      if (!damped) extend(n);
    }
  } else if (capture_square[ply - 2] != 0) {
    if (v1 == v2 && (v1 > pawn_value || piece_material[WHITE] + piece_material[BLACK] < LOW_PIECE_MATERIAL) &&
        opp >= own - EVEN_MARGIN && power_blitz_variant != 1) {
      recapture_flag[ply] = 1;
      if (!damped) extend(n);
    }
  }
  if (ext_count[ply] == 0 && piece_material[WHITE] == 0 && piece_material[BLACK] == 0 && v1 >= knight_value) {
    ext_count[ply] = 1;
    ++n.depth;
  }
}

// Makes the move at index i again and searches it one ply deeper with the
// node's window; the result becomes the move's score.
int extended_research(Node& n, int i) {
  MoveEntry& m = move_stack[i];
  make_move(n.side, m);
  ++node_count;
  capture_square[ply] = (m.flags & FLAG_CAPTURE) ? static_cast<uint8_t>(m.to + 1) : 0;
  advance_flag[ply] = (m.flags & FLAG_ADVANCE) ? m.to : 0;
  ++ext_count[ply];
  ++ply;
  const int r = -search(n.side ^ 1, n.depth, -n.beta, -n.alpha, 0);
  --ply;
  --ext_count[ply];
  unmake_move(n.side, m);
  m.score = static_cast<int16_t>(r);
  return r;
}

enum class TestResult { BELOW, RIVAL, ABORTED };

// A null-window search of the move at index j against the bound t at depth d.
TestResult test_move(const Node& n, int j, int t, int d) {
  MoveEntry& m = move_stack[j];
  make_move(n.side, m);
  ++node_count;
  if (in_check(n.side)) {
    m.score = static_cast<int16_t>(ply - MATE_SCORE);
    unmake_move(n.side, m);
    return TestResult::BELOW;
  }
  capture_square[ply] = (m.flags & FLAG_CAPTURE) ? static_cast<uint8_t>(m.to + 1) : 0;
  advance_flag[ply] = (m.flags & FLAG_ADVANCE) ? m.to : 0;
  ++ply;
  in_probe = 1;
  const int r = -search(n.side ^ 1, d, -t - 1, -t, 0);
  --ply;
  in_probe = 0;
  unmake_move(n.side, m);
  if (abort_search) return TestResult::ABORTED;
  return t <= r ? TestResult::RIVAL : TestResult::BELOW;
}

// The threat probe: the side to move passes and asks whether it then loses
// material or gets mated. Returns false when the search was aborted.
bool threat_probe(Node& n) {
  const int t = std::max(n.alpha - PROBE_MARGIN, -MATE_BOUND);
  const int16_t saved_ext = ext_count[ply + 1];
  const uint16_t saved_flags = node_flags[ply + 1];
  // the child's list starts after this node's list, which is still in use
  const NullMoveUndo undo = make_null_move();
  in_probe = 1;
  const int r = -search(n.side ^ 1, std::max(n.depth - null_reduction - 1, 0), -t - 1, -t, n.null_kind + 2);
  unmake_null_move(undo);
  in_probe = 0;
  ext_count[ply + 1] = saved_ext;
  node_flags[ply + 1] = saved_flags;
  if (abort_search) return false;
  if (r < t + 1) {
    n.threat = 1;
    node_flags[ply] |= r < -MATE_BOUND ? NODE_MATE_THREAT : NODE_THREAT;
    n.threat_state = ThreatState::THREAT;
  }
  return true;
}

bool mate_score(int s) { return s >= MATE_BOUND || s <= -MATE_BOUND; }
}  // namespace

int full_eval(Node& n) {
  if (!n.X)
    n.E = evaluate(static_cast<int8_t>(n.side), 0, static_cast<int16_t>(n.alpha), static_cast<int16_t>(n.beta), &n.X);
  return n.E;
}

void extension_credits(Node& n) {
  if (n.in_check) {
    frac_ext[ply] = static_cast<int8_t>(frac_ext[ply] + CREDIT);
    return;
  }
  if (ply < extension_horizon) {
    if (capture_square[ply - 1] != 0) recapture_rules(n);
    if (advance_flag[ply - 1]) {
      if (ply > iteration_depth) full_eval(n);
      if ((n.E >= floor_at(ply) || ply <= iteration_depth) && advance_marks()) {
        node_flags[ply] |= NODE_ADVANCE;
        frac_ext[ply] = static_cast<int8_t>(frac_ext[ply] + CREDIT);
      }
    }
    return;
  }
  if (advance_flag[ply - 1] && game_phase > 2 && ply < 2 * extension_horizon && advance_marks()) {
    node_flags[ply] |= NODE_ADVANCE;
    if (full_eval(n) >= floor_at(ply)) frac_ext[ply] = static_cast<int8_t>(frac_ext[ply] + CREDIT);
  }
}

bool perpetual_check_draw(Node& n) {
  if (n.alpha > 0 || n.in_check || check_count[ply - 1] <= 5 || search_target_time() <= PERPETUAL_MIN_TARGET) return false;
  for (int back = 1; back <= 11; back += 2)
    if (!checked_at(ply - back)) return false;  // side gave check with each of its last six moves
  const int g = game_ply;
  if (to_of(g) == to_of(g - 1)) return false;
  if (full_eval(n) >= 0) return false;
  bool one_piece = g - 9 >= 1;
  for (int k = g - 1; one_piece && k > g - 9; k -= 2) one_piece = from_of(k) == to_of(k - 2);
  if (one_piece) return true;
  if (check_count[ply - 1] <= 10) return false;
  for (int back = 13; back <= 21; back += 2)
    if (!checked_at(ply - back)) return false;
  return true;
}

void fractional_conversion(Node& n) {
  if (frac_ext[ply] > CREDIT - 1 && ext_count[ply] < 2) {
    ++ext_count[ply];
    frac_ext[ply] = static_cast<int8_t>(frac_ext[ply] - CREDIT);
    ++n.depth;
  }
}

void check_sequence_extension(Node& n) {
  if (n.depth != 0 || !checked_at(ply - 1) || n.E >= 0 || n.alpha > 0 || n.E >= n.beta) return;
  if (check_count[ply - 1] <= 3 || check_count[ply - 1] >= 9) return;
  if (!checked_at(ply - 3) || !checked_at(ply - 5) || !checked_at(ply - 7)) return;
  if (to_of(game_ply) == to_of(game_ply - 1) || power_blitz_variant == 1) return;
  ++ext_count[ply];
  n.depth = 1;
}

void horizon_extension(Node& n) {
  if (n.depth == 0 && (ply & 1) && n.E > n.alpha && ply < extension_horizon && !in_probe && null_count[ply] == 0) {
    ++ext_count[ply];
    n.depth = 1;
  }
}

void single_reply_extension(Node& n) {
  if (ext_count[ply] < 2) extend(n);
}

GoodMove examine_good_move(Node& n, int i, int last, int s) {
  const int side = n.side;
  const bool odd = ply & 1;

  // 1. when passing need not be examined
  const bool no_probe =
      power_blitz_variant == 1 || (selectivity == 2 && odd) || n.threat_state == ThreatState::NONE || n.in_check ||
      (node_flags[ply] & NODE_ADVANCE) || (n.depth <= 3 && long_think == 0) ||
      (long_think != 0 && odd && n.depth <= 6) ||
      (total_material[side ^ 1] > total_material[side] && material_at_ply[ply] <= n.A0 - MATERIAL_BEHIND_MARGIN) ||
      in_probe;
  if (no_probe) {
    n.threat_state = ThreatState::NONE;
  } else if (!mate_score(s) && ext_count[ply] + ext_count[ply + 1] < 2 && s > floor_at(ply) &&
             n.threat_state == ThreatState::UNTESTED) {
    // 2. the threat probe, once per node
    n.threat_state = ThreatState::NONE;
    if (n.null_kind == 0 && !threat_probe(n)) return {GoodMoveOutcome::ABORTED, 0, 0};
  }

  // 3. only moves that hold the expected score
  s = move_stack[i].score;
  if (mate_score(s) || s <= floor_at(ply)) return {GoodMoveOutcome::ACCEPT, s, 0};
  const int extensions = ext_count[ply] + ext_count[ply + 1];

  // 4. threat extension
  if (n.threat_state == ThreatState::THREAT && extensions < 2)
    return {GoodMoveOutcome::ACCEPT, extended_research(n, i), 0};

  if (s < n.beta) {
    // 5. singular inside the window: no later move comes within 14
    if (in_probe || extensions >= 2 || !(n.alpha == n.A0 || s - SINGULAR_MARGIN > n.alpha))
      return {GoodMoveOutcome::ACCEPT, s, 0};
    const int t = std::clamp(s - SINGULAR_MARGIN, -MATE_BOUND, MATE_BOUND);
    if (!(power_blitz_variant == 3 && odd)) {
      for (int j = i + 1; j <= last; ++j) {
        pick_best(j, last);
        const TestResult result = test_move(n, j, t, n.depth - 1);
        if (result == TestResult::ABORTED) return {GoodMoveOutcome::ABORTED, 0, 0};
        if (result == TestResult::RIVAL) {
          // accept the move now and go on with the rival, which is searched normally
          n.B = s;
          n.best = i;
          n.alpha = s;
          return {GoodMoveOutcome::RIVAL_AT, s, j};
        }
      }
    }
    return {GoodMoveOutcome::ACCEPT, extended_research(n, i), 0};
  }

  // 6. fail-high verification: no other move holds the floor four plies shallower
  if (n.depth > 3 && !in_probe && extensions < 2 && n.alpha == n.A0) {
    const int t = std::clamp(floor_at(ply), -MATE_BOUND, MATE_BOUND);
    bool rival = false;
    for (int j = ply_first_move[ply]; j <= last && !rival; ++j) {
      if (j == i) continue;
      if (j > i) pick_best(j, last);
      else if (move_stack[j].score < t) continue;
      const TestResult result = test_move(n, j, t, n.depth - 4);
      if (result == TestResult::ABORTED) return {GoodMoveOutcome::ABORTED, 0, 0};
      rival = result == TestResult::RIVAL;
    }
    if (!rival) extended_research(n, i);
  }
  // 7. ordinary acceptance with the stored score
  return {GoodMoveOutcome::ACCEPT, move_stack[i].score, 0};
}
