#include "engine/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>

#include "board/position.h"
#include "book/book.h"
#include "eval/evaluate.h"
#include "search/game.h"
#include "search/log.h"
#include "search/root.h"
#include "search/search.h"
#include "search/strength.h"
#include "search/threads.h"
#include "search/time_control.h"
#include "engine/config.h"

uint8_t ponder_enabled;
int multipv_lines = 1;

namespace {

constexpr int MAX_MOVE_OVERHEAD_MS = 5000;

bool same_ignoring_case(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  return *a == *b;
}

const char* const POWER_BLITZ_CHOICES[] = {"OFF", "ON", "CSS1", "CSS2", "CSS3", nullptr};
const char* const SELECTIVITY_CHOICES[] = {"OFF", "ON", "MAX", nullptr};

// the size asked for: the interface's memory limit may leave the tables smaller
int hash_value() { return hash_setting_megabytes; }
void apply_hash(int megabytes) {
  hash_setting_megabytes = megabytes;
  if (!fit_hash_tables(true))
    std::printf("%s Vornak: not enough memory for the hash tables\n", user_message_word);
}

int book_value() { return book_enabled; }
void apply_book(int on) { switch_book(on != 0); }

// OFF, ON, then the CSS levels 1 to 3
int power_blitz_value() { return power_blitz_mode ? 1 + power_blitz_variant : 0; }
void apply_power_blitz(int index) {
  power_blitz_mode = index > 0 ? 1 : 0;
  power_blitz_variant = static_cast<int16_t>(index > 1 ? index - 1 : 0);
}

int selectivity_value() { return selectivity; }
void apply_selectivity(int index) { selectivity = static_cast<uint8_t>(index); }

int log_value() { return log_enabled; }
void apply_log(int on) { switch_log(on != 0); }

int ponder_value() { return ponder_enabled; }
void apply_ponder(int on) { ponder_enabled = on ? 1 : 0; }

int lines_value() { return multipv_lines; }
void apply_lines(int lines) { multipv_lines = lines; }

int threads_value() { return search_threads(); }
void apply_threads(int count) { set_search_threads(count); }

int overhead_value() { return move_overhead_ms; }
void apply_overhead(int ms) { move_overhead_ms = ms; }
int chess960_value() { return chess960 ? 1 : 0; }
void apply_chess960(int on) { set_chess960(on != 0); }

int limit_strength_value() { return strength_limited; }
void apply_limit_strength(int on) { strength_limited = on != 0; }

int elo_value() { return strength_elo; }
void apply_elo(int elo) { strength_elo = elo; }

int no_value() { return 0; }
void clear_hash(int) { clear_hash_tables(); }

}  // namespace

const Setting SETTINGS[] = {
    {"Hash", SETTING_SPIN, 0, MAX_HASH_MEGABYTES, nullptr, hash_value, apply_hash, false},
    {"OwnBook", SETTING_CHECK, 0, 1, nullptr, book_value, apply_book, false},
    {"Power Blitz", SETTING_COMBO, 0, 4, POWER_BLITZ_CHOICES, power_blitz_value, apply_power_blitz, false},
    {"High Selectivity", SETTING_COMBO, 0, 2, SELECTIVITY_CHOICES, selectivity_value, apply_selectivity, false},
    {"Log File", SETTING_CHECK, 0, 1, nullptr, log_value, apply_log, false},
    {"Ponder", SETTING_CHECK, 0, 1, nullptr, ponder_value, apply_ponder, false},
    {"Clear Hash", SETTING_BUTTON, 0, 0, nullptr, no_value, clear_hash, false},
    {"MultiPV", SETTING_SPIN, 1, MAX_LINES, nullptr, lines_value, apply_lines, false},
    // the search threads, the main one included; xboard's cores sets them
    {"Threads", SETTING_SPIN, 1, MAX_SEARCH_THREADS, nullptr, threads_value, apply_threads, true},
    // milliseconds kept back from every move's time for the interface and
    // the way to it, beside the engine's own margin and the measured lag
    {"Move Overhead", SETTING_SPIN, 0, MAX_MOVE_OVERHEAD_MS, nullptr, overhead_value, apply_overhead, false},
    // Chess960 castling and its notation (the king takes its rook); xboard's
    // variant fischerandom sets it
    {"UCI_Chess960", SETTING_CHECK, 0, 1, nullptr, chess960_value, apply_chess960, true},

    // a chosen strength: a budget of nodes and a bounded pick (search/strength)
    {"UCI_LimitStrength", SETTING_CHECK, 0, 1, nullptr, limit_strength_value, apply_limit_strength, false},
    {"UCI_Elo", SETTING_SPIN, STRENGTH_MIN_ELO, STRENGTH_MAX_ELO, nullptr, elo_value, apply_elo, false},
};
const int SETTING_COUNT = sizeof SETTINGS / sizeof SETTINGS[0];

