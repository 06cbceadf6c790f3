// The search's threads: the main thread, which runs the think, decides the
// move and watches the clock and the input, and the helpers, which search the
// same root beside it on copies of the position and share its results only
// through the TranspositionTable and the ScoreTable. The helpers are threads
// kept from search to search: woken after the root moves are known, parked
// again before the move is played, ended at exit.
#pragma once
#include <cstdint>

#include "board/per_thread.h"
#include "search/time_control.h"

// The most threads a search uses: 64, or one where the search state cannot
// be kept per thread (board/per_thread.h).
constexpr int THREAD_TABLE_SIZE = 64;
constexpr int MAX_SEARCH_THREADS = PER_THREAD_STORAGE ? THREAD_TABLE_SIZE : 1;

// 0 in the main thread (and in any thread outside a search), 1.. in a helper.
extern PER_THREAD int search_thread_index;
// In a helper, the main thread's time target when the helper started.
extern PER_THREAD int32_t helper_target_time;

// The time target as the search's rules read it: the main thread's, which
// the main thread may move during the search, or a helper's copy of it.
inline int32_t search_target_time() { return search_thread_index == 0 ? target_time : helper_target_time; }

// The number of threads a search uses, the main thread included: clamped to
// 1..MAX_SEARCH_THREADS; 1 (no helpers) until it is set.
void set_search_threads(int count);
int search_threads();

// Called by the main thread at the root of a search: first fits the helpers
// to the thread count (starting or ending threads), then each helper takes a
// copy of the main thread's position, game record and root settings and runs
// entry(its index). Does nothing with one thread.
void start_helpers(void (*entry)(int index));
// A search that uses the main thread alone whatever the thread count (a
// limited strength): clears the helpers' node counts, wakes none.
void start_no_helpers();
// The threads of the running or last search: 1 after start_no_helpers.
int threads_this_search();
// Asks every helper to stop and waits until all have parked; none searches.
void stop_helpers();
// Stops the helpers and ends their threads (done at exit too).
void shut_down_helpers();
// The helpers' share of the node polling: publishes the helper's node count
// and sets abort_search once the main thread has asked the helpers to stop.
void poll_helper();
// Nodes of the running or last search, every thread's summed.
uint64_t searched_nodes();
// The number of helpers searching now, and of those parked (tests).
int running_helpers();
int parked_helpers();
