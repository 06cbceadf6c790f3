// pipe-relay PROGRAM [ARGUMENTS...]: starts a Windows program with Windows
// pipes as its standard input and output and copies its own standard input
// and output through them; ends with the program's exit status.
//
// Under wine, a program started from Linux gets Unix pipes, which
// PeekNamedPipe cannot test: the engine would take every poll for input.
// Through the relay the engine sees the pipes a Windows interface gives it.
#include <windows.h>

#include <string>

namespace {

HANDLE program_input;  // the relay's end of the program's standard input

// An argument as CreateProcess splits it again: in quotes, with the quotes
// and the backslashes before them escaped.
std::string quoted(const char* argument) {
  std::string text = "\"";
  size_t backslashes = 0;
  for (const char* c = argument; *c != '\0'; ++c) {
    if (*c == '\\') {
      ++backslashes;
      continue;
    }
    text.append(*c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    text += *c;
  }
  text.append(2 * backslashes, '\\');
  return text + "\"";
}

// Copies bytes from one handle to another up to the end of the first.
void copy(HANDLE from, HANDLE to) {
  char buffer[4096];
  DWORD count = 0, written = 0;
  while (ReadFile(from, buffer, sizeof buffer, &count, nullptr) && count > 0)
    if (!WriteFile(to, buffer, count, &written, nullptr)) break;
}

DWORD WINAPI copy_input(void*) {
  copy(GetStdHandle(STD_INPUT_HANDLE), program_input);
  CloseHandle(program_input);  // the end of input reaches the program
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string command_line;
  for (int i = 1; i < argc; ++i) command_line += (i > 1 ? " " : "") + quoted(argv[i]);

  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input_read, output_read, output_write;
  if (!CreatePipe(&input_read, &program_input, &inherited, 0) ||
      !CreatePipe(&output_read, &output_write, &inherited, 0))
    return 3;
  SetHandleInformation(program_input, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(output_read, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input_read;
  startup.hStdOutput = output_write;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, &command_line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process))
    return 4;
  CloseHandle(input_read);
  CloseHandle(output_write);

  CreateThread(nullptr, 0, copy_input, nullptr, 0, nullptr);
  copy(output_read, GetStdHandle(STD_OUTPUT_HANDLE));
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  ExitProcess(status);
}
