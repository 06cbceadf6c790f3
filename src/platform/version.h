// The program's name and version, defined once for every layer (the book's
// statistics show them too).
#pragma once

#define VORNAK_EDITION "ONYX"
#define VORNAK_VERSION "1.0"
