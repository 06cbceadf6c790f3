// Faults of the file steps (platform/files.h) for the tests: the n-th step
// fails as a full disk would, or the process ends there as a kill would.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/files.h"

namespace file_faults {

inline int fault_step;    // the step acted at, counted from 1
inline int steps_seen;
inline bool kill_at_step;
inline FileStep failed_step;  // what the step acted at was

inline bool hook(FileStep step, const char*) {
  if (++steps_seen != fault_step) return true;
  failed_step = step;
  if (kill_at_step) _exit(0);
  return false;
}

// Makes step n fail (kill: end the process there instead).
inline void arm(int step, bool kill) {
  fault_step = step;
  steps_seen = 0;
  kill_at_step = kill;
  set_file_fault_hook(hook);
}
inline void disarm() { set_file_fault_hook(nullptr); }
// The run ended before the step armed: it did all its steps.
inline bool step_not_reached() { return steps_seen < fault_step; }

// Runs run in a child process killed before its step n: true when the run
// ended before that step (no kill), false when it was killed.
inline bool run_killed_before(int step, const std::function<void()>& run) {
  const pid_t child = fork();
  if (child == 0) {
    arm(step, true);
    run();
    _exit(step_not_reached() ? 3 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 3;
}

}  // namespace file_faults
