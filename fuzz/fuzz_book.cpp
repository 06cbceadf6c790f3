// Fuzz target: the contents of book.ind and book.dat while the engine asks
// the book. The first two bytes (little-endian) give the length of the
// book.ind part, the rest is book.dat. With the book on, the engine shows
// the statistics of the start position (bk) and then plays both sides while
// it stays in the book.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/position.h"
#include "book/book.h"
#include "engine_harness.h"
#include "shell/commands.h"
#include "engine/config.h"

// Replaces a book file by the bytes and opens it for reading into slot.
static void install_book_file(const char* name, const uint8_t* bytes, size_t size, FILE** slot) {
  if (*slot != nullptr) std::fclose(*slot);
  const std::string path = scratch_directory() + "/" + name;
  std::remove(path.c_str());  // a new file: a truncated one is flushed to disk on its close
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  std::fwrite(bytes, 1, size, out);
  std::fclose(out);
  *slot = std::fopen(path.c_str(), "rb");
  if (*slot == nullptr) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  start_engine_for_fuzzing();
  reset_engine_game(FUZZ_SHALLOW_DEPTH);
  size_t index_size = static_cast<size_t>(data[0] | data[1] << 8);
  if (index_size > size - 2) index_size = size - 2;
  install_book_file("book.ind", data + 2, index_size, &book_index_file);
  install_book_file("book.dat", data + 2 + index_size, size - 2 - index_size, &book_data_file);
  book_index_entries = static_cast<uint32_t>(index_size / 8);
  book_enabled = 1;

  search_if_playable(side_to_move, 3);
  for (int move = 0; move < 6; ++move) search_if_playable(side_to_move, 1);
  book_enabled = 0;
  check_position();
  return 0;
}
