// Shared set-up of the fuzz targets: the engine initialised once, as start-up
// does, in a scratch working directory, and a fresh game before every input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The deepest iteration the targets let a search reach: deep enough to pass
// through every kind of node, shallow enough for many inputs a second.
constexpr int FUZZ_SEARCH_DEPTH = 3;

// Runs init_engine once (vornak.ini with 1 MB, no book, no log) in a scratch
// directory, then sends standard output to /dev/null and the log records to
// /dev/null with the log switched on, so that every record is formatted.
void start_engine_for_fuzzing();
// The scratch directory start_engine_for_fuzzing made.
const std::string& scratch_directory();
// A new game with the modes, the protocol and the time control of a fresh start.
void reset_engine_game();
// Feeds the bytes to the command loop as standard input followed by its end,
// and runs the main loop until it stops.
void run_command_loop_on(const uint8_t* data, size_t size);
