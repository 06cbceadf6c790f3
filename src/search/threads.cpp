#include "search/threads.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

#include "board/bitboard.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "eval/material.h"
#include "eval/pawn_structure.h"
#include "eval/scores.h"
#include "search/root.h"
#include "search/search.h"

PER_THREAD int search_thread_index;
PER_THREAD int32_t helper_target_time;

namespace {

constexpr uint32_t HELPER_POLL_INTERVAL = 2048;  // nodes between a helper's looks at the stop word

// What a helper copies from the main thread before it searches: the position
// with its incremental fields, the game record (repetitions), and the root
// settings the think fixed before its first iteration.
#define HELPER_STATE(X)                                                                                       \
  X(piece_board) X(color_board) X(piece_list) X(piece_count) X(pawn_list) X(pawn_count) X(piece_index_board) \
  X(total_material) X(piece_material) X(piece_type_count) X(pawns_on_file) X(pawn_rank_sum) X(pawn_attacks)   \
  X(hash_lo) X(hash_hi) X(pawn_hash_key) X(ep_square) X(moved_count) X(castled) X(side_to_move)              \
  X(occupancy) X(kind_squares) X(game_record) X(game_ply) X(last_irreversible_ply) X(last_to_square)          \
  X(engine_side) X(game_phase) X(can_castle) X(blitz_active) X(long_think)

struct HelperState {
#define DECLARE_COPY(name) std::remove_reference_t<decltype(name)> copy_##name;
  HELPER_STATE(DECLARE_COPY)
#undef DECLARE_COPY
};

HelperState main_state;  // written by the main thread before the helpers start, then only read
int32_t main_target_time;  // likewise

void capture_main_state() {
#define CAPTURE(name) std::memcpy(&main_state.copy_##name, &name, sizeof name);
  HELPER_STATE(CAPTURE)
#undef CAPTURE
  main_target_time = target_time;
}

void restore_main_state() {
#define RESTORE(name) std::memcpy(&name, &main_state.copy_##name, sizeof name);
  HELPER_STATE(RESTORE)
#undef RESTORE
  helper_target_time = main_target_time;
}

int thread_count = 1;
std::vector<std::thread> helpers;
std::atomic<bool> helpers_stop{false};
std::atomic<uint64_t> helper_nodes[MAX_SEARCH_THREADS];

// A program that ends during a search (exit from a command handled while it
// searches) stops and joins its helpers before the thread objects go.
struct JoinAtExit {
  ~JoinAtExit() { stop_helpers(); }
} join_at_exit;

void run_helper(int index, void (*entry)(int)) {
  search_thread_index = index;
  restore_main_state();
  allocate_pawn_table();  // a table of its own; without memory the helper evaluates without one
  entry(index);
  helper_nodes[index].store(node_count, std::memory_order_relaxed);
  free_pawn_table();
}

}  // namespace

void set_search_threads(int count) { thread_count = std::clamp(count, 1, MAX_SEARCH_THREADS); }

int search_threads() { return thread_count; }

void start_helpers(void (*entry)(int index)) {
  for (auto& nodes : helper_nodes) nodes.store(0, std::memory_order_relaxed);
  if (thread_count <= 1 || !helpers.empty()) return;
  capture_main_state();
  helpers_stop.store(false, std::memory_order_relaxed);
  helpers.reserve(static_cast<size_t>(thread_count - 1));
  for (int index = 1; index < thread_count; ++index) {
    try {
      helpers.emplace_back(run_helper, index, entry);
    } catch (const std::system_error&) {
      break;  // the system gives no more threads: search with those it gave
    }
  }
}

void stop_helpers() {
  helpers_stop.store(true, std::memory_order_relaxed);
  for (std::thread& helper : helpers) helper.join();
  helpers.clear();
}

void poll_helper() {
  helper_nodes[search_thread_index].store(node_count, std::memory_order_relaxed);
  if (helpers_stop.load(std::memory_order_relaxed)) abort_search = 1;
  next_poll_nodes = node_count + HELPER_POLL_INTERVAL;
}

uint64_t searched_nodes() {
  uint64_t total = node_count;
  for (const auto& nodes : helper_nodes) total += nodes.load(std::memory_order_relaxed);
  return total;
}

int running_helpers() { return static_cast<int>(helpers.size()); }
