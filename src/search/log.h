// The log file: every record the engine writes about a game.
#pragma once
#include <cstdint>
#include <cstdio>

extern uint8_t log_enabled;            // LOG-FILE=ON: records go to log_file
extern FILE* log_file;                 // the log, or vornak.lrn when the log is off
extern const char* user_message_word;  // starts a line the interface shows the user

// Writes one formatted record to the log when the log is on.
void write_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The record of a think that played: its seconds, nodes and nodes per second.
void log_elapsed_time();
// Writes out what the log holds; a log that cannot be written is switched off.
void flush_log();
