// Start-up: the configuration file vornak.ini, the book and log files, the
// sizing and allocation of the large tables, and the derived tables.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int MAX_HASH_MEGABYTES = 80;
constexpr int LOG_NAME_COUNT = 999;  // VNK_LOG.001 .. VNK_LOG.999


// Releases the large tables, each only if it was allocated.
void free_tables();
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
