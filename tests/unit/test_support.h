// Small helpers several test files share: FEN texts turned for colour-mirror
// tests, the text of a scratch file, the files of a folder and the threads
// of a process.
#pragma once
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

// What colour_flipped does with the side to move.
enum class FlippedSide {
  exchanged,  // the other side moves, as in the original
  white,      // white moves, whatever the original said
};

// What colour_flipped does with the castling rights.
enum class FlippedCastling {
  exchanged,  // each right goes to the other colour
  dropped,    // none
};

// The same position with the colours exchanged and the board turned upside
// down (ranks mirrored, files kept); the en-passant square is dropped and the
// move counters are 0 1.
inline std::string colour_flipped(const std::string& fen, FlippedSide side, FlippedCastling castling) {
  const auto swap_case = [](char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return std::isupper(u) ? static_cast<char>(std::tolower(u)) : static_cast<char>(std::toupper(u));
  };
  const size_t space = fen.find(' ');
  std::string ranks[8];
  int r = 0;
  for (char ch : fen.substr(0, space)) {
    if (ch == '/')
      ++r;
    else
      ranks[r] += swap_case(ch);
  }
  std::string out;
  for (int i = 7; i >= 0; --i) out += ranks[i] + (i ? "/" : "");

  const bool white_moves = space != std::string::npos && fen[space + 1] == 'w';
  out += side == FlippedSide::white || !white_moves ? " w " : " b ";

  std::string rights;
  if (castling == FlippedCastling::exchanged && space != std::string::npos) {
    const size_t start = fen.find(' ', space + 1);
    const std::string original =
        start == std::string::npos ? "" : fen.substr(start + 1, fen.find(' ', start + 1) - start - 1);
    for (char want : std::string("KQkq"))
      for (char ch : original)
        if (swap_case(ch) == want) rights += want;
  }
  return out + (rights.empty() ? "-" : rights) + " - 0 1";
}

// Everything written to the file so far (it is flushed and read from its start).
inline std::string file_text(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

// The names of the files in a folder, sorted.
inline std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The threads of a process ("self" or a pid), from /proc. ThreadSanitizer
// starts a thread of its own in a program that has made its first thread;
// under it, that one is left out, so that the count is the program's.
// With an expected count it waits up to five seconds for the count to reach
// it: a joined thread can stay listed a moment after the join returns, and
// longer on a loaded machine.
inline int threads_of(const std::string& process, int expected = -1) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + process + "/task")) {
      (void)entry;
      ++count;
    }
#if defined(__SANITIZE_THREAD__)
    if (count > 1) --count;
#endif
    if (expected < 0 || count == expected || std::chrono::steady_clock::now() > give_up) return count;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace test_support
