// Fuzz target: the numeric arguments of the command line, two table sizes
// (validated) or three numbers (taken as they are), read and printed as the
// start reads them. The input is the arguments, one a line. Two sizes that
// are taken must be a valid table size and a score table of at least 50000.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/config.h"
#include "engine_harness.h"
#include "search/tt.h"
#include "eval/evaluate.h"
#include "eval/pawn_structure.h"
#include "shell/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_engine_for_fuzzing();
  std::vector<std::string> arguments{"vornak"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      arguments.push_back(current);
      current.clear();
    } else if (data[i] != '\0') {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  arguments.push_back(current);
  if (arguments.size() > 4) arguments.resize(4);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const uint32_t mask = tt_mask, score_size = score_table_size, pawn_mask = pawn_table_mask;
  const int status = read_size_arguments(static_cast<int>(arguments.size()), argv.data());
  if (status != KEEP_RUNNING && !(status == 1 && arguments.size() == 3)) std::abort();
  if (arguments.size() == 3 && status == KEEP_RUNNING) {
    const uint32_t entries = tt_mask + 1;
    if (entries < 16384 || entries > 4194304 || (entries & (entries - 1)) != 0) std::abort();
    if (score_table_size < 50000) std::abort();
  }
  // each argument read as the start reads numbers: within a 32-bit long
  for (size_t i = 1; i < arguments.size(); ++i) {
    const long n = read_number(arguments[i].c_str());
    if (n > INT32_MAX || n < INT32_MIN) std::abort();
  }
  tt_mask = mask;  // the tables start-up allocated stay as they are
  score_table_size = score_size;
  pawn_table_mask = pawn_mask;
  return 0;
}
