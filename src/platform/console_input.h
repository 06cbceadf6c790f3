// The Windows input test's decisions apart from the system calls that feed
// them: a pipe reports the bytes it holds, a console its pending input
// events, set up at the first test. Compiled everywhere, so that a unit test
// can run them with stand-in calls.
#pragma once
#include <cstdint>

// Console mode bits switched off at the first test (ENABLE_WINDOW_INPUT and
// ENABLE_MOUSE_INPUT): size changes and mouse moves are not input.
constexpr uint32_t CONSOLE_WINDOW_INPUT = 0x0008;
constexpr uint32_t CONSOLE_MOUSE_INPUT = 0x0010;

// The system calls the test makes, on a handle of standard input.
struct ConsoleCalls {
  bool (*get_mode)(void* handle, uint32_t* mode);       // fails for anything but a console
  void (*set_mode)(void* handle, uint32_t mode);
  void (*discard_events)(void* handle);                 // the console events queued so far
  bool (*count_events)(void* handle, uint32_t* count);  // console input events pending
  bool (*peek_pipe)(void* handle, uint32_t* bytes);     // bytes readable without blocking
};

// What the first test found out, kept for the later ones.
struct ConsoleState {
  void* handle;     // standard input
  bool set_up;      // the first test has been made
  bool is_console;  // else a pipe (or a file)
};

// Nonzero when input is waiting on state.handle: a pipe's byte count, or 1
// when its test fails; a console's event count when above 1, else 0. The
// first call finds out whether the handle is a console and, if so, switches
// off its window and mouse input and discards the events already queued.
int console_input_waiting(const ConsoleCalls& calls, ConsoleState& state);
