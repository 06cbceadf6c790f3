// Files that are replaced whole or not at all, and files opened for reading
// only when they are ordinary files. A new file is written beside its target
// under a temporary name, flushed to the disk and renamed over the target
// once it is complete; a file that is kept is given a second name (a hard
// link, else a rename), never copied, and never over an existing one. A kill
// at any moment leaves either the old file or the new one under the name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/paths.h"
#include "platform/platform.h"

// The system calls of the functions below, each of which a test may make
// fail (as a full disk or a read-only folder would) or end the process at
// (as a kill would) through the fault hook.
enum class FileStep { create, write, sync, close, keep, replace, remove };
// Called before each step with the target's name; false makes the step fail
// with "No space left on device". Null, the default: no step is touched.
using FileFaultHook = bool (*)(FileStep step, const char* name);
void set_file_fault_hook(FileFaultHook hook);

// Why the last call below that failed did so, in the system's words.
const char* file_error_text();

// A file being written beside its target.
struct NewFile {
  int descriptor = -1;
  bool failed = false;            // a write or the flush failed: it is never put in place
  char temporary[PATH_SIZE + 32] = "";  // target + ".new-<process>-<n>"; "" when there is none
  char target[PATH_SIZE] = "";
};
// Creates the temporary file beside target (a name no other file has; text:
// the system's line ends, as WRITE_TEXT); false when it cannot be created.
bool begin_new_file(NewFile* file, const char* target, bool text);
// Appends the bytes; false (and the file marked failed) when they cannot all be written.
bool write_new_file(NewFile* file, const void* bytes, size_t size);
// Flushes the file to the disk and closes it: false when that or an earlier write failed.
bool finish_new_file(NewFile* file);
// Renames the finished file to its target: over the file of that name when
// replace is set, else only when there is none (false then, the target
// untouched). The folder's entry is flushed too. On false the temporary file
// is still there, for discard_new_file.
bool put_new_file_in_place(NewFile* file, bool replace);
// Closes and removes the temporary file when it is still there.
void discard_new_file(NewFile* file);

// Gives the file at path the name backup too, never replacing a file that
// has that name. *still_at_path: the file also stays under path (a hard
// link); where the file system has none it is moved instead.
enum class KeepResult { kept, backup_exists, failed };
KeepResult keep_file_as(const char* path, const char* backup, bool* still_at_path);
// Removes the named file; false when it cannot.
bool remove_file(const char* path);

// True when the file exists and its permissions let no one write it.
bool file_is_read_only(const char* path);

// Opens the named file for reading (READ_TEXT or READ_BINARY) only when it is
// an ordinary file, without waiting on a FIFO or a device: null otherwise,
// with *reason saying why ("not a regular file", or the system's words).
FILE* open_regular_file(const char* path, FileMode mode, const char** reason = nullptr);
// Creates an empty file of that name when no file or folder has it; false otherwise.
bool create_empty_file(const char* path);
// The length of an open file in bytes; -1 when it cannot be had.
int64_t open_file_length(FILE* file);

// A lock on the named file that other processes taking it wait for (held
// until unlock_file; where the system has none, it is taken at once).
struct FileLock {
  int descriptor = -1;
};
enum class LockResult {
  locked,
  changed,  // the name was given to another file while this one waited: look again
  failed,   // the file cannot be opened or locked
};
LockResult lock_file(FileLock* lock, const char* path);
void unlock_file(FileLock* lock);
