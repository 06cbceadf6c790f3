// The program's start in the shell: the command line, the start-up order,
// the one-shot search of a command-line position, the shell's main loop.
#pragma once
#include <cstdint>

// First argument (as a table size) that makes the start print the
// authorship notice; the validated two-number form can never produce it.
constexpr uint32_t NOTICE_TRIGGER = 4242;

extern uint8_t one_shot_mode;      // a command-line position is searched once
extern uint8_t quit_flag;          // set by quit (and by the end of input): the main loop ends

constexpr int KEEP_RUNNING = -1;  // start_up's value when the program goes on

// The numeric arguments of a command line without a setboard position: two
// table sizes, validated, or three numbers taken as they are, each printed
// as the start prints them. KEEP_RUNNING, or 1 when a size is refused.
int read_size_arguments(int argc, char** argv);
// The start: the command line (table sizes, a setboard position), the
// engine's tables and files, the signals. KEEP_RUNNING, or the exit status.
int start_up(int argc, char** argv);
// Searches the command line's setboard position once, when one was given:
// true then (the program ends after it), false without one.
bool run_command_line_position();
// The xboard/console shell: reads and handles lines until quit or the end of input.
void run_shell();
// The shell's own state back to the start's (the fuzz harness's and the
// shell tests' reset): protocol 1 until a new handshake, no one-shot search,
// not in force mode, no ponder hit pending.
void reset_shell();
// Handler of the termination signal; re-installs itself for the interrupt signal.
void on_signal(int signal_number);
