// vornak-book as a function, for the program's main, the tests and the fuzz
// target: the exit status (0 built, 1 failed with the old book left as it
// was, 2 a command line refused).
#pragma once

int run_book_builder(int argc, char** argv);
