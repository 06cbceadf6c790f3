// The keep-and-rewrite of a vornak.ini that is not valid, with every system
// call of it made to fail in turn (a full disk, a folder that cannot be
// written) and the process killed before each of them: the user's bytes are
// found every time, and a failure leaves the folder as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/config.h"
#include "file_faults.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

const char USER_FILE[] = "HASHSIZE [0 - 128 MB]=300\nBOOK [ON or OFF]=ON\nmy own notes\n";
const char OLD_BACKUP[] = "an older backup of the user's\n";
const char DEFAULT_START[] = "HASHSIZE [0 - 128 MB]=8\n";

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Every file of the folder with its bytes.
std::map<std::string, std::string> folder_contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = read_file(entry.path());
  return files;
}

class TemporaryFolder {
 public:
  TemporaryFolder() {
    char pattern[] = "/tmp/vornak_ini_XXXXXX";
    path_ = mkdtemp(pattern) != nullptr ? pattern : "";
  }
  ~TemporaryFolder() {
    if (!path_.empty()) fs::remove_all(path_);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The folder as the only place settings are looked for.
SearchFolders only(const fs::path& folder) {
  SearchFolders folders{};
  folders.count = 1;
  folders.kind[0] = FOLDER_USER;
  std::snprintf(folders.path[0], PATH_SIZE, "%s", folder.c_str());
  return folders;
}

void load_from(const fs::path& folder) {
  start_note_count = 0;
  int megabytes = -1;
  bool stop = false;
  load_configuration(only(folder), &megabytes, &stop);
  EXPECT_EQ(megabytes, 8) << "the defaults are used";
}

std::string user_note() {
  for (int i = 0; i < start_note_count; ++i)
    if (start_notes[i].for_user) return start_notes[i].text;
  return "";
}

// The user's bytes lie under vornak.ini or a backup name, the older backup
// is untouched, and vornak.ini is either the user's file or the whole
// default file.
void expect_user_bytes_found(const fs::path& folder, const std::string& when) {
  const auto files = folder_contents(folder);
  bool found = false;
  for (const auto& [name, bytes] : files)
    if ((name == "vornak.ini" || name.rfind("vornak.ini.bak", 0) == 0) && bytes == USER_FILE) found = true;
  EXPECT_TRUE(found) << when;
  ASSERT_TRUE(files.count("vornak.ini.bak")) << when;
  EXPECT_EQ(files.at("vornak.ini.bak"), OLD_BACKUP) << when;
  if (files.count("vornak.ini")) {
    const std::string& now = files.at("vornak.ini");
    EXPECT_TRUE(now == USER_FILE || (now.rfind(DEFAULT_START, 0) == 0 && now.size() > 800)) << when << ": " << now;
  }
}

// Each step failing in turn: everything stays as it was and the user is told why.
TEST(IniRewrite, AFailureAtAnyStepLeavesTheFolderAsItWas) {
  int step = 1;
  for (;; ++step) {
    TemporaryFolder folder;
    write_file(folder.path() / "vornak.ini", USER_FILE);
    write_file(folder.path() / "vornak.ini.bak", OLD_BACKUP);
    const auto before = folder_contents(folder.path());
    file_faults::arm(step, false);
    load_from(folder.path());
    file_faults::disarm();
    if (file_faults::step_not_reached()) {
      // every step done: the normal path
      EXPECT_EQ(read_file(folder.path() / "vornak.ini.bak.1"), USER_FILE);
      EXPECT_NE(user_note().find("yours is kept as " + (folder.path() / "vornak.ini.bak.1").string()),
                std::string::npos)
          << user_note();
      break;
    }
    EXPECT_EQ(folder_contents(folder.path()), before) << "step " << step;
    EXPECT_NE(user_note().find("the file is left as it is"), std::string::npos) << step << ": " << user_note();
    EXPECT_NE(user_note().find("No space left on device"), std::string::npos) << step << ": " << user_note();
  }
  EXPECT_GE(step, 6) << "create, write, sync, close, keep, replace at least";
}

// The process killed before each step, then started again: the user's bytes
// are there after the kill and after the next start.
TEST(IniRewrite, AKillBeforeAnyStepLosesNothing) {
  for (int step = 1;; ++step) {
    TemporaryFolder folder;
    write_file(folder.path() / "vornak.ini", USER_FILE);
    write_file(folder.path() / "vornak.ini.bak", OLD_BACKUP);
    const bool ended = file_faults::run_killed_before(step, [&] { load_from(folder.path()); });
    expect_user_bytes_found(folder.path(), "killed before step " + std::to_string(step));
    load_from(folder.path());  // the next start
    expect_user_bytes_found(folder.path(), "started again after a kill before step " + std::to_string(step));
    EXPECT_EQ(read_file(folder.path() / "vornak.ini").rfind(DEFAULT_START, 0), 0u);
    if (ended) {
      std::printf("keep-and-rewrite killed before each of its %d file steps\n", step - 1);
      break;
    }
    ASSERT_LT(step, 50);
  }
}

TEST(IniRewrite, AReadOnlyFileIsNeitherMovedNorReplaced) {
  TemporaryFolder folder;
  write_file(folder.path() / "vornak.ini", USER_FILE);
  fs::permissions(folder.path() / "vornak.ini", fs::perms::owner_read | fs::perms::group_read);
  load_from(folder.path());
  EXPECT_EQ(folder_contents(folder.path()), (std::map<std::string, std::string>{{"vornak.ini", USER_FILE}}));
  EXPECT_NE(user_note().find("the defaults are used and the file is left as it is: it is read-only"),
            std::string::npos)
      << user_note();
}

TEST(IniRewrite, TheBackupTakesTheFirstFreeName) {
  TemporaryFolder folder;
  write_file(folder.path() / "vornak.ini", USER_FILE);
  write_file(folder.path() / "vornak.ini.bak", OLD_BACKUP);
  write_file(folder.path() / "vornak.ini.bak.1", "another\n");
  fs::permissions(folder.path() / "vornak.ini.bak.1", fs::perms::owner_read);
  write_file(folder.path() / "vornak.ini.bak.3", "a third\n");
  load_from(folder.path());
  const auto files = folder_contents(folder.path());
  EXPECT_EQ(files.at("vornak.ini.bak"), OLD_BACKUP);
  EXPECT_EQ(files.at("vornak.ini.bak.1"), "another\n");
  EXPECT_EQ(files.at("vornak.ini.bak.2"), USER_FILE);
  EXPECT_EQ(files.at("vornak.ini.bak.3"), "a third\n");
  EXPECT_EQ(files.size(), 5u);
  EXPECT_NE(user_note().find("yours is kept as " + (folder.path() / "vornak.ini.bak.2").string()), std::string::npos)
      << user_note();
}

TEST(Files, OpenRegularFileRefusesFoldersAndFifosWithoutWaiting) {
  TemporaryFolder folder;
  const fs::path fifo = folder.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const char* reason = nullptr;
  EXPECT_EQ(open_regular_file(fifo.c_str(), READ_BINARY, &reason), nullptr);
  EXPECT_STREQ(reason, "not a regular file");
  EXPECT_EQ(open_regular_file(folder.path().c_str(), READ_BINARY, &reason), nullptr);
  EXPECT_STREQ(reason, "not a regular file");
  EXPECT_EQ(open_regular_file("/dev/zero", READ_BINARY, &reason), nullptr);
  EXPECT_EQ(open_regular_file((folder.path() / "missing").c_str(), READ_BINARY, &reason), nullptr);
  EXPECT_STREQ(reason, "No such file or directory");
  write_file(folder.path() / "plain", "abc");
  FILE* file = open_regular_file((folder.path() / "plain").c_str(), READ_BINARY, &reason);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(open_file_length(file), 3);
  std::fclose(file);
}

TEST(Files, ANewFileIsPutInPlaceOnlyWhole) {
  TemporaryFolder folder;
  const fs::path target = folder.path() / "target";
  write_file(target, "old");
  NewFile file;
  ASSERT_TRUE(begin_new_file(&file, target.c_str(), false));
  ASSERT_TRUE(write_new_file(&file, "new bytes", 9));
  EXPECT_EQ(read_file(target), "old") << "nothing changes before the rename";
  ASSERT_TRUE(finish_new_file(&file));
  EXPECT_FALSE(put_new_file_in_place(&file, false)) << "the target exists";
  EXPECT_EQ(read_file(target), "old");
  ASSERT_TRUE(put_new_file_in_place(&file, true));
  EXPECT_EQ(folder_contents(folder.path()), (std::map<std::string, std::string>{{"target", "new bytes"}}));

  // a file given up leaves nothing behind
  ASSERT_TRUE(begin_new_file(&file, target.c_str(), false));
  write_new_file(&file, "x", 1);
  discard_new_file(&file);
  EXPECT_EQ(folder_contents(folder.path()), (std::map<std::string, std::string>{{"target", "new bytes"}}));
}

}  // namespace
