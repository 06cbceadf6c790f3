#include "engine/config.h"

#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "board/movegen.h"
#include "board/position.h"
#include "board/rays.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "eval/pawn_structure.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/version.h"
#include "search/game.h"
#include "search/log.h"
#include "search/root.h"
#include "search/search.h"
#include "search/time_control.h"
#include "search/tt.h"
#include "engine/settings.h"


int hash_megabytes;
int hash_setting_megabytes;
int memory_limit_megabytes = -1;

static const char CONFIG_NAME[] = "vornak.ini";
static const int CONFIG_LINE_SIZE = 256;  // longer lines are read as two
static const int KEY_WIDTH = 61;          // the '=' must stand among the first 61 characters

// Failure codes of init_engine.
enum {
  FAIL_RAY_TABLES = 1,
  FAIL_CONFIG = 1,
  FAIL_TT_FIRST = 5,
  FAIL_TT_SECOND = 6,
  FAIL_PAWN_TABLE = 11,
  FAIL_SCORE_TABLE = 12,
};

// The file written when vornak.ini is missing or not valid.
static const char* const DEFAULT_CONFIG[] = {
    "HASHSIZE [0 - 128 MB]=8\n",
    "BOOK [ON or OFF]=OFF\n",
    "POWER-BLITZ MODE [ON or OFF]=ON\n",
    "HIGH SELECTIVITY [ON, OFF or MAX]=OFF\n",
    "LOG-FILE [ON or OFF]=OFF\n\n",
    "** HASHSIZE: \n",
    "   Best settings: 1, 2, 5, 7, 15, 28, 52, 105 MB\n",
    "   Example: 8-14 is better than 7, but 15 is MUCH better than 7\n",
    "** BOOK: \n",
    "   (=ON): 'BOOK.DAT' and 'BOOK.IND' needed\n",
    "   Rename old books (LBOOK= old standard book, TBOOK= old tournament book)\n",
    "** POWER-BLITZ MODE: \n",
    "   (=ON): Engine uses a special selective search if not much time is\n",
    "   left or if a fast time control is selected (average <= 20 sec./move)\n",
    "** HIGH SELECTIVITY: \n",
    "   (=ON): Much more selectivity. Best (?) setting for tactical searches.\n",
    "   (=MAX): Very high selectivity for deepest searches. \n",
    "** Vornak " VORNAK_EDITION " v" VORNAK_VERSION ", a chess engine for the console and xboard interfaces.\n",
    "   Free software: you may share and change it under the terms of the\n",
    "   GNU General Public License, version 3 or later.\n",
};

// Rating differences for a score of 50 to 100 percent; below 50 the table
// is their negative mirror.
static const int16_t RATING_DIFFERENCE_UPPER[51] = {
    0,   7,   14,  21,  29,  36,  43,  50,  57,  65,  72,  80,  87,  95,  102, 110, 117,
    125, 133, 141, 149, 158, 166, 175, 184, 193, 202, 211, 220, 230, 240, 251, 262, 273,
    284, 296, 309, 322, 336, 351, 366, 383, 401, 422, 444, 470, 501, 538, 589, 677, 874};

// The two ray tables, one block of 64 x 64 for each of the 8 ray types.
static const int64_t RAY_TABLE_BYTES = 2 * 8 * sizeof *next_square_empty;

long read_number(const char* text) {
  // as a 32-bit long: values beyond its range stop at its ends
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return value;
}

StartNote start_notes[MAX_START_NOTES];
int start_note_count;

__attribute__((format(printf, 2, 3))) static void add_start_note(bool for_user, const char* format, ...) {
  if (start_note_count >= MAX_START_NOTES) return;
  StartNote& note = start_notes[start_note_count++];
  note.for_user = for_user;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(note.text, sizeof note.text, format, arguments);
  va_end(arguments);
}

bool folder_file(char* out, size_t size, const char* folder, const char* name) {
  if (folder[0] != '\0') return join_path(out, size, folder, name);
  const int written = std::snprintf(out, size, "%s", name);
  return written > 0 && static_cast<size_t>(written) < size;
}

