#include "search/threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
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
#include "search/time_control.h"

PER_THREAD int search_thread_index;
PER_THREAD int32_t helper_target_time;

namespace {

constexpr uint32_t HELPER_POLL_INTERVAL = 2048;  // nodes between a helper's looks at the stop word
constexpr uint32_t HELPER_LIMIT_INTERVAL = 256;  // ... under a node limit, which the helper then checks itself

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
bool main_thread_alone = false;  // the search runs without its helpers (start_no_helpers)

// The helpers wait between searches, parked on pool_wake: starting a thread
// for every move cost a start and a join per search, and each new helper
// began with an empty pawn table. start_helpers wakes them for a search and
// stop_helpers waits on pool_idle until each has parked again. A higher
// thread count rebuilds the pool at the next search's start, a lower one at
// once; at exit the helpers leave their loop and are joined.
std::mutex pool_mutex;
std::condition_variable pool_wake;  // the helpers wait here for a search or the pool's end
std::condition_variable pool_idle;  // the main thread waits here for the helpers to park
std::vector<std::thread> pool;
uint64_t search_serial;             // counts the searches the helpers were woken for
int helpers_searching;              // helpers not parked since the last wake
bool pool_closing;                  // the helpers leave their loop
void (*helper_entry)(int index);
std::atomic<bool> helpers_stop{false};
std::atomic<uint64_t> helper_nodes[THREAD_TABLE_SIZE];

// One helper thread's life: a search for each wake, parked in between.
// served is the last search it was woken for (the serial when it started).
void helper_loop(int index, uint64_t served) {
  search_thread_index = index;
  uint32_t table_mask = 0;
  for (;;) {
    void (*entry)(int) = nullptr;
    {
      std::unique_lock<std::mutex> lock(pool_mutex);
      pool_wake.wait(lock, [served] { return pool_closing || search_serial != served; });
      if (pool_closing) break;
      served = search_serial;
      entry = helper_entry;
    }
    restore_main_state();
    // a pawn table of its own, kept from search to search; without memory
    // the helper evaluates without one
    if (pawn_table == nullptr || table_mask != pawn_table_mask) {
      table_mask = pawn_table_mask;
      allocate_pawn_table();
    }
    entry(index);
    helper_nodes[index].store(node_count, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(pool_mutex);
    if (--helpers_searching == 0) pool_idle.notify_all();
  }
  free_pawn_table();
}

// Ends every helper and joins it: none is left.
void close_pool() {
  stop_helpers();
  {
    std::lock_guard<std::mutex> lock(pool_mutex);
    pool_closing = true;
  }
  pool_wake.notify_all();
  for (std::thread& helper : pool) helper.join();
  pool.clear();
  pool_closing = false;
}

// thread_count - 1 helpers, parked; fewer when the system gives no more.
void fit_pool() {
  const size_t wanted = static_cast<size_t>(thread_count - 1);
  if (pool.size() == wanted) return;
  close_pool();
  pool.reserve(wanted);
  for (int index = 1; index <= static_cast<int>(wanted); ++index) {
    try {
      pool.emplace_back(helper_loop, index, search_serial);
    } catch (const std::system_error&) {
      break;  // search with those it gave
    }
  }
}

// A program that ends during a search (exit from a command handled while it
// searches) or after one stops and joins its helpers before the thread
// objects go.
struct JoinAtExit {
  ~JoinAtExit() { close_pool(); }
} join_at_exit;

}  // namespace

void set_search_threads(int count) {
  thread_count = std::clamp(count, 1, MAX_SEARCH_THREADS);
  // fewer threads end the spare helpers now rather than at the next search
  // (which would leave them parked, each with its pawn table, until then);
  // more are started when the next search needs them
  if (pool.size() > static_cast<size_t>(thread_count - 1) && running_helpers() == 0) fit_pool();
}

int search_threads() { return thread_count; }

void start_no_helpers() {
  for (auto& nodes : helper_nodes) nodes.store(0, std::memory_order_relaxed);
  main_thread_alone = true;
}

int threads_this_search() { return main_thread_alone ? 1 : thread_count; }

void start_helpers(void (*entry)(int index)) {
  main_thread_alone = false;
  for (auto& nodes : helper_nodes) nodes.store(0, std::memory_order_relaxed);
  fit_pool();
  if (pool.empty()) return;
  capture_main_state();
  helpers_stop.store(false, std::memory_order_relaxed);
  {
    std::lock_guard<std::mutex> lock(pool_mutex);
    helper_entry = entry;
    helpers_searching = static_cast<int>(pool.size());
    ++search_serial;
  }
  pool_wake.notify_all();
}

void stop_helpers() {
  helpers_stop.store(true, std::memory_order_relaxed);
  std::unique_lock<std::mutex> lock(pool_mutex);
  pool_idle.wait(lock, [] { return helpers_searching == 0; });
}

void shut_down_helpers() { close_pool(); }

void poll_helper() {
  helper_nodes[search_thread_index].store(node_count, std::memory_order_relaxed);
  if (helpers_stop.load(std::memory_order_relaxed)) abort_search = 1;
  // a node limit counts every thread's nodes: the helpers publish theirs
  // often and stop on it without waiting for the main thread's poll
  if (node_limit != 0 && searched_nodes() >= node_limit) abort_search = 1;
  next_poll_nodes = node_count + (node_limit != 0 ? HELPER_LIMIT_INTERVAL : HELPER_POLL_INTERVAL);
}

uint64_t searched_nodes() {
  uint64_t total = node_count;
  for (const auto& nodes : helper_nodes) total += nodes.load(std::memory_order_relaxed);
  return total;
}

int running_helpers() {
  std::lock_guard<std::mutex> lock(pool_mutex);
  return helpers_searching;
}

int parked_helpers() {
  std::lock_guard<std::mutex> lock(pool_mutex);
  return static_cast<int>(pool.size()) - helpers_searching;
}
