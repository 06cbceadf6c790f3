#include "platform/files.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

FileFaultHook fault_hook = nullptr;
char error_text[160] = "";

void note_error_number(int number) { std::snprintf(error_text, sizeof error_text, "%s", std::strerror(number)); }

// False (with the error noted) when the hook makes the step fail.
bool step_allowed(FileStep step, const char* name) {
  if (fault_hook == nullptr || fault_hook(step, name)) return true;
  errno = ENOSPC;
  note_error_number(ENOSPC);
  return false;
}

}  // namespace

void set_file_fault_hook(FileFaultHook hook) { fault_hook = hook; }

const char* file_error_text() { return error_text; }

#ifdef _WIN32

namespace {

void note_windows_error(DWORD code) {
  char text[128] = "";
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text, nullptr);
  int end = static_cast<int>(length);
  while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n' || text[end - 1] == '.')) --end;
  if (end > 0)
    std::snprintf(error_text, sizeof error_text, "%.*s", end, text);
  else
    std::snprintf(error_text, sizeof error_text, "Windows error %lu", static_cast<unsigned long>(code));
}

bool exists_error(DWORD code) { return code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS; }

// The system calls the shared code at the end makes.
int create_exclusive(const char* name, bool text) {
  return _open(name, _O_CREAT | _O_EXCL | _O_WRONLY | (text ? _O_TEXT : _O_BINARY), _S_IREAD | _S_IWRITE);
}
long write_some(int descriptor, const char* bytes, size_t size) {
  return _write(descriptor, bytes, size > (1u << 20) ? (1u << 20) : static_cast<unsigned>(size));
}
int sync_descriptor(int descriptor) { return _commit(descriptor); }
int close_descriptor(int descriptor) { return _close(descriptor); }
void remove_name(const char* name) { DeleteFileA(name); }
int process_number() { return _getpid(); }

}  // namespace

bool put_new_file_in_place(NewFile* file, bool replace) {
  if (file->failed || !step_allowed(FileStep::replace, file->target)) return false;
  const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (MoveFileExA(file->temporary, file->target, flags) == 0) {
    note_windows_error(GetLastError());
    return false;
  }
  file->temporary[0] = '\0';
  return true;
}

KeepResult keep_file_as(const char* path, const char* backup, bool* still_at_path) {
  *still_at_path = false;
  if (!step_allowed(FileStep::keep, path)) return KeepResult::failed;
  if (CreateHardLinkA(backup, path, nullptr) != 0) {
    *still_at_path = true;
    return KeepResult::kept;
  }
  DWORD code = GetLastError();
  if (exists_error(code)) return KeepResult::backup_exists;
  // a file system without hard links: the file is moved, never over another
  if (MoveFileExA(path, backup, MOVEFILE_WRITE_THROUGH) != 0) return KeepResult::kept;
  code = GetLastError();
  if (exists_error(code)) return KeepResult::backup_exists;
  note_windows_error(code);
  return KeepResult::failed;
}

bool remove_file(const char* path) {
  if (!step_allowed(FileStep::remove, path)) return false;
  if (DeleteFileA(path) != 0) return true;
  note_windows_error(GetLastError());
  return false;
}

