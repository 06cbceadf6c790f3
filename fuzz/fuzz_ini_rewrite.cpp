// Fuzz target: the keep-and-rewrite of vornak.ini with injected failures.
// The first byte chooses the file step that fails (0: none; 1 to 15: the
// n-th), the second what else is there (bit 0: an older vornak.ini.bak, bit
// 1: vornak.ini.bak.1 too, bit 2: vornak.ini read-only); the rest is
// vornak.ini. Whatever fails, the user's bytes stay under vornak.ini or a
// backup name, the older backups are untouched, no temporary file is left,
// and vornak.ini is either the user's file or the whole default file.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/config.h"
#include "engine_harness.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

int fault_step;
int steps_seen;

bool failing_hook(FileStep, const char*) { return ++steps_seen != fault_step; }

std::string read_all(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_all(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

const char OLDER[] = "an older backup\n";
const char OLDER_1[] = "the one before\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  start_engine_for_fuzzing();
  const fs::path folder = fs::path(fast_scratch_folder()) / "ini";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fs::create_directory(folder);
  const std::string user(reinterpret_cast<const char*>(data + 2), size - 2);
  write_all(folder / "vornak.ini", user);
  if (data[1] & 1) write_all(folder / "vornak.ini.bak", OLDER);
  if (data[1] & 2) write_all(folder / "vornak.ini.bak.1", OLDER_1);
  if (data[1] & 4) chmod((folder / "vornak.ini").c_str(), 0444);

  SearchFolders folders{};
  folders.count = 1;
  folders.kind[0] = FOLDER_USER;
  std::snprintf(folders.path[0], PATH_SIZE, "%s", folder.c_str());
  fault_step = data[0] & 15;
  steps_seen = 0;
  set_file_fault_hook(failing_hook);
  start_note_count = 0;
  int megabytes = -1;
  bool stop = false;
  load_configuration(folders, &megabytes, &stop);
  set_file_fault_hook(nullptr);
  if (megabytes < 0 || megabytes > MAX_HASH_MEGABYTES) std::abort();

  bool found = false;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".new-") != std::string::npos) std::abort();  // a temporary file left
    const std::string bytes = read_all(entry.path());
    if (name == "vornak.ini" && bytes != user &&
        (bytes.rfind("HASHSIZE [0 - 128 MB]=8\n", 0) != 0 || bytes.size() < 800))
      std::abort();  // neither the user's file nor the whole default file
    if ((name == "vornak.ini" || name.rfind("vornak.ini.bak", 0) == 0) && bytes == user) found = true;
  }
  if (!found) std::abort();
  if ((data[1] & 1) && read_all(folder / "vornak.ini.bak") != OLDER) std::abort();
  if ((data[1] & 2) && read_all(folder / "vornak.ini.bak.1") != OLDER_1) std::abort();
  if ((data[1] & 4) && read_all(folder / "vornak.ini") != user) std::abort();  // a read-only file stays
  return 0;
}
