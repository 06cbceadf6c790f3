// Thinking lines for the interface and every record written to the log.
#pragma once
#include <cstdint>

constexpr int THINKING_LINE_SIZE = 256;  // a thinking line has at most 255 characters
constexpr int16_t SCORE_NONE = -12000;   // no score yet: nothing is printed
constexpr int16_t SCORE_UNKNOWN = -14000;  // printed as "??" without moves
constexpr int FRITZ_MATE_SHIFT = 22767;

// Prints the search's current line (pv and pv_flags from index 1 up to the
// first 0 word) in the format depth score seconds nodes moves, and logs it.
void print_thinking(int from, int to, int done_count, int legal_count, int score,
                    const uint16_t* pv, const uint16_t* pv_flags, int kind);
// Writes one formatted record to the log when the log is on.
void write_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