void name_search_folders(SearchFolders* folders) {
  folders->kind[0] = FOLDER_WORKING;
  folders->path[0][0] = '\0';
  folders->count = 1;
  if (user_folder(folders->path[folders->count], PATH_SIZE)) folders->kind[folders->count++] = FOLDER_USER;
  if (installed_folder(folders->path[folders->count], PATH_SIZE)) folders->kind[folders->count++] = FOLDER_INSTALLED;
}

int first_folder_holding(const SearchFolders& folders, const char* const* names, int name_count) {
  for (int i = 0; i < folders.count; ++i) {
    bool all = true;
    for (int n = 0; n < name_count && all; ++n) {
      char path[PATH_SIZE];
      FILE* file =
          folder_file(path, sizeof path, folders.path[i], names[n]) ? open_regular_file(path, READ_BINARY) : nullptr;
      all = file != nullptr;
      if (file != nullptr) std::fclose(file);
    }
    if (all) return i;
  }
  return -1;
}

static bool contains(const char* value, const char* word) { return std::strstr(value, word) != nullptr; }

static const char* const KEY_NAMES[5] = {"HASHSIZE", "BOOK", "POWER-BLITZ MODE", "HIGH SELECTIVITY", "LOG-FILE"};

// True when the value after the '=' is the word alone, in any case, blanks
// and the line end around it: "=off" is read as "=OFF".
static bool is_word_in_any_case(const char* value, const char* word) {
  while (*value == ' ' || *value == '\t') ++value;
  const size_t length = std::strlen(word);
  for (size_t i = 0; i < length; ++i)
    if (std::toupper(static_cast<unsigned char>(value[i])) != word[i]) return false;
  for (const char* rest = value + length; *rest != '\0'; ++rest)
    if (*rest != ' ' && *rest != '\t' && *rest != '\r' && *rest != '\n') return false;
  return true;
}

// The value's first word of the list, as the file's own rules read it (a
// word anywhere in the value, capitals only), or else the value when it is
// one of them alone in small letters; -1 when neither. value starts at '='.
static int find_word(const char* value, const char* const* words, int count) {
  for (int i = 0; i < count; ++i)
    if (contains(value, words[i])) return i;
  for (int i = 0; i < count; ++i)
    if (is_word_in_any_case(value + 1, words[i])) return i;
  return -1;
}

// Reads the setting of line key (0 to 4) from the text after its '=': false
// when the value is not one the setting takes.
static bool read_setting_line(int key, const char* value, int* megabytes_out) {
  switch (key) {
    case 0: {  // HASHSIZE: memory in MB for the hash tables
      const long megabytes = read_number(value + 1);
      if (megabytes < 0 || megabytes > MAX_HASH_MEGABYTES) return false;
      *megabytes_out = static_cast<int>(megabytes);
      return true;
    }
    case 1: {  // BOOK
      static const char* const words[] = {"ON", "OFF"};
      const int found = find_word(value, words, 2);
      if (found >= 0) book_enabled = found == 0 ? 1 : 0;
      return found >= 0;
    }
    case 2: {  // POWER-BLITZ MODE, with the CSS variants
      static const char* const words[] = {"CSS3", "CSS2", "CSS1", "ON", "OFF"};
      const int found = find_word(value, words, 5);
      power_blitz_mode = found == 4 ? 0 : 1;
      power_blitz_variant = found >= 0 && found <= 2 ? 3 - found : 0;
      return found >= 0;
    }
    case 3: {  // HIGH SELECTIVITY
      static const char* const words[] = {"MAX", "ON", "OFF"};
      const int found = find_word(value, words, 3);
      if (found >= 0) selectivity = 2 - found;
      return found >= 0;
    }
    default: {  // LOG-FILE
      static const char* const words[] = {"ON", "OFF"};
      const int found = find_word(value, words, 2);
      if (found >= 0) log_enabled = found == 0 ? 1 : 0;
      return found >= 0;
    }
  }
}

