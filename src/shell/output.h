// Thinking lines for the interface and every record written to the log.
#pragma once
#include <cstdint>

#include "search/front_end.h"

constexpr int THINKING_LINE_SIZE = 256;  // a thinking line has at most 255 characters
constexpr int FRITZ_MATE_SHIFT = 22767;

// Prints the report's line (its moves from index 1 up to the first 0 word)
// in the format depth score seconds nodes moves, and logs it.
void print_thinking(const ThinkingReport& report);
// After the handshake, prints each of several lines at an iteration's end
// as a thinking line (xboard shows them together); the other information
// kinds stay unseen.
void print_lines(const ThinkingReport& report);
// Announces the result of a think: the last thinking line, resignation, the
// log's time record, a draw offer, and the move line (or the stalemate).
void announce_result(const ThinkResult& result);
// Marks the start of a think: the protocol-2 lines count their time from it.
void note_think_start();
// Marks its end: the status line of a finished analysis gives its figures.
void note_think_end();
// Prints the analysis's status line (protocol 2's answer to "."): its time in
// centiseconds, nodes, depth, root moves left and in all, the move under search.
void print_analysis_status();
