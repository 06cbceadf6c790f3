#include "platform/platform.h"

#include <chrono>
#include <csignal>
#include <ctime>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/console_input.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#endif

#ifdef _WIN32

static bool get_console_mode(void* handle, uint32_t* mode) {
  DWORD value = 0;
  const bool ok = GetConsoleMode(handle, &value) != 0;
  *mode = value;
  return ok;
}
static void set_console_mode(void* handle, uint32_t mode) { SetConsoleMode(handle, mode); }
static void discard_console_events(void* handle) { FlushConsoleInputBuffer(handle); }
static bool count_console_events(void* handle, uint32_t* count) {
  DWORD value = 0;
  const bool ok = GetNumberOfConsoleInputEvents(handle, &value) != 0;
  *count = value;
  return ok;
}
static bool peek_pipe(void* handle, uint32_t* bytes) {
  DWORD value = 0;
  const bool ok = PeekNamedPipe(handle, nullptr, 0, nullptr, &value, nullptr) != 0;
  *bytes = value;
  return ok;
}

static const ConsoleCalls WINDOWS_CALLS = {get_console_mode, set_console_mode, discard_console_events,
                                           count_console_events, peek_pipe};
// The descriptor the console state below belongs to (-1: none yet).
static int tested_descriptor = -1;
static ConsoleState console_state;

int input_ready(int descriptor) {
  if (descriptor != tested_descriptor) {
    tested_descriptor = descriptor;
    void* handle = descriptor == 0 ? GetStdHandle(STD_INPUT_HANDLE)
                                   : reinterpret_cast<void*>(_get_osfhandle(descriptor));
    console_state = ConsoleState{handle, false, false};
  }
  return console_input_waiting(WINDOWS_CALLS, console_state);
}

// Standard input stays in the runtime's text mode: consoles and Windows
// interfaces end lines with CRLF, and the commands are matched without the CR.
long read_input(int descriptor, char* buffer, size_t size) {
  return _read(descriptor, buffer, static_cast<unsigned>(size));
}

void ignore_file_size_limit() {}

FILE* open_file(const char* name, FileMode mode) {
  static const char* const HOW[] = {"rt", "wt", "rb", "wb"};
  return std::fopen(name, HOW[mode]);
}

int silence_standard_output() {
  std::fflush(stdout);
  const int saved = _dup(1);
  const int nowhere = _open("NUL", _O_WRONLY);
  if (nowhere >= 0) {
    _dup2(nowhere, 1);
    _close(nowhere);
  }
  return saved;
}

void restore_standard_output(int saved) {
  std::fflush(stdout);
  if (saved < 0) return;
  _dup2(saved, 1);
  _close(saved);
}

bool make_standard_input_silent() {
  int silent[2];
  if (_pipe(silent, 512, _O_BINARY) != 0 || _dup2(silent[0], 0) != 0) return false;
  SetStdHandle(STD_INPUT_HANDLE, reinterpret_cast<HANDLE>(_get_osfhandle(0)));
  tested_descriptor = -1;
  return true;
}

#else

int input_ready(int descriptor) {
  pollfd test{descriptor, POLLIN, 0};
  const int ready = poll(&test, 1, 0);
  return ready != 0 ? 1 : 0;  // the end of input, an error and a failed test count as waiting
}

long read_input(int descriptor, char* buffer, size_t size) {
  ssize_t count;
  do {
    count = read(descriptor, buffer, size);
  } while (count < 0 && errno == EINTR);
  return static_cast<long>(count);
}

void ignore_file_size_limit() { std::signal(SIGXFSZ, SIG_IGN); }

FILE* open_file(const char* name, FileMode mode) {
  static const char* const HOW[] = {"r", "w", "rb", "wb"};
  return std::fopen(name, HOW[mode]);
}

int silence_standard_output() {
  std::fflush(stdout);
  const int saved = dup(1);
  const int nowhere = open("/dev/null", O_WRONLY);
  if (nowhere >= 0) {
    dup2(nowhere, 1);
    close(nowhere);
  }
  return saved;
}

void restore_standard_output(int saved) {
  std::fflush(stdout);
  if (saved < 0) return;
  dup2(saved, 1);
  close(saved);
}

bool make_standard_input_silent() {
  int silent[2];
  return pipe(silent) == 0 && dup2(silent[0], 0) >= 0;
}

#endif

int64_t wall_clock_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

int64_t steady_milliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void set_up_signals(SignalHandler handler) {
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, handler);
}

void reinstall_for_interrupt(int signal_number, SignalHandler handler) {
  if (signal_number == SIGINT) std::signal(SIGINT, handler);
}
