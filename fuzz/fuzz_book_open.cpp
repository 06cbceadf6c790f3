// Fuzz target: the check of the book files when they are opened. The first
// two bytes (little-endian) give the length of the book.ind part, the rest is
// book.dat; the third byte, when there is one, chooses what book.ind is in
// one input of 16: a FIFO (never waited on). A pair the check takes must be
// one the probe can read: lengths whole numbers of records, and, for an index
// the check reads whole, every entry sorted and naming a record of its key
// (sampled places for the keys of a longer index).
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "book/book.h"
#include "engine_harness.h"
#include "platform/files.h"

namespace {

uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void write_bytes(const std::string& path, const uint8_t* bytes, size_t size) {
  std::remove(path.c_str());
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size > 0) std::fwrite(bytes, 1, size, out);
  std::fclose(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  start_engine_for_fuzzing();
  const std::string index_path = scratch_directory() + "/open.ind", data_path = scratch_directory() + "/open.dat";
  size_t index_size = static_cast<size_t>(data[0] | data[1] << 8);
  const bool fifo = (data[2] & 15) == 15;
  data += 3;
  size -= 3;
  if (index_size > size) index_size = size;
  const uint8_t* index_bytes = data;
  const uint8_t* data_bytes = data + index_size;
  const size_t data_size = size - index_size;
  write_bytes(data_path, data_bytes, data_size);
  if (fifo) {
    std::remove(index_path.c_str());
    if (mkfifo(index_path.c_str(), 0600) != 0) std::abort();
    const char* reason = nullptr;
    if (open_regular_file(index_path.c_str(), READ_BINARY, &reason) != nullptr) std::abort();
    std::remove(index_path.c_str());
    return 0;
  }
  write_bytes(index_path, index_bytes, index_size);
  FILE* index = open_regular_file(index_path.c_str(), READ_BINARY);
  FILE* book = open_regular_file(data_path.c_str(), READ_BINARY);
  if (index == nullptr || book == nullptr) std::abort();
  uint32_t entries = 0;
  char reason[160];
  const bool taken = check_book_files(book, index, &entries, reason, sizeof reason);
  std::fclose(index);
  std::fclose(book);
  if (!taken) {
    if (reason[0] == '\0') std::abort();  // a refusal always says why
    return 0;
  }
  if (index_size % BOOK_INDEX_RECORD_SIZE != 0 || data_size % BOOK_DATA_RECORD_SIZE != 0) std::abort();
  if (entries != index_size / BOOK_INDEX_RECORD_SIZE) std::abort();
  const size_t records = data_size / BOOK_DATA_RECORD_SIZE;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* entry = index_bytes + size_t{i} * BOOK_INDEX_RECORD_SIZE;
    if (i > 0 && u32(entry) < u32(entry - BOOK_INDEX_RECORD_SIZE)) std::abort();
    // every entry's record is checked while the index is short (the inputs are)
    if (entries <= BOOK_CHECKED_PLACES) {
      const uint32_t number = u32(entry + 4);
      if (number >= records) std::abort();
      if (u32(data_bytes + size_t{number} * BOOK_DATA_RECORD_SIZE) != u32(entry)) std::abort();
    }
  }
  return 0;
}
