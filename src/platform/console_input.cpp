#include "platform/console_input.h"

#include <climits>

// A count as the test's result, kept within an int.
static int as_result(uint32_t count) { return count > INT_MAX ? INT_MAX : static_cast<int>(count); }

int console_input_waiting(const ConsoleCalls& calls, ConsoleState& state) {
  if (!state.set_up) {
    uint32_t mode = 0;
    state.is_console = calls.get_mode(state.handle, &mode);
    if (state.is_console) {
      calls.set_mode(state.handle, mode & ~(CONSOLE_WINDOW_INPUT | CONSOLE_MOUSE_INPUT));
      calls.discard_events(state.handle);
    }
    state.set_up = true;
  }
  uint32_t count = 0;
  if (!state.is_console) return calls.peek_pipe(state.handle, &count) ? as_result(count) : 1;
  // a single pending event does not count as input
  if (!calls.count_events(state.handle, &count)) return 0;
  return count > 1 ? as_result(count) : 0;
}
