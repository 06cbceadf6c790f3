// The engine's settings as the interfaces show them: one table serves the
// UCI options and the xboard protocol-2 options. The start values come from
// vornak.ini; a value an interface sets applies at once and is not written
// back to vornak.ini.
#pragma once
#include <cstddef>
#include <cstdint>

extern uint8_t ponder_enabled;  // the engine may think on the opponent's time
extern int multipv_lines;       // MultiPV: the best lines a think finds and reports, 1 to 64

enum SettingKind { SETTING_SPIN, SETTING_CHECK, SETTING_COMBO, SETTING_BUTTON };

struct Setting {
  const char* name;            // as the interfaces show it
  SettingKind kind;
  int min, max;                // a spin's range
  const char* const* choices;  // a combo's values, null at the end
  int (*value)();              // the value now: a number, 0 or 1, a combo's index
  void (*apply)(int value);    // takes a new value at once (a button ignores it)
  bool xboard_command;         // xboard sets it with a command of its own (cores), not as an option
};

extern const Setting SETTINGS[];  // Hash, OwnBook, Power Blitz, High Selectivity, Log File, Ponder, Clear Hash, MultiPV,
                                  // Threads, Move Overhead, UCI_LimitStrength, UCI_Elo
extern const int SETTING_COUNT;

// The setting of that name, compared without regard to case; null when none.
const Setting* find_setting(const char* name);
// Reads a value text for the setting: a number in a spin's range, true/false
// or 1/0 for a check, one of a combo's values (any case); false when the text
// is none of its values.
bool read_setting_value(const Setting& setting, const char* text, int* value);
// The setting's UCI option line without its line end: "option name Hash type
// spin default 8 min 0 max 128".
void format_uci_option(const Setting& setting, char* out, size_t size);
// The setting's xboard feature line without its line end: "feature
// option=\"Hash -spin 8 0 128\"", a check as -check 0|1, a combo's values
// joined by " /// " with the value now marked by '*', a button as -button.
void format_xboard_option(const Setting& setting, char* out, size_t size);
