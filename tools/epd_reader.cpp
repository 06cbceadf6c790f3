#include "epd_reader.h"

#include <cstring>

namespace {

// The opcodes of the EPD standard that may start an operation.
bool is_opcode(const std::string& word) {
  static const char* const OPCODES[] = {"acd", "acn", "acs", "am", "bm", "ce", "dm", "draw_accept", "draw_claim",
                                        "draw_offer", "draw_reject", "eco", "fmvn", "hmvc", "id", "nic", "noop",
                                        "pm", "pv", "rc", "resign", "sm", "tcgs", "tcri", "tcsi", "v0", "v1",
                                        "v2", "v3", "v4", "v5", "v6", "v7", "v8", "v9"};
  for (const char* opcode : OPCODES)
    if (word == opcode) return true;
  return word.size() == 2 && word[0] == 'c' && word[1] >= '0' && word[1] <= '9';
}

// The next word (a quoted string without its quotes, *quoted true) or ';'.
bool next_token(const std::string& text, size_t* pos, std::string* token, bool* quoted) {
  size_t p = *pos;
  while (p < text.size() && std::strchr(" \t\r\n", text[p]) != nullptr) p++;
  if (p >= text.size()) return false;
  *quoted = false;
  token->clear();
  if (text[p] == ';') {
    *token = ";";
    p++;
  } else if (text[p] == '"') {
    *quoted = true;
    for (p++; p < text.size() && text[p] != '"'; p++) {
      if (text[p] == '\\' && p + 1 < text.size()) p++;
      *token += text[p];
    }
    if (p < text.size()) p++;
  } else {
    while (p < text.size() && std::strchr(" \t\r\n;", text[p]) == nullptr) *token += text[p++];
  }
  *pos = p;
  return true;
}

}  // namespace

bool read_epd_line(const std::string& line, EpdPosition* position, std::string* error) {
  *position = EpdPosition{};
  error->clear();
  const size_t first = line.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || line[first] == '#') return false;

  size_t pos = first;
  std::string token;
  bool quoted = false;
  for (int field = 0; field < 4; ++field) {
    if (!next_token(line, &pos, &token, &quoted) || token == ";") {
      *error = "fewer than four position fields";
      return false;
    }
    position->fen += (field > 0 ? " " : "") + token;
  }

  std::string opcode;
  std::vector<std::string> operands;
  auto finish = [&]() {
    if (opcode == "bm") position->best.insert(position->best.end(), operands.begin(), operands.end());
    if (opcode == "am") position->avoid.insert(position->avoid.end(), operands.begin(), operands.end());
    if (opcode == "id" && !operands.empty()) position->id = operands[0];
    if (opcode == "c0" && !operands.empty()) position->comment = operands[0];
    opcode.clear();
    operands.clear();
  };
  while (next_token(line, &pos, &token, &quoted)) {
    if (!quoted && token == ";") {
      finish();
    } else if (opcode.empty()) {
      opcode = token;
    } else if (!quoted && !operands.empty() && is_opcode(token)) {
      finish();  // a missing ';'
      opcode = token;
    } else {
      operands.push_back(token);
    }
  }
  finish();
  if (position->best.empty() && position->avoid.empty()) {
    *error = "no bm or am operation";
    return false;
  }
  return true;
}
