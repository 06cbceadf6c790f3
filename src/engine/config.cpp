#include "engine/config.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "board/movegen.h"
#include "board/position.h"
#include "board/rays.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "eval/pawn_structure.h"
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
  FAIL_BOOK_DATA = 256,
  FAIL_BOOK_INDEX = 257,
  FAIL_LEARN_FILE = 257,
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

static bool contains(const char* value, const char* word) { return std::strstr(value, word) != nullptr; }

bool read_configuration(int* megabytes_out) {
  FILE* file = open_file(CONFIG_NAME, READ_TEXT);
  if (file == nullptr) return false;
  char line[CONFIG_LINE_SIZE];
  bool valid = true;
  for (int key = 0; key < 5 && valid; ++key) {
    if (std::fgets(line, sizeof line, file) == nullptr) {
      valid = false;
      break;
    }
    const size_t searched = strnlen(line, KEY_WIDTH);
    const char* value = static_cast<const char*>(std::memchr(line, '=', searched));
    if (value == nullptr) {
      valid = false;
      break;
    }
    switch (key) {
      case 0: {  // HASHSIZE: memory in MB for the hash tables
        const long megabytes = read_number(value + 1);
        valid = megabytes >= 0 && megabytes <= MAX_HASH_MEGABYTES;
        if (valid) *megabytes_out = static_cast<int>(megabytes);
        break;
      }
      case 1:  // BOOK
        if (contains(value, "ON")) book_enabled = 1;
        else if (contains(value, "OFF")) book_enabled = 0;
        else valid = false;
        break;
      case 2:  // POWER-BLITZ MODE, with the CSS variants
        power_blitz_mode = 1;
        power_blitz_variant = 0;
        if (contains(value, "CSS3")) power_blitz_variant = 3;
        else if (contains(value, "CSS2")) power_blitz_variant = 2;
        else if (contains(value, "CSS1")) power_blitz_variant = 1;
        else if (contains(value, "ON")) power_blitz_variant = 0;
        else if (contains(value, "OFF")) power_blitz_mode = 0;
        else valid = false;
        break;
      case 3:  // HIGH SELECTIVITY
        if (contains(value, "MAX")) selectivity = 2;
        else if (contains(value, "ON")) selectivity = 1;
        else if (contains(value, "OFF")) selectivity = 0;
        else valid = false;
        break;
      case 4:  // LOG-FILE
        if (contains(value, "ON")) log_enabled = 1;
        else if (contains(value, "OFF")) log_enabled = 0;
        else valid = false;
        break;
    }
  }
  std::fclose(file);
  return valid;
}

static void write_default_configuration() {
  FILE* file = open_file(CONFIG_NAME, WRITE_TEXT);
  if (file != nullptr) {
    for (const char* line : DEFAULT_CONFIG) std::fputs(line, file);
    std::fclose(file);
  }
  book_enabled = 0;
  ponder_enabled = 1;
  log_enabled = 0;
  std::printf("\tINIT-FILE (VORNAK.INI) NOT VALID. NEW FILE WRITTEN. PLEASE RESTART NOW\n");
  std::fflush(stdout);
}

// Says why the start-up stops (the interface shows it to the user) and
// returns the failure code.
static int start_failure(int code, const char* what) {
  std::printf("tellusererror Vornak cannot start: %s (failure %d)\n", what, code);
  std::fflush(stdout);
  return code;
}

// The same for a file of the working directory, with the system's reason.
static int file_failure(int code, const char* name, const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %s: %s", name, what, std::strerror(errno));
  return start_failure(code, text);
}

// Opens a book file for reading, or creates it empty and switches the book off.
static bool open_book_file(const char* name, FILE** slot) {
  *slot = open_file(name, READ_BINARY);
  if (*slot != nullptr) return true;
  book_enabled = 0;
  *slot = open_file(name, WRITE_BINARY);
  return *slot != nullptr;
}

static long file_length(FILE* file) {
  const long at = std::ftell(file);
  std::fseek(file, 0, SEEK_END);
  const long length = std::ftell(file);
  std::fseek(file, at, SEEK_SET);
  return length < 0 ? 0 : length;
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
            : m <= 51 ? 1048575
                      : 2097151;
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

// Opens the first free VNK_LOG.nnn as the log, or vornak.lrn when the log is off.
static int open_log_file() {
  if (log_enabled) {
    bool all_taken;
    log_file = open_free_log_name(&all_taken);
    if (log_file != nullptr) {
      log_is_named = true;
      return 0;
    }
    if (!all_taken) {
      free_tables();
      std::exit(0);
    }
    log_enabled = 0;
    std::printf("telluser VNK_LOG.001 to VNK_LOG.999 all exist: Vornak runs without a log\n");
    std::fflush(stdout);
  }
  log_file = open_file("vornak.lrn", WRITE_BINARY);
  return log_file == nullptr ? FAIL_LEARN_FILE : 0;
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

void switch_book(bool on) {
  book_enabled = 0;
  if (!on) return;
  FILE* data = open_file("book.dat", READ_BINARY);
  FILE* index = open_file("book.ind", READ_BINARY);
  if (data == nullptr || index == nullptr) {
    if (data != nullptr) std::fclose(data);
    if (index != nullptr) std::fclose(index);
    return;
  }
  if (book_data_file != nullptr) std::fclose(book_data_file);
  if (book_index_file != nullptr) std::fclose(book_index_file);
  book_data_file = data;
  book_index_file = index;
  book_index_entries = static_cast<uint32_t>(file_length(book_index_file) / BOOK_INDEX_RECORD_SIZE);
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
  hash_megabytes = 0;
  if (!read_configuration(&hash_megabytes)) {
    write_default_configuration();
    return FAIL_CONFIG;
  }
  hash_setting_megabytes = hash_megabytes;
  memory_limit_megabytes = -1;
  if (!open_book_file("book.dat", &book_data_file))
    return file_failure(FAIL_BOOK_DATA, "book.dat", "can be neither read nor created");
  if (!open_book_file("book.ind", &book_index_file))
    return file_failure(FAIL_BOOK_INDEX, "book.ind", "can be neither read nor created");
  book_index_entries = static_cast<uint32_t>(file_length(book_index_file) / 8);

  if (const int failure = allocate_hash_tables(hash_megabytes))
    return start_failure(failure, "not enough memory for the hash tables, even at 0 MB");
  if (const int failure = open_log_file()) return file_failure(failure, "vornak.lrn", "cannot be created");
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
