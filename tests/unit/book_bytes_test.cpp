// The book files are binary: built from the same games they are the same
// bytes on every system and with every build. The digests below are those of
// the book built from the shared games; the Windows build is compared with
// this one under wine (tests/wine).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// FNV-1a, 64 bits.
uint64_t digest(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  uint64_t hash = 0xcbf29ce484222325ull;
  for (std::istreambuf_iterator<char> at(file), end; at != end; ++at) {
    hash ^= static_cast<uint8_t>(*at);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

TEST(BookBytes, TheSharedGamesGiveTheRecordedBook) {
  char pattern[] = "/tmp/vornak_book_bytes_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::string builder = VORNAK_BOOK_BINARY;
  const std::string command =
      builder + " " + dir + " " + VORNAK_DATA_DIR + "/games.pgn > " + dir + "/report.txt 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(std::filesystem::file_size(dir + "/book.dat"), 3401232u);
  EXPECT_EQ(std::filesystem::file_size(dir + "/book.ind"), 1133744u);
  EXPECT_EQ(digest(dir + "/book.dat"), 0xf4e6996a54c9842aull);
  EXPECT_EQ(digest(dir + "/book.ind"), 0x4cee01cc0695f34full);
  std::filesystem::remove_all(dir);
}

}  // namespace