const Setting* find_setting(const char* name) {
  for (const Setting& setting : SETTINGS)
    if (same_ignoring_case(setting.name, name)) return &setting;
  return nullptr;
}

bool read_setting_value(const Setting& setting, const char* text, int* value) {
  switch (setting.kind) {
    case SETTING_SPIN: {
      char* end = nullptr;
      errno = 0;
      const long number = std::strtol(text, &end, 10);
      if (end == text || *end != '\0' || errno != 0 || number < setting.min || number > setting.max) return false;
      *value = static_cast<int>(number);
      return true;
    }
    case SETTING_CHECK:
      if (same_ignoring_case(text, "true") || std::strcmp(text, "1") == 0) *value = 1;
      else if (same_ignoring_case(text, "false") || std::strcmp(text, "0") == 0) *value = 0;
      else return false;
      return true;
    case SETTING_COMBO:
      for (int i = 0; setting.choices[i] != nullptr; ++i)
        if (same_ignoring_case(setting.choices[i], text)) {
          *value = i;
          return true;
        }
      return false;
    case SETTING_BUTTON:
      *value = 0;
      return true;
  }
  return false;
}

void format_uci_option(const Setting& setting, char* out, size_t size) {
  const int value = setting.value();
  int used = std::snprintf(out, size, "option name %s type ", setting.name);
  switch (setting.kind) {
    case SETTING_SPIN:
      std::snprintf(out + used, size - used, "spin default %d min %d max %d", value, setting.min, setting.max);
      break;
    case SETTING_CHECK:
      std::snprintf(out + used, size - used, "check default %s", value ? "true" : "false");
      break;
    case SETTING_COMBO:
      used += std::snprintf(out + used, size - used, "combo default %s", setting.choices[value]);
      for (int i = 0; setting.choices[i] != nullptr && used < static_cast<int>(size); ++i)
        used += std::snprintf(out + used, size - used, " var %s", setting.choices[i]);
      break;
    case SETTING_BUTTON:
      std::snprintf(out + used, size - used, "button");
      break;
  }
}

void format_xboard_option(const Setting& setting, char* out, size_t size) {
  const int value = setting.value();
  int used = std::snprintf(out, size, "feature option=\"%s ", setting.name);
  switch (setting.kind) {
    case SETTING_SPIN:
      used += std::snprintf(out + used, size - used, "-spin %d %d %d", value, setting.min, setting.max);
      break;
    case SETTING_CHECK:
      used += std::snprintf(out + used, size - used, "-check %d", value ? 1 : 0);
      break;
    case SETTING_COMBO:
      used += std::snprintf(out + used, size - used, "-combo");
      // the value now carries xboard's mark
      for (int i = 0; setting.choices[i] != nullptr && used < static_cast<int>(size); ++i)
        used += std::snprintf(out + used, size - used, "%s %s%s", i > 0 ? " ///" : "", i == value ? "*" : "",
                              setting.choices[i]);
      break;
    case SETTING_BUTTON:
      used += std::snprintf(out + used, size - used, "-button");
      break;
  }
  if (used < static_cast<int>(size)) std::snprintf(out + used, size - used, "\"");
}