bool read_configuration_file(const char* path, int* megabytes_out, ConfigProblem* problem) {
  problem->line = 0;
  problem->key = KEY_NAMES[0];
  problem->text[0] = '\0';
  FILE* file = open_regular_file(path, READ_TEXT);
  if (file == nullptr) return false;
  char line[CONFIG_LINE_SIZE];
  bool valid = true;
  for (int key = 0; key < 5 && valid; ++key) {
    problem->line = key + 1;
    problem->key = KEY_NAMES[key];
    problem->text[0] = '\0';
    if (std::fgets(line, sizeof line, file) == nullptr) {
      valid = false;
      break;
    }
    std::snprintf(problem->text, sizeof problem->text, "%.*s", static_cast<int>(std::strcspn(line, "\r\n")), line);
    const size_t searched = strnlen(line, KEY_WIDTH);
    const char* value = static_cast<const char*>(std::memchr(line, '=', searched));
    valid = value != nullptr && read_setting_line(key, value, megabytes_out);
  }
  std::fclose(file);
  if (valid) problem->line = 0;
  return valid;
}

bool read_configuration(int* megabytes_out) {
  ConfigProblem problem;
  return read_configuration_file(CONFIG_NAME, megabytes_out, &problem);
}

void use_default_settings(int* megabytes_out) {
  for (int key = 0; key < 5; ++key) {
    const char* value = std::strchr(DEFAULT_CONFIG[key], '=');
    read_setting_line(key, value, megabytes_out);
  }
}

// Creates the default file (with its help text) beside its target and
// writes it in one piece; false when that fails.
static bool begin_default_configuration(NewFile* file, const char* path) {
  static char text[2048];
  size_t length = 0;
  for (const char* line : DEFAULT_CONFIG) {
    const size_t size = std::strlen(line);
    std::memcpy(text + length, line, size);
    length += size;
  }
  return begin_new_file(file, path, true) && write_new_file(file, text, length);
}

// Writes the default file beside path and renames it into place: over the
// file there when replace is set, else only when there is none. False, with
// nothing changed, when it cannot.
static bool write_default_configuration(const char* path, bool replace) {
  NewFile file;
  if (begin_default_configuration(&file, path) && finish_new_file(&file) && put_new_file_in_place(&file, replace))
    return true;
  discard_new_file(&file);
  return false;
}

// Says why the start-up stops (the interface shows it to the user) and
// returns the failure code.
static int start_failure(int code, const char* what) {
  std::printf("tellusererror Vornak cannot start: %s (failure %d)\n", what, code);
  std::fflush(stdout);
  return code;
}

void fill_rating_difference_table() {
  for (int p = 50; p <= 100; ++p) {
    rating_difference_table[p] = RATING_DIFFERENCE_UPPER[p - 50];
    rating_difference_table[100 - p] = static_cast<int16_t>(-RATING_DIFFERENCE_UPPER[p - 50]);
  }
}

void size_hash_tables(int megabytes) {
  const int m = megabytes;
  tt_mask = m == 0    ? 1
            : m == 1  ? 32767
            : m <= 3  ? 65535
            : m <= 6  ? 131071
            : m <= 13 ? 262143
            : m <= 25 ? 524287
            : m <= 51  ? 1048575
            : m <= 104 ? 2097151
                       : 4194303;  // from 105 MB, the file's last best setting
  const uint32_t rest = static_cast<uint32_t>(m) * 1048576u - 24u * (tt_mask + 1);
  const uint32_t entries = rest / 12;
  score_table_size = tt_mask <= 2 || entries <= 1 ? 1 : entries;
}

// Allocates both TranspositionTable arrays and the ScoreTable, lowering the
// memory in steps of 2 MB while they cannot be had: 0 (hash_megabytes then
// says what was had), or a failure code.
static int allocate_hash_tables(int megabytes) {
  int failure = 0;
  hash_megabytes = 0;
  for (int m = megabytes; m >= 0; m -= 2) {
    size_hash_tables(m);
    const int tt_failure = allocate_tt_tables(tt_mask + 1);
    if (tt_failure != 0) {
      failure = tt_failure;
      continue;
    }
    if (!allocate_score_table()) {
      score_table_size /= 2;
      if (!allocate_score_table()) {
        free_tt_tables();
        failure = FAIL_SCORE_TABLE;
        continue;
      }
    }
    hash_megabytes = m;  // what was had, which may be less than was asked
    return 0;
  }
  return failure;
}

void free_tables() {
  free_ray_tables();
  free_tt_tables();
  free_pawn_table();
  free_score_table();
}

