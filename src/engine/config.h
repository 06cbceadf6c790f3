// Start-up: the configuration file vornak.ini, the book and log files, the
// sizing and allocation of the large tables, and the derived tables.
#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/paths.h"

// HASHSIZE, UCI's Hash and xboard's Hash option: 0 to 128 MB, as the label of
// vornak.ini says (its best setting, 105, among them).
constexpr int MAX_HASH_MEGABYTES = 128;
constexpr int LOG_NAME_COUNT = 999;  // VNK_LOG.001 .. VNK_LOG.999

extern int hash_megabytes;          // memory of the hash tables now
extern int hash_setting_megabytes;  // the memory asked for them: HASHSIZE, or the Hash an interface set since
extern int memory_limit_megabytes;  // all tables together at most, as the interface's memory command said; -1: none

// Releases the large tables, each only if it was allocated.
void free_tables();
// Reads the configuration, opens the files, allocates and fills the tables.
// Returns 0, or a failure code (1 for an invalid vornak.ini in the working
// folder of a console start, after the file was kept and rewritten).
int init_engine();
// Reads the five settings of vornak.ini in the working directory into the
// settings and the HASHSIZE megabytes; false when it is missing or not valid.
bool read_configuration(int* megabytes_out);

// The first line of a configuration file that is not valid.
struct ConfigProblem {
  int line;         // 1 to 5; 0 when the file cannot be read
  const char* key;  // the setting that line holds: "HASHSIZE", "BOOK", ...
  char text[80];    // the line as read, without its line end (cut); empty when it is missing
};
// read_configuration for the file at path; on false, *problem names the bad line.
bool read_configuration_file(const char* path, int* megabytes_out, ConfigProblem* problem);
// The settings of the default file (its five lines read as a file's are).
void use_default_settings(int* megabytes_out);

// The folders the engine's files are looked for in, in order.
enum FolderKind { FOLDER_WORKING, FOLDER_USER, FOLDER_INSTALLED };
struct SearchFolders {
  int count;
  FolderKind kind[3];
  char path[3][PATH_SIZE];  // "" for the working folder: the names alone
};
// The working folder, the per-user folder (when the environment names one)
// and the installed data folder (when it exists), in that order.
void name_search_folders(SearchFolders* folders);
// Reads the first vornak.ini of the folders into the settings (a file that
// is not valid is kept under a free backup name and rewritten with the
// defaults where it can be) and adds what it found to the start notes: the
// index of its folder, or -1 when there is none. *stop: a console start on
// a bad file of the working folder ends once it has been kept and rewritten.
int load_configuration(const SearchFolders& folders, int* megabytes, bool* stop);
// The index of the first folder where every one of the named files can be
// read (ordinary files only); -1 when there is none.
int first_folder_holding(const SearchFolders& folders, const char* const* names, int name_count);
// folder + name (the name alone for the working folder's ""); false when too long.
bool folder_file(char* out, size_t size, const char* folder, const char* name);

// What start-up found, kept for the front ends and the log: the settings file
// and the book files used, and trouble the user should hear of (for_user).
constexpr int MAX_START_NOTES = 8;
constexpr int START_NOTE_SIZE = PATH_SIZE + 256;
struct StartNote {
  bool for_user;
  char text[START_NOTE_SIZE];
};
extern StartNote start_notes[MAX_START_NOTES];
extern int start_note_count;
// Fills rating_difference_table.
void fill_rating_difference_table();
// Sets tt_mask and score_table_size for the given hash memory in megabytes.
void size_hash_tables(int megabytes);
// Reallocates the hash tables for the given memory, lowered in steps of 2 MB
// while they cannot be had, and empties them; false when even 0 MB fails.
bool resize_hash_tables(int megabytes);
// The largest hash memory whose tables, beside the pawn table and the ray
// tables, take at most total_megabytes; 0 when not even those fit.
int hash_megabytes_within(int total_megabytes);
// Sizes the hash tables for hash_setting_megabytes, or for the largest that
// memory_limit_megabytes leaves when that is less: reallocated and emptied
// when the size changes or always is set; false when not even 0 MB can be had.
bool fit_hash_tables(bool always);
// Switches the book on (both book files opened afresh for reading; it stays
// off when one cannot be read) or off.
void switch_book(bool on);
// Switches the log on (the next free VNK_LOG.nnn is opened the first time)
// or off (the file stays open and gets no more records).
void switch_log(bool on);
// A number as the standard string-to-integer conversion reads it, held to
// the range of a 32-bit long.
long read_number(const char* text);
