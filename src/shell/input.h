// Input: whole lines from standard input, and the polls a running search
// makes to notice input, keep its clock and handle lines while pondering.
#pragma once
#include <cstdint>

constexpr int INPUT_SIZE = 2048;       // pending_input holds at most 2047 characters
constexpr int READ_CHUNK = 512;        // bytes taken from standard input per read
constexpr uint32_t POLL_INTERVAL = 15000;  // nodes between two polls

extern char pending_input[INPUT_SIZE];  // read from standard input, not yet taken as lines
extern uint8_t background_search;       // the search ponders or analyses: no clock stops it
extern uint8_t stop_requested;          // input asks the running search to stop
extern uint8_t abort_search;            // the search unwinds at once
extern int64_t search_start_time;       // wall-clock seconds when the search began
extern uint32_t next_poll_nodes;        // node_count at which the search polls next

// Reads from descriptor from now on (standard input at start), with nothing
// pending: lets a harness feed the engine from a pipe of its own.
void set_input_descriptor(int descriptor);
// Nonzero when a line or bytes of one are waiting; never blocks.
int input_waiting();
// Appends up to 512 bytes of standard input to pending_input; 0 at end of input.
int fill_input();
// Waits for a whole line and copies it (cut to size - 1 characters) into
// line: 1, or -1 with an empty line at the end of input.
int read_line(char* line, int size);
// Brings elapsed_seconds up to date; mode 1 (from the search) also looks for input.
void poll_input(int mode);
// Reads and handles the lines that arrive while pondering or analysing.
void handle_background_input();
