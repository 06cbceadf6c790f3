// Shared set-up of the fuzz targets: the engine initialised once, as start-up
// does, in a scratch working directory, and a fresh game before every input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The deepest iteration the position targets (setboard, fen) let a search
// reach: deep enough to pass through every kind of node, shallow enough for
// many inputs a second.
constexpr int FUZZ_SEARCH_DEPTH = 3;
// The deepest iteration of the command and book targets: an input there holds
// many searches (every move, ponder and analysis step), and with deeper ones
// the fuzzer spent its time searching, not trying commands or book records.
// The first iteration still goes through the whole of a think but the later
// iterations, which the position targets cover.
constexpr int FUZZ_SHALLOW_DEPTH = 1;
// Entries of each transposition array, of the score table and of the pawn
// table while fuzzing: every input starts with a new game, which clears all
// three, and at the sizes of 1 MB the clearing alone took most of an input.
// Small tables still fill, collide and hit within one input.
constexpr uint32_t FUZZ_TABLE_ENTRIES = 1024;

// Runs init_engine once (vornak.ini with 1 MB, no book, no log) in a scratch
// directory, shrinks the hash and pawn tables to FUZZ_TABLE_ENTRIES, then sends standard output to /dev/null and the log records to
// /dev/null with the log switched on, so that every record is formatted.
void start_engine_for_fuzzing();
// A scratch folder of its own for the file targets, on /dev/shm where there
// is one (a tmpfs: their flushes to the disk cost nothing there), made on
// the first call and removed at the end.
const std::string& fast_scratch_folder();
// The scratch directory start_engine_for_fuzzing made.
const std::string& scratch_directory();
// A new game with the modes, the protocol and the time control of a fresh
// start, and the small tables again if the input before resized them.
// deepest_iteration bounds every search of the input (max_iteration_depth).
void reset_engine_game(int deepest_iteration);
// Aborts (a finding) when the incremental state of a playable position
// differs from a full recompute: the fuzz build checks here, between commands
// and after the searches of an input, rather than after every move made.
void check_position();
// Feeds the bytes to the command loop as standard input followed by its end,
// and runs the main loop until it stops, checking the position after each
// return of the command loop that does not end the program.
void run_command_loop_on(const uint8_t* data, size_t size);
