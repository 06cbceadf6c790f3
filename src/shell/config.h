// Start-up: the configuration file vornak.ini, the book and log files, the
// sizing and allocation of the large tables, and the derived tables.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int MAX_HASH_MEGABYTES = 80;
constexpr int LOG_NAME_COUNT = 999;  // VNK_LOG.001 .. VNK_LOG.999

extern const char version_text[];          // shown by the book statistics
extern uint8_t book_enabled;               // BOOK=ON and both book files readable
extern uint8_t power_blitz_mode;           // POWER-BLITZ MODE switched on
extern int16_t power_blitz_variant;        // 0 (ON) or the CSS level 1..3
extern uint8_t selectivity;                // HIGH SELECTIVITY: 0 OFF, 1 ON, 2 MAX
extern uint8_t log_enabled;                // LOG-FILE=ON: records go to log_file
extern FILE* book_data_file;               // book.dat (24-byte position records)
extern FILE* book_index_file;              // book.ind (8-byte key/record pairs)
extern uint32_t book_index_entries;        // records in book.ind
extern FILE* log_file;                     // the log, or vornak.lrn when the log is off
extern int16_t rating_difference_table[101];  // [score percentage]: rating difference

// Reads the configuration, opens the files, allocates and fills the tables.
// Returns 0, or a failure code (1 also for a missing or invalid vornak.ini).
int init_engine();
// Reads the five settings of vornak.ini in the working directory into the
// settings and the HASHSIZE megabytes; false when it is missing or not valid.
bool read_configuration(int* hash_megabytes);
// Fills rating_difference_table.
void fill_rating_difference_table();
// Sets tt_mask and score_table_size for the given hash memory in megabytes.
void size_hash_tables(int megabytes);
