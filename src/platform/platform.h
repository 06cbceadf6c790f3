// Everything that differs between operating systems: the input test and the
// reads of standard input, the clocks, signals, file modes, and the standard
// streams the bench tool redirects. The lowest layer: any module may use it,
// and no other module names a system header or call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

using SignalHandler = void (*)(int);

// How a file of the working directory is opened: text files get the system's
// line ends (CRLF on Windows), binary files are read and written byte for byte.
enum FileMode { READ_TEXT, WRITE_TEXT, READ_BINARY, WRITE_BINARY };

// Nonzero when input is waiting on descriptor (0: standard input); never
// blocks. A test that fails counts as input waiting, so that the caller goes
// on to read and meets the end of input.
int input_ready(int descriptor);
// Reads at most size bytes from descriptor, waiting until some are there, and
// again when a signal interrupts the read: the count, 0 at the end of input,
// negative on an error. On Windows standard input is read in text mode: a
// CRLF line end arrives as a line feed.
long read_input(int descriptor, char* buffer, size_t size);

// The wall clock in whole seconds.
int64_t wall_clock_seconds();
// A clock that only goes forward, in milliseconds from an arbitrary start.
int64_t steady_milliseconds();

// A write that reaches the file-size limit fails instead of ending the program.
void ignore_file_size_limit();
// Ignores the interrupt signal (xboard sends it to its engines) and leaves the
// termination signal its default action, ending the program: an interface
// that ends a hung engine with it is obeyed. handler is what
// reinstall_for_interrupt installs when the interrupt signal is handed to it.
void set_up_signals(SignalHandler handler);
// Installs handler again when signal_number is the interrupt signal.
void reinstall_for_interrupt(int signal_number, SignalHandler handler);
// Hands the interrupt signal (Ctrl-C at a terminal) to handler instead of
// ignoring it: for a person at a terminal, where no interface sends it. The
// handler may only set a flag, and installs itself again with
// reinstall_for_interrupt (Windows resets a handler once it has run).
void catch_interrupt(SignalHandler handler);

// Opens the named file in the mode; nullptr when it cannot be opened.
FILE* open_file(const char* name, FileMode mode);
// True when the named file or folder exists.
bool path_exists(const char* name);
// True when the named path is a folder.
bool is_folder(const char* path);
// Gives the file from the name to, replacing a file of that name.
bool replace_file(const char* from, const char* to);
// Creates the folder and its missing parents; true when it exists afterwards.
bool make_folders(const char* path);

// The per-user folder of the engine's files ($XDG_CONFIG_HOME/vornak or
// ~/.config/vornak; %APPDATA%\Vornak on Windows), whether it exists or not:
// false when the environment names none.
bool user_folder(char* path, size_t size);
// The installed data folder, found from the program's own path
// (<prefix>/share/vornak or <prefix>/share/games/vornak for a program in
// <prefix>/bin or <prefix>/games; the program's folder on Windows): false when
// it does not exist.
bool installed_folder(char* path, size_t size);

// True when standard input is a terminal (a console on Windows): a user
// typing, not an interface, which always talks through pipes.
bool standard_input_is_terminal();
// True when standard output is a terminal (a console on Windows), not a pipe
// or a file.
bool standard_output_is_terminal();
// True when standard error is a terminal (a console on Windows): a person
// watches it, and a progress line may be redrawn in place.
bool standard_error_is_terminal();
// Writes text in code page 850 to standard output: the bytes as they are on a
// pipe or a file, the German letters as letters on a terminal (in the
// locale's encoding on Linux, through the console's wide-character output on
// Windows, whatever its code page).
void print_console_text(const char* text);

// Sends standard output nowhere; returns what restore_standard_output needs
// (negative when it could not be done).
int silence_standard_output();
// Sends standard output back where it went before silence_standard_output.
void restore_standard_output(int saved);
// Makes standard input a pipe that stays open and never holds data.
bool make_standard_input_silent();
