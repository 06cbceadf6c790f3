// Entry of the engine: start-up, the front end the first line chooses (UCI
// when it is "uci", else the xboard/console shell), the clean-up.
#include "engine/engine.h"
#include "shell/startup.h"
#include "uci/uci.h"

int main(int argc, char** argv) {
  const int status = start_up(argc, argv);
  if (status != KEEP_RUNNING) return status;
  if (!run_command_line_position()) {
    if (first_line_is_uci()) uci_loop();
    else run_shell();
  }
  engine::shut_down();
  return 0;
}