// Opens the first free VNK_LOG.nnn for writing: the file, or null with
// *all_taken set when every name exists.
static FILE* open_free_log_name(bool* all_taken) {
  char name[24];  // room for any int the compiler cannot rule out
  *all_taken = false;
  for (int n = 1; n <= LOG_NAME_COUNT; ++n) {
    std::snprintf(name, sizeof name, "VNK_LOG.%03d", n);
    FILE* existing = open_file(name, READ_TEXT);
    if (existing != nullptr) {
      std::fclose(existing);
      continue;
    }
    return open_file(name, WRITE_TEXT);
  }
  *all_taken = true;
  return nullptr;
}

static bool log_is_named;  // log_file is a VNK_LOG.nnn, not vornak.lrn

// Opens the first free VNK_LOG.nnn as the log, or else vornak.lrn (in the
// working folder holding vornak.ini, and only there, when it can be created).
static void open_log_file(bool settings_here) {
  log_file = nullptr;
  if (log_enabled) {
    bool all_taken;
    log_file = open_free_log_name(&all_taken);
    if (log_file != nullptr) {
      log_is_named = true;
      return;
    }
    log_enabled = 0;
    if (all_taken) {
      std::printf("telluser VNK_LOG.001 to VNK_LOG.999 all exist: Vornak runs without a log\n");
      std::fflush(stdout);
    } else {
      // a folder that cannot be written: the engine runs without the log
      // rather than end (an interface would only see it gone)
      add_start_note(true, "no log file can be created in the working folder: Vornak runs without a log");
    }
  }
  // the learning file holds nothing; it is made where the file's own folder
  // rules have it, and a folder that cannot be written simply goes without
  if (settings_here) log_file = open_file("vornak.lrn", WRITE_BINARY);
}

bool resize_hash_tables(int megabytes) {
  free_tt_tables();
  free_score_table();
  return allocate_hash_tables(megabytes) == 0;
}

int hash_megabytes_within(int total_megabytes) {
  const int64_t megabyte = 1048576;
  const int64_t fixed = int64_t{pawn_table_mask + 1} * int64_t{sizeof(PawnTableEntry)} + RAY_TABLE_BYTES;
  const int64_t left = int64_t{total_megabytes} * megabyte - fixed;
  if (left < megabyte) return 0;
  return left / megabyte < MAX_HASH_MEGABYTES ? static_cast<int>(left / megabyte) : MAX_HASH_MEGABYTES;
}

bool fit_hash_tables(bool always) {
  int megabytes = hash_setting_megabytes;
  if (memory_limit_megabytes >= 0 && hash_megabytes_within(memory_limit_megabytes) < megabytes)
    megabytes = hash_megabytes_within(memory_limit_megabytes);
  if (!always && megabytes == hash_megabytes) return true;
  return resize_hash_tables(megabytes);
}

// Opens book.dat and book.ind of the first folder that holds both: true,
// and *where names the folder's index; false (nothing opened) when none does.
static bool open_book_files(const SearchFolders& folders, FILE** data, FILE** index, int* where) {
  static const char* const names[] = {"book.dat", "book.ind"};
  *where = first_folder_holding(folders, names, 2);
  if (*where < 0) return false;
  char path[PATH_SIZE];
  folder_file(path, sizeof path, folders.path[*where], "book.dat");
  *data = open_regular_file(path, READ_BINARY);
  folder_file(path, sizeof path, folders.path[*where], "book.ind");
  *index = open_regular_file(path, READ_BINARY);
  if (*data != nullptr && *index != nullptr) return true;
  if (*data != nullptr) std::fclose(*data);
  if (*index != nullptr) std::fclose(*index);
  *data = *index = nullptr;
  return false;
}

// Installs the book files (either may be null: then none and an empty index).
static void install_book_files(FILE* data, FILE* index, uint32_t entries) {
  if (book_data_file != nullptr) std::fclose(book_data_file);
  if (book_index_file != nullptr) std::fclose(book_index_file);
  book_data_file = data;
  book_index_file = index;
  book_index_entries = data == nullptr || index == nullptr ? 0 : entries;
}

