// Minimal stand-ins for the symbols declared in pending/midA.h; each goes
// when its owner's module lands.
#include "pending/midA.h"

uint8_t light_bishop[2];
uint8_t dark_bishop[2];
uint8_t rooks_on_seventh[2];
