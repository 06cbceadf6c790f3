// The program's entry: command line, start-up order, main loop, clean-up.
#pragma once
#include <cstdint>

// First argument (as a table size) that makes the start print the
// authorship notice; the validated two-number form can never produce it.
constexpr uint32_t NOTICE_TRIGGER = 4242;

extern uint8_t one_shot_mode;      // a command-line position is searched once
extern uint8_t quit_flag;          // set by quit (and by the end of input): the main loop ends

// Runs the whole program and returns its exit status.
int engine_main(int argc, char** argv);
// Handler of the termination signal; re-installs itself for the interrupt signal.
void on_signal(int signal_number);