// Checks an opened pair of book files and installs them: true. A pair that
// fails the check is closed, none is installed, and *reason says why.
static bool install_checked_book(FILE* data, FILE* index, char* reason, size_t reason_size) {
  uint32_t entries = 0;
  if (check_book_files(data, index, &entries, reason, reason_size)) {
    install_book_files(data, index, entries);
    return true;
  }
  std::fclose(data);
  std::fclose(index);
  install_book_files(nullptr, nullptr, 0);
  return false;
}

static bool book_file_refused;  // a book file of the start was not used: the log names it

// The working folder's book file of that name, created empty when there is
// none; null when it cannot be had, with a note when something else (a
// folder, a FIFO) has the name.
static FILE* open_or_create_book_file(const char* name) {
  const char* reason = "";
  FILE* file = open_regular_file(name, READ_BINARY, &reason);
  if (file != nullptr) return file;
  if (!path_exists(name)) return create_empty_file(name) ? open_regular_file(name, READ_BINARY) : nullptr;
  add_start_note(true, "book: %s not used: %s; Vornak plays without a book", name, reason);
  book_file_refused = true;
  return nullptr;
}

void switch_book(bool on) {
  book_enabled = 0;
  if (!on) return;
  SearchFolders folders;
  name_search_folders(&folders);
  FILE *data, *index;
  int where;
  if (!open_book_files(folders, &data, &index, &where)) return;
  char reason[160];
  if (!install_checked_book(data, index, reason, sizeof reason)) {
    char data_path[PATH_SIZE], index_path[PATH_SIZE];
    folder_file(data_path, sizeof data_path, folders.path[where], "book.dat");
    folder_file(index_path, sizeof index_path, folders.path[where], "book.ind");
    std::printf("%s Vornak: the book %s, %s is not used: %s\n", user_message_word, data_path, index_path, reason);
    std::fflush(stdout);
    return;
  }
  book_enabled = 1;
}

void switch_log(bool on) {
  if (on && !log_is_named) {
    bool all_taken;
    FILE* named = open_free_log_name(&all_taken);
    if (named == nullptr) {
      std::printf("%s Vornak: no log file can be opened; it runs without a log\n", user_message_word);
      std::fflush(stdout);
      return;
    }
    if (log_file != nullptr) std::fclose(log_file);
    log_file = named;
    log_is_named = true;
  }
  log_enabled = on ? 1 : 0;
}

static void print_user_notes() {
  for (int i = 0; i < start_note_count; ++i)
    if (start_notes[i].for_user) std::printf("%s\n", start_notes[i].text);
  std::fflush(stdout);
}

static const int BACKUP_NAME_COUNT = 100;  // vornak.ini.bak, then vornak.ini.bak.1 to .99

// The user's file at path, which is not valid, kept under the first free
// backup name and replaced by the default file: true when both were done.
// A kill at any moment leaves the user's bytes under path or the backup
// name: the default file is complete beside it before the user's gets its
// second name, and is renamed over path only then. Otherwise (a read-only
// file, a full disk, no free name) everything stays as it was and *why says
// so; *kept is set when the user's file was kept but not replaced.
static bool keep_and_rewrite(const char* path, char* backup, size_t backup_size, bool* kept, char* why,
                             size_t why_size) {
  *kept = false;
  backup[0] = '\0';
  if (file_is_read_only(path)) {
    std::snprintf(why, why_size, "it is read-only");
    return false;
  }
  NewFile rewritten;
  if (!begin_default_configuration(&rewritten, path) || !finish_new_file(&rewritten)) {
    std::snprintf(why, why_size, "the defaults cannot be written beside it (%s)", file_error_text());
    discard_new_file(&rewritten);
    return false;
  }
  bool still_at_path = false;
  KeepResult result = KeepResult::backup_exists;
  for (int n = 0; n < BACKUP_NAME_COUNT && result == KeepResult::backup_exists; ++n) {
    if (n == 0)
      std::snprintf(backup, backup_size, "%s.bak", path);
    else
      std::snprintf(backup, backup_size, "%s.bak.%d", path, n);
    result = keep_file_as(path, backup, &still_at_path);
  }
  if (result != KeepResult::kept) {
    if (result == KeepResult::backup_exists)
      std::snprintf(why, why_size, "%s.bak and .bak.1 to .bak.%d all exist", path, BACKUP_NAME_COUNT - 1);
    else
      std::snprintf(why, why_size, "it cannot be kept as %s (%s)", backup, file_error_text());
    discard_new_file(&rewritten);
    backup[0] = '\0';
    return false;
  }
  if (put_new_file_in_place(&rewritten, true)) return true;
  std::snprintf(why, why_size, "the defaults cannot be put in its place (%s)", file_error_text());
  discard_new_file(&rewritten);
  // the user's file still under its name: the second one goes again
  if (still_at_path && remove_file(backup)) backup[0] = '\0';
  *kept = backup[0] != '\0';
  return false;
}

