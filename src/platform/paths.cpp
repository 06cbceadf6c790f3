#include "platform/paths.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

bool join_path(char* out, size_t size, const char* folder, const char* name) {
  if (folder == nullptr || folder[0] == '\0') return false;
  const size_t length = std::strlen(folder);
  const bool has_separator = folder[length - 1] == '/' || folder[length - 1] == PATH_SEPARATOR;
  const int written =
      std::snprintf(out, size, "%s%s%s", folder, has_separator ? "" : (PATH_SEPARATOR == '/' ? "/" : "\\"), name);
  return written > 0 && static_cast<size_t>(written) < size;
}

bool name_user_folder(char* out, size_t size, const char* xdg_config_home, const char* home) {
  // the XDG rules ignore a relative XDG_CONFIG_HOME
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') return join_path(out, size, xdg_config_home, "vornak");
  // nor a relative HOME, which would put the folder under the working folder
  if (home == nullptr || home[0] != '/') return false;
  char config[PATH_SIZE];
  return join_path(config, sizeof config, home, ".config") && join_path(out, size, config, "vornak");
}

bool name_windows_user_folder(char* out, size_t size, const char* appdata) {
  return join_path(out, size, appdata, "Vornak");
}

int installed_folder_candidates(const char* program_path, char out[][PATH_SIZE]) {
  if (program_path == nullptr) return 0;
  // the program's folder: everything before the last separator
  const char* last = std::strrchr(program_path, '/');
#ifdef _WIN32
  const char* backslash = std::strrchr(program_path, '\\');
  if (backslash != nullptr && (last == nullptr || backslash > last)) last = backslash;
  if (last == nullptr) return 0;
  const size_t folder_length = static_cast<size_t>(last - program_path);
  if (folder_length == 0 || folder_length >= PATH_SIZE) return 0;
  std::memcpy(out[0], program_path, folder_length);
  out[0][folder_length] = '\0';
  return 1;
#else
  if (last == nullptr || last == program_path) return 0;
  // its parent: the prefix, when the program lies in <prefix>/bin or <prefix>/games
  const char* folder_end = last;
  const char* parent_end = folder_end;
  while (parent_end > program_path && parent_end[-1] != '/') --parent_end;
  const size_t folder_name_length = static_cast<size_t>(folder_end - parent_end);
  const bool in_bin = folder_name_length == 3 && std::strncmp(parent_end, "bin", 3) == 0;
  const bool in_games = folder_name_length == 5 && std::strncmp(parent_end, "games", 5) == 0;
  if (!in_bin && !in_games) return 0;
  const int prefix_length = static_cast<int>(parent_end - program_path);  // with its last '/'
  int count = 0;
  for (const char* share : {"share/vornak", "share/games/vornak"}) {
    const int written = std::snprintf(out[count], PATH_SIZE, "%.*s%s", prefix_length, program_path, share);
    if (written > 0 && written < static_cast<int>(PATH_SIZE)) ++count;
  }
  return count;
#endif
}
