// Fuzz target: the contents of vornak.ini, read as start-up reads them and
// turned into table sizes.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine_harness.h"
#include "eval/evaluate.h"
#include "search/tt.h"
#include "engine/config.h"
#include "shell/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_engine_for_fuzzing();
  // vornak.ini is read from the working directory: the scratch one, for a moment
  const int home = open(".", O_RDONLY | O_DIRECTORY);
  if (home < 0 || chdir(scratch_directory().c_str()) != 0) std::abort();
  // a new file, not the old one truncated: ext4 flushes a truncated file on
  // its close, which made the target wait on the disk for every input
  std::remove("vornak.ini");
  FILE* file = std::fopen("vornak.ini", "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  int megabytes = -1;
  const uint32_t allocated_mask = tt_mask, allocated_size = score_table_size;
  if (read_configuration(&megabytes)) {
    if (megabytes < 0 || megabytes > MAX_HASH_MEGABYTES) std::abort();
    size_hash_tables(megabytes);
    // the two transposition arrays and the ScoreTable fit the memory asked for
    const uint64_t bytes = 24ull * (tt_mask + 1) + 12ull * score_table_size;
    if (megabytes > 0 && bytes > uint64_t{1048576} * static_cast<uint64_t>(megabytes)) std::abort();
  }
  if (fchdir(home) != 0) std::abort();
  close(home);
  tt_mask = allocated_mask;  // the tables start-up allocated stay as they are
  score_table_size = allocated_size;
  return 0;
}