// Reads the first vornak.ini of the folders into the settings: the index of
// its folder, or -1 when there is none (the defaults then, and the default
// file written to the per-user folder when it can be). A file that is not
// valid gives the defaults; the user's file is kept as vornak.ini.bak (or the
// first free vornak.ini.bak.N) and the default file written in its place (not
// in the installed folder, nor over a read-only file). Two engines starting
// at once take turns on it. *stop: the console's old rule holds, a bad file
// the user put in the working folder ends the start once it has been kept
// and rewritten.
int load_configuration(const SearchFolders& folders, int* megabytes, bool* stop) {
  static const char* const names[] = {CONFIG_NAME};
  *stop = false;
  char path[PATH_SIZE];
  for (int attempt = 0;; ++attempt) {
    const int where = first_folder_holding(folders, names, 1);
    if (where < 0) {
      // a first start: the defaults, and a file of them for the user to edit,
      // never in the working folder (an interface's, often the home folder)
      use_default_settings(megabytes);
      for (int i = 0; i < folders.count; ++i) {
        if (folders.kind[i] != FOLDER_USER) continue;
        if (folder_file(path, sizeof path, folders.path[i], CONFIG_NAME) && make_folders(folders.path[i]) &&
            !path_exists(path) && write_default_configuration(path, false)) {
          add_start_note(false, "settings: none found, the defaults are used; written to %s", path);
          return -1;
        }
      }
      add_start_note(false, "settings: none found, the defaults are used");
      return -1;
    }
    folder_file(path, sizeof path, folders.path[where], CONFIG_NAME);
    ConfigProblem problem;
    if (read_configuration_file(path, megabytes, &problem)) {
      add_start_note(false, "settings: %s", path);
      return where;
    }
    // another engine may be replacing the same file: one at a time, and the
    // file read again once this one has it
    FileLock lock;
    const bool rewritable = folders.kind[where] != FOLDER_INSTALLED;
    const LockResult locked = rewritable ? lock_file(&lock, path) : LockResult::failed;
    if (locked == LockResult::changed && attempt < 5) continue;
    if (locked == LockResult::locked && read_configuration_file(path, megabytes, &problem)) {
      unlock_file(&lock);
      add_start_note(false, "settings: %s", path);
      return where;
    }
    use_default_settings(megabytes);
    // the user's values stay in a backup, so that no setting is lost
    char backup[PATH_SIZE + 16];
    char why[PATH_SIZE + 160];
    bool kept = false;
    const bool rewritten =
        rewritable && keep_and_rewrite(path, backup, sizeof backup, &kept, why, sizeof why);
    unlock_file(&lock);
    char bad_line[160];
    if (problem.line == 0 || problem.text[0] == '\0')
      std::snprintf(bad_line, sizeof bad_line, "line %d (%s) is missing", problem.line, problem.key);
    else
      std::snprintf(bad_line, sizeof bad_line, "line %d (%s) is not valid: %s", problem.line, problem.key,
                    problem.text);
    if (rewritten)
      add_start_note(true, "%s %s; the defaults are used and written to %s, yours is kept as %s", path, bad_line,
                     path, backup);
    else if (kept)
      add_start_note(true, "%s %s; the defaults are used, yours is kept as %s (%s)", path, bad_line, backup, why);
    else if (rewritable)
      add_start_note(true, "%s %s; the defaults are used and the file is left as it is: %s", path, bad_line, why);
    else
      add_start_note(true, "%s %s; the defaults are used", path, bad_line);
    add_start_note(false, "settings: the defaults (%s is not valid)", path);
    *stop = rewritten && folders.kind[where] == FOLDER_WORKING && standard_input_is_terminal();
    return where;
  }
}

