// Entry of the engine: start-up, the main loop and the clean-up.
#include <cstdio>
#include <cstring>

int main() {
  char line[2048];
  while (std::fgets(line, sizeof line, stdin)) {
    if (std::strncmp(line, "quit", 4) == 0) break;
  }
  return 0;
}
