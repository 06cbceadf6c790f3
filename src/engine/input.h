// Line input: whole lines from standard input (or a harness's pipe), read by
// both front ends, and the look a running search takes at what is waiting.
#pragma once
#include <cstdint>

constexpr int LINE_SIZE = 2048;        // command lines of at most 2047 characters
constexpr int INPUT_SIZE = 2048;       // pending_input holds at most 2047 characters
constexpr int READ_CHUNK = 512;        // bytes taken from standard input per read

extern char pending_input[INPUT_SIZE];  // read from standard input, not yet taken as lines

// Reads from descriptor from now on (standard input at start), with nothing
// pending: lets a harness feed the engine from a pipe of its own.
void set_input_descriptor(int descriptor);
// Drops whatever is pending (start-up).
void reset_input();
// Nonzero when a line or bytes of one are waiting; never blocks.
int input_waiting();
// Appends up to 512 bytes of standard input to pending_input; 0 at end of input.
int fill_input();
// True when a whole line waits (or a buffer full of one, or the end of
// input). Waiting bytes alone are not enough: read_line would wait for the
// rest of a line that has not arrived, such as the end of an overlong line.
bool whole_line_waiting();
// Puts text in front of everything waiting, as a line of its own, so that it
// is read next; false (nothing changed) when it does not fit.
bool put_line_first(const char* text);
// Drops the rest of a cut line now, waiting for its line feed as read_line
// waits for a line's end: a line handed back must not be taken for that rest.
void finish_cut_line();
// Waits for a whole line and copies it (cut to size - 1 characters) into
// line: 1, or -1 with an empty line at the end of input.
int read_line(char* line, int size);
