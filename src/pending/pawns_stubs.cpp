// Minimal stand-ins for the symbols declared in pending/pawns.h.
#include "pending/pawns.h"