bool file_is_read_only(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

FILE* open_regular_file(const char* path, FileMode mode, const char** reason) {
  struct _stat64 status;
  if (_stat64(path, &status) != 0) {
    note_error_number(errno);
    if (reason != nullptr) *reason = file_error_text();
    return nullptr;
  }
  if ((status.st_mode & _S_IFMT) != _S_IFREG) {
    if (reason != nullptr) *reason = "not a regular file";
    return nullptr;
  }
  FILE* file = open_file(path, mode);
  if (file == nullptr) {
    note_error_number(errno);
    if (reason != nullptr) *reason = file_error_text();
  }
  return file;
}

bool create_empty_file(const char* path) {
  if (!step_allowed(FileStep::create, path)) return false;
  const int descriptor = _open(path, _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (descriptor < 0) {
    note_error_number(errno);
    return false;
  }
  _close(descriptor);
  return true;
}

int64_t open_file_length(FILE* file) {
  const int64_t length = _filelengthi64(_fileno(file));
  return length < 0 ? -1 : length;
}

// Windows cannot rename a file over one that is open, so two engines cannot
// both replace the same file; the lock is taken at once.
LockResult lock_file(FileLock* lock, const char* path) {
  (void)path;
  lock->descriptor = -1;
  return LockResult::locked;
}

void unlock_file(FileLock* lock) { lock->descriptor = -1; }

#else

namespace {

// The folder part of a path ("." for a bare name).
void folder_of(const char* path, char* out, size_t size) {
  const char* last = std::strrchr(path, '/');
  if (last == nullptr) {
    std::snprintf(out, size, ".");
    return;
  }
  const int length = last == path ? 1 : static_cast<int>(last - path);
  std::snprintf(out, size, "%.*s", length, path);
}

// Flushes the folder holding path, so that a rename in it reaches the disk.
void sync_folder(const char* path) {
  char folder[PATH_SIZE];
  folder_of(path, folder, sizeof folder);
  const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

// True when errno says the file system has no hard links.
bool no_hard_links(int number) { return number == EPERM || number == EOPNOTSUPP || number == EMLINK || number == EXDEV; }

// The system calls the shared code at the end makes.
int create_exclusive(const char* name, bool) {
  return open(name, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
}
long write_some(int descriptor, const char* bytes, size_t size) {
  ssize_t written;
  do {
    written = write(descriptor, bytes, size);
  } while (written < 0 && errno == EINTR);
  return static_cast<long>(written);
}
int sync_descriptor(int descriptor) { return fsync(descriptor); }
int close_descriptor(int descriptor) { return close(descriptor); }
void remove_name(const char* name) { unlink(name); }
int process_number() { return static_cast<int>(getpid()); }

}  // namespace

bool put_new_file_in_place(NewFile* file, bool replace) {
  if (file->failed || !step_allowed(FileStep::replace, file->target)) return false;
  if (replace) {
    if (std::rename(file->temporary, file->target) != 0) {
      note_error_number(errno);
      return false;
    }
  } else {
    // a second name for the new file, which fails when the target exists;
    // then the temporary name goes
    if (link(file->temporary, file->target) != 0) {
      note_error_number(errno);
      return false;
    }
    unlink(file->temporary);
  }
  file->temporary[0] = '\0';
  sync_folder(file->target);
  return true;
}

KeepResult keep_file_as(const char* path, const char* backup, bool* still_at_path) {
  *still_at_path = false;
  if (!step_allowed(FileStep::keep, path)) return KeepResult::failed;
  if (link(path, backup) == 0) {
    *still_at_path = true;
    sync_folder(backup);
    return KeepResult::kept;
  }
  if (errno == EEXIST) return KeepResult::backup_exists;
  if (!no_hard_links(errno)) {
    note_error_number(errno);
    return KeepResult::failed;
  }
  // a file system without hard links: the file is moved, never over another
  // (the name is tested first; two engines at once are held apart by the lock)
  struct stat status;
  if (lstat(backup, &status) == 0) return KeepResult::backup_exists;
  if (std::rename(path, backup) != 0) {
    note_error_number(errno);
    return KeepResult::failed;
  }
  sync_folder(backup);
  return KeepResult::kept;
}

bool remove_file(const char* path) {
  if (!step_allowed(FileStep::remove, path)) return false;
  if (unlink(path) == 0) return true;
  note_error_number(errno);
  return false;
}

bool file_is_read_only(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

FILE* open_regular_file(const char* path, FileMode mode, const char** reason) {
  // not blocked by a FIFO without a writer, nor by a device
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    note_error_number(errno);
    if (reason != nullptr) *reason = file_error_text();
    return nullptr;
  }
  struct stat status;
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(descriptor);
    if (reason != nullptr) *reason = "not a regular file";
    return nullptr;
  }
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  FILE* file = fdopen(descriptor, mode == READ_TEXT ? "r" : "rb");
  if (file == nullptr) {
    note_error_number(errno);
    if (reason != nullptr) *reason = file_error_text();
    close(descriptor);
  }
  return file;
}

bool create_empty_file(const char* path) {
  if (!step_allowed(FileStep::create, path)) return false;
  const int descriptor = open(path, O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (descriptor < 0) {
    note_error_number(errno);
    return false;
  }
  close(descriptor);
  return true;
}

int64_t open_file_length(FILE* file) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0) return -1;
  return static_cast<int64_t>(status.st_size);
}

LockResult lock_file(FileLock* lock, const char* path) {
  lock->descriptor = -1;
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    note_error_number(errno);
    return errno == ENOENT ? LockResult::changed : LockResult::failed;
  }
  int locked;
  do {
    locked = flock(descriptor, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    note_error_number(errno);
    close(descriptor);
    return LockResult::failed;
  }
  // the holder before may have put another file under the name
  struct stat held, named;
  if (fstat(descriptor, &held) != 0 || stat(path, &named) != 0 || held.st_ino != named.st_ino ||
      held.st_dev != named.st_dev) {
    close(descriptor);
    return LockResult::changed;
  }
  lock->descriptor = descriptor;
  return LockResult::locked;
}

void unlock_file(FileLock* lock) {
  if (lock->descriptor >= 0) close(lock->descriptor);
  lock->descriptor = -1;
}

#endif

// --- the same on every system ---

bool begin_new_file(NewFile* file, const char* target, bool text) {
  file->failed = false;
  file->descriptor = -1;
  std::snprintf(file->target, sizeof file->target, "%s", target);
  for (int n = 0; n < 100; ++n) {
    std::snprintf(file->temporary, sizeof file->temporary, "%s.new-%d-%d", target, process_number(), n);
    if (!step_allowed(FileStep::create, target)) break;
    file->descriptor = create_exclusive(file->temporary, text);
    if (file->descriptor >= 0) return true;
    if (errno != EEXIST) break;
  }
  note_error_number(errno);
  file->temporary[0] = '\0';
  return false;
}

bool write_new_file(NewFile* file, const void* bytes, size_t size) {
  const char* at = static_cast<const char*>(bytes);
  while (size > 0 && !file->failed) {
    const long written = step_allowed(FileStep::write, file->target) ? write_some(file->descriptor, at, size) : -1;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      note_error_number(errno);
      file->failed = true;
      break;
    }
    at += written;
    size -= static_cast<size_t>(written);
  }
  return !file->failed;
}

bool finish_new_file(NewFile* file) {
  if (!file->failed && (!step_allowed(FileStep::sync, file->target) || sync_descriptor(file->descriptor) != 0)) {
    note_error_number(errno);
    file->failed = true;
  }
  if (file->descriptor >= 0) {
    // closed even when the hook fails the step, so that no descriptor is lost
    const bool allowed = step_allowed(FileStep::close, file->target);
    const bool closed = close_descriptor(file->descriptor) == 0 && allowed;
    if (!closed && !file->failed) {
      note_error_number(errno);
      file->failed = true;
    }
    file->descriptor = -1;
  }
  return !file->failed;
}

void discard_new_file(NewFile* file) {
  if (file->descriptor >= 0) close_descriptor(file->descriptor);
  file->descriptor = -1;
  if (file->temporary[0] != '\0') remove_name(file->temporary);
  file->temporary[0] = '\0';
}
