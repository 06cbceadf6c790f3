#include "platform/platform.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/console_text.h"
#include "platform/paths.h"

#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include "platform/console_input.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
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

bool path_exists(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

bool replace_file(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != 0;
}

static bool make_one_folder(const char* path) { return _mkdir(path) == 0 || errno == EEXIST; }

bool user_folder(char* path, size_t size) { return name_windows_user_folder(path, size, std::getenv("APPDATA")); }

static bool program_path(char* path, size_t size) {
  const DWORD length = GetModuleFileNameA(nullptr, path, static_cast<DWORD>(size));
  return length > 0 && length < size;
}

bool is_folder(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool standard_input_is_terminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

bool standard_output_is_terminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool standard_error_is_terminal() {
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// A console shows the text in its own code page, which may not be 850 (wine's
// console takes the Linux locale's, where byte 0x81 is no letter): the
// wide-character output shows the letters whatever the code page.
void print_console_text(const char* text) {
  HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode;
  if (GetConsoleMode(console, &mode) == 0) {
    std::fputs(text, stdout);
    return;
  }
  std::fflush(stdout);
  static wchar_t wide[1024];
  const int count = MultiByteToWideChar(850, 0, text, -1, wide, 1024);
  DWORD written;
  if (count > 1) WriteConsoleW(console, wide, static_cast<DWORD>(count - 1), &written, nullptr);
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

bool path_exists(const char* name) {
  struct stat status;
  return stat(name, &status) == 0;
}

bool replace_file(const char* from, const char* to) { return std::rename(from, to) == 0; }

static bool make_one_folder(const char* path) { return mkdir(path, 0755) == 0 || errno == EEXIST; }

bool user_folder(char* path, size_t size) {
  return name_user_folder(path, size, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

static bool program_path(char* path, size_t size) {
  const ssize_t length = readlink("/proc/self/exe", path, size - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  return true;
}

bool is_folder(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool standard_input_is_terminal() { return isatty(0) != 0; }

bool standard_output_is_terminal() { return isatty(1) != 0; }

bool standard_error_is_terminal() { return isatty(2) != 0; }

void print_console_text(const char* text) {
  if (!isatty(1)) {
    std::fputs(text, stdout);
    return;
  }
  static char converted[2048];
  convert_cp850_text(text, terminal_encoding(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")),
                     converted, sizeof converted);
  std::fputs(converted, stdout);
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

bool make_folders(const char* path) {
  char partial[PATH_SIZE];
  const size_t length = std::strlen(path);
  if (length == 0 || length >= sizeof partial) return false;
  // each parent in turn, then the folder itself
  for (size_t i = 1; i <= length; ++i) {
    if (i < length && path[i] != '/' && path[i] != PATH_SEPARATOR) continue;
    std::memcpy(partial, path, i);
    partial[i] = '\0';
    if (i < length && partial[i - 1] == ':') continue;  // a Windows drive, C:
    if (!make_one_folder(partial)) return false;
  }
  return is_folder(path);
}

bool installed_folder(char* path, size_t size) {
  char program[PATH_SIZE];
  char candidates[2][PATH_SIZE];
  if (!program_path(program, sizeof program)) return false;
  const int count = installed_folder_candidates(program, candidates);
  for (int i = 0; i < count; ++i) {
    if (is_folder(candidates[i]) && std::strlen(candidates[i]) < size) {
      std::strcpy(path, candidates[i]);
      return true;
    }
  }
  return false;
}

// The termination signal ends the program (an interface ends a hung engine
// with it); the interrupt signal stays ignored, as xboard sends it to its
// engines when the user acts.
void set_up_signals(SignalHandler handler) {
  (void)handler;
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_DFL);
}

void reinstall_for_interrupt(int signal_number, SignalHandler handler) {
  if (signal_number == SIGINT) std::signal(SIGINT, handler);
}

void catch_interrupt(SignalHandler handler) { std::signal(SIGINT, handler); }
