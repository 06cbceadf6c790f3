// Reading test suites in EPD: the four position fields, then operations
// "opcode operands;" of which the suite runner reads bm (best moves), am
// (moves to avoid), id and c0 (a comment). A missing ';' before a known
// opcode is tolerated (some published suites lack one).
#pragma once
#include <string>
#include <vector>

struct EpdPosition {
  std::string fen;                 // the four position fields
  std::vector<std::string> best;   // bm operands as written (SAN or coordinates)
  std::vector<std::string> avoid;  // am operands
  std::string id;                  // the id operand, empty when none
  std::string comment;             // the c0 operand, empty when none
};

// Reads one line: true and *position; false with *error when it is no
// position (a blank line or a '#' comment gives false and an empty error).
bool read_epd_line(const std::string& line, EpdPosition* position, std::string* error);
