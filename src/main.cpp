// Entry of the engine: start-up, the main loop and the clean-up.
#include "shell/startup.h"

int main(int argc, char** argv) { return engine_main(argc, argv); }
