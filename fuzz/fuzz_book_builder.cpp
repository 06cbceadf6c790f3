// Fuzz target: vornak-book's command line and output folder. The input is
// the arguments, one a line; "@games" stands for a small PGN file and any
// other argument not starting with '-' names a place inside the scratch
// folder, where book/ holds an old book. A run that succeeds leaves a book
// the engine's check takes in the folder it names; one that fails leaves the
// old book byte for byte; no run leaves a temporary file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "book/book.h"
#include "book_builder.h"
#include "engine_harness.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const char GAMES[] =
    "[Result \"1-0\"]\n[WhiteElo \"2400\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n\n[Result \"1/2-1/2\"]\n\n1. d4 d5 1/2-1/2\n";

// A fresh place: games.pgn, and book/ with an old book of two positions.
fs::path prepare(std::string* old_data, std::string* old_index) {
  static fs::path root;
  static std::string data, index;
  if (root.empty()) {
    // the builder sets up the tables it needs itself: no engine start here
    root = fs::path(fast_scratch_folder()) / "builder";
    fs::create_directories(root);
    std::ofstream(root / "games.pgn") << GAMES;
    std::ofstream(root / "old.pgn") << "[Result \"0-1\"]\n\n1. c4 c5 0-1\n";
    std::vector<std::string> arguments{"vornak-book", (root / "old").string(), (root / "old.pgn").string()};
    std::vector<char*> argv{arguments[0].data(), arguments[1].data(), arguments[2].data(), nullptr};
    if (run_book_builder(3, argv.data()) != 0) std::abort();
    data = read_all(root / "old" / "book.dat");
    index = read_all(root / "old" / "book.ind");
  }
  const fs::path work = root / "work";
  std::error_code ignored;
  fs::remove_all(work, ignored);
  fs::create_directories(work / "book");
  fs::copy_file(root / "old" / "book.dat", work / "book" / "book.dat");
  fs::copy_file(root / "old" / "book.ind", work / "book" / "book.ind");
  fs::copy_file(root / "games.pgn", work / "games.pgn");
  *old_data = data;
  *old_index = index;
  return work;
}

// An argument made a place inside the work folder: no '.' anywhere (no way
// up), and a name that is not an option nor a number lies in the work
// folder ("" stays "", so that an empty output folder is tried too).
std::string inside(const fs::path& work, std::string argument) {
  if (argument == "@games") return (work / "games.pgn").string();
  for (char& c : argument)
    if (c == '.' || c == '\\' || static_cast<unsigned char>(c) < 32) c = '_';
  if (argument.empty() || argument[0] == '-' || argument.find_first_not_of("+-0123456789") == std::string::npos)
    return argument;
  return (work / argument).string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;
  std::string old_data, old_index;
  const fs::path work = prepare(&old_data, &old_index);
  std::vector<std::string> arguments{"vornak-book"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      arguments.push_back(inside(work, current));
      current.clear();
    } else if (data[i] != '\0') {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  arguments.push_back(inside(work, current));
  if (arguments.size() > 12) arguments.resize(12);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // relative names (an output folder "-x" after "--") inside the work folder too
  const fs::path home = fs::current_path();
  fs::current_path(work);
  const int saved = silence_standard_output();
  const int status = run_book_builder(static_cast<int>(arguments.size()), argv.data());
  restore_standard_output(saved);
  fs::current_path(home);
  if (status < 0 || status > 2) std::abort();

  // where the run wrote: the first argument after the options
  std::string out;
  size_t i = 1;
  while (i < arguments.size() && arguments[i].size() > 1 && arguments[i][0] == '-') {
    if (arguments[i] == "--") {
      ++i;
      break;
    }
    i += 2;
  }
  if (i < arguments.size()) out = arguments[i];
  for (const auto& entry : fs::recursive_directory_iterator(work))
    if (entry.path().filename().string().find(".new-") != std::string::npos) std::abort();
  const fs::path written = fs::path(out).is_absolute() ? fs::path(out) : work / out;
  if (status == 0 && !out.empty() && fs::is_directory(written) && fs::exists(written / "book.ind")) {
    FILE* book = open_regular_file((written / "book.dat").c_str(), READ_BINARY);
    FILE* index = open_regular_file((written / "book.ind").c_str(), READ_BINARY);
    if (book == nullptr || index == nullptr) std::abort();
    uint32_t entries = 0;
    char reason[160];
    if (!check_book_files(book, index, &entries, reason, sizeof reason) || entries == 0) std::abort();
    std::fclose(book);
    std::fclose(index);
  }
  if (status != 0 && read_all(work / "book" / "book.dat") != old_data) std::abort();
  if (status != 0 && read_all(work / "book" / "book.ind") != old_index) std::abort();
  return 0;
}
