// Where the engine's files are looked for besides the working directory: the
// names of the per-user folder and of the installed data folder, made from
// the values the system gives (environment, the program's own path), apart
// from the calls that fetch them so that a unit test can feed them.
#pragma once
#include <cstddef>

#ifdef _WIN32
constexpr char PATH_SEPARATOR = '\\';
#else
constexpr char PATH_SEPARATOR = '/';
#endif

// A file or folder name of the system's length.
constexpr size_t PATH_SIZE = 4096;

// folder + separator + name into out (size bytes); false when it does not fit
// or folder is empty.
bool join_path(char* out, size_t size, const char* folder, const char* name);

// The per-user settings folder on Linux: $XDG_CONFIG_HOME/vornak when that is
// an absolute path, else $HOME/.config/vornak when HOME is; false when neither
// is set as an absolute path.
bool name_user_folder(char* out, size_t size, const char* xdg_config_home, const char* home);
// The same on Windows: %APPDATA%\Vornak.
bool name_windows_user_folder(char* out, size_t size, const char* appdata);

// Candidates for the installed data folder, given the program's own path, in
// the order they are tried: for a program in <prefix>/bin or <prefix>/games,
// <prefix>/share/vornak then <prefix>/share/games/vornak (the layout of cmake
// --install and of Debian's games); on Windows the program's own folder.
// Returns how many of the at most two were written (each PATH_SIZE bytes).
int installed_folder_candidates(const char* program_path, char out[][PATH_SIZE]);