int init_engine() {
  power_blitz_variant = 0;
  game_modes = GameModes{};

  if (!init_ray_tables()) return start_failure(FAIL_RAY_TABLES, "not enough memory for the ray tables");
  if (!allocate_pawn_table()) return start_failure(FAIL_PAWN_TABLE, "not enough memory for the pawn table");

  log_enabled = 0;
  power_blitz_mode = 0;
  ponder_enabled = 1;
  book_enabled = 1;
  selectivity = 0;

  // the configuration; its first line also sizes the hash tables
  start_note_count = 0;
  hash_megabytes = 0;
  SearchFolders folders;
  name_search_folders(&folders);
  bool stop;
  const int settings_folder = load_configuration(folders, &hash_megabytes, &stop);
  // the working folder holds the user's vornak.ini: the files that go with
  // it (empty book files, the learning file) are made there when missing
  const bool settings_here = settings_folder >= 0 && folders.kind[settings_folder] == FOLDER_WORKING;
  if (stop) {
    book_enabled = 0;
    ponder_enabled = 1;
    log_enabled = 0;
    print_user_notes();
    std::printf("\tINIT-FILE (VORNAK.INI) NOT VALID. NEW FILE WRITTEN. PLEASE RESTART NOW\n");
    std::fflush(stdout);
    return FAIL_CONFIG;
  }
  hash_setting_megabytes = hash_megabytes;
  memory_limit_megabytes = -1;

  // the book: the first folder that holds both files
  FILE *data = nullptr, *index = nullptr;
  int book_folder;
  bool book_here = true;  // the book files used, or none, are the working folder's
  book_file_refused = false;
  if (open_book_files(folders, &data, &index, &book_folder)) {
    book_here = folders.kind[book_folder] == FOLDER_WORKING;
    char data_path[PATH_SIZE], index_path[PATH_SIZE];
    folder_file(data_path, sizeof data_path, folders.path[book_folder], "book.dat");
    folder_file(index_path, sizeof index_path, folders.path[book_folder], "book.ind");
    char reason[160];
    if (install_checked_book(data, index, reason, sizeof reason)) {
      add_start_note(false, "book: %s, %s%s", data_path, index_path, book_index_entries == 0 ? " (empty)" : "");
    } else {
      // a damaged book is never read: the engine plays without one
      book_enabled = 0;
      book_file_refused = true;
      add_start_note(true, "book: %s, %s not used: %s; Vornak plays without a book", data_path, index_path, reason);
    }
  } else {
    book_enabled = 0;
    if (settings_here) {
      // a missing book file is created empty beside vornak.ini, where it can be
      data = open_or_create_book_file("book.dat");
      index = open_or_create_book_file("book.ind");
    }
    if (data != nullptr && index != nullptr) {
      char reason[160];
      if (install_checked_book(data, index, reason, sizeof reason)) {
        add_start_note(false, "book: book.dat, book.ind%s", book_index_entries == 0 ? " (empty)" : "");
      } else {
        book_file_refused = true;
        add_start_note(true, "book: book.dat, book.ind not used: %s; Vornak plays without a book", reason);
      }
    } else {
      if (data != nullptr) std::fclose(data);
      if (index != nullptr) std::fclose(index);
      install_book_files(nullptr, nullptr, 0);
      add_start_note(false, "book: none found");
    }
  }

  if (const int failure = allocate_hash_tables(hash_megabytes))
    return start_failure(failure, "not enough memory for the hash tables, even at 0 MB");
  open_log_file(settings_here);
  // the log names the files used when they are not the working folder's
  // own, or a book was refused (a log of a folder holding them all reads as
  // it always did)
  if (!settings_here || !book_here || book_file_refused)
    for (int i = 0; i < start_note_count; ++i) write_log("%s\n", start_notes[i].text);
  if (standard_input_is_terminal()) print_user_notes();
  std::srand(static_cast<unsigned>(wall_clock_seconds()));

  pawn_value = 100;
  knight_value = 340;
  bishop_value = 340;
  rook_value = 495;
  queen_value = 990;
  max_iteration_depth = MAX_PLY;
  draw_score = 0;
  clock_in_use = 0;
  increment_seconds = 0;

  init_position_tables();
  clear_hash_tables();
  fill_rating_difference_table();
  return 0;
}
