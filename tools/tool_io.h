// What the analysis tools share around their work: their input files read
// whole with a clear message when one cannot be used, their output written
// whole or not at all, and numbers of the command line.
#pragma once
#include <cstdint>
#include <string>

// Reads the named file into *text: false after a message on standard error
// (program: name) when it is missing, a folder, unreadable or empty.
bool read_input_file(const char* program, const std::string& name, std::string* text);
// Writes text to the named file through a temporary file beside it and a
// rename, so that the file is whole or untouched: false after a message.
bool write_output_file(const char* program, const std::string& name, const std::string& text);
// The whole text as a number in min..max: true and *value.
bool read_number(const char* text, int64_t min, int64_t max, int64_t* value);
