// Start-up: the configuration file vornak.ini, the book and log files, the
// sizing and allocation of the large tables, and the derived tables.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int MAX_HASH_MEGABYTES = 80;
constexpr int LOG_NAME_COUNT = 999;  // VNK_LOG.001 .. VNK_LOG.999

extern int hash_megabytes;          // memory of the hash tables now
extern int hash_setting_megabytes;  // the memory asked for them: HASHSIZE, or the Hash an interface set since
extern int memory_limit_megabytes;  // all tables together at most, as the interface's memory command said; -1: none

// Releases the large tables, each only if it was allocated.
void free_tables();
// Reads the configuration, opens the files, allocates and fills the tables.
// Returns 0, or a failure code (1 also for a missing or invalid vornak.ini).
int init_engine();
// Reads the five settings of vornak.ini in the working directory into the
// settings and the HASHSIZE megabytes; false when it is missing or not valid.
bool read_configuration(int* megabytes_out);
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
