// Runs the real engine binary in a fresh temporary working directory and
// talks to it over pipes with timeouts, as a chess interface does.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

class EngineProcess {
 public:
  EngineProcess() {
    char pattern[] = "/tmp/vornak_e2e_XXXXXX";
    directory_ = mkdtemp(pattern) != nullptr ? pattern : "";
    // a home of its own, so that no test reads or writes the real per-user
    // settings folder
    char home_pattern[] = "/tmp/vornak_home_XXXXXX";
    home_ = mkdtemp(home_pattern) != nullptr ? home_pattern : "";
  }
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;
  ~EngineProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close_descriptor(input_);
    close_descriptor(output_);
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
    if (!home_.empty()) std::filesystem::remove_all(home_);
  }

  const std::string& directory() const { return directory_; }
  // The engine's HOME; its XDG_CONFIG_HOME is HOME/.config, its per-user
  // settings folder HOME/.config/vornak.
  const std::string& home() const { return home_; }
  std::string user_folder() const { return home_ + "/.config/vornak"; }
  // A name in the working directory; an absolute path stays as it is.
  std::string path(const std::string& name) const { return name.rfind('/', 0) == 0 ? name : directory_ + "/" + name; }
  bool file_exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
  void write_file(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }
  std::string read_file(const std::string& name) const {
    std::ifstream file(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  // A valid vornak.ini with the given values of its five keys.
  void write_config(const std::string& hash = "1", const std::string& book = "OFF",
                    const std::string& blitz = "ON", const std::string& selectivity = "OFF",
                    const std::string& log = "OFF") const {
    write_file("vornak.ini", "HASHSIZE [0 - 128 MB]=" + hash + "\nBOOK [ON or OFF]=" + book +
                                 "\nPOWER-BLITZ MODE [ON or OFF]=" + blitz +
                                 "\nHIGH SELECTIVITY [ON, OFF or MAX]=" + selectivity +
                                 "\nLOG-FILE [ON or OFF]=" + log + "\n\n");
  }

  // Runs in the engine's process just before the binary starts (resource
  // limits, another user); _exit(126) there when it cannot be done.
  std::function<void()> in_child;

  // The program started: the engine of the build unless set.
  std::string binary = VORNAK_BINARY;

  // Standard input a terminal (a pseudo-terminal), as a user typing at a
  // console has it, instead of a pipe; set before start.
  bool terminal_input = false;

  // Starts the binary with the arguments, in the temporary directory.
  void start(const std::vector<std::string>& arguments = {}) {
    int to_engine[2], from_engine[2];
    if (terminal_input) {
      // the terminal's controller takes the input; the engine reads its other end
      const int controller = posix_openpt(O_RDWR | O_NOCTTY);
      if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0) return;
      const int terminal = open(ptsname(controller), O_RDWR | O_NOCTTY);
      if (terminal < 0) return;
      to_engine[0] = terminal;
      to_engine[1] = controller;
    } else if (pipe(to_engine) != 0) {
      return;
    }
    if (pipe(from_engine) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to_engine[0], STDIN_FILENO);
      dup2(from_engine[1], STDOUT_FILENO);
      dup2(from_engine[1], STDERR_FILENO);
      close(to_engine[0]);
      close(to_engine[1]);
      close(from_engine[0]);
      close(from_engine[1]);
      if (chdir(directory_.c_str()) != 0) _exit(127);
      setenv("HOME", home_.c_str(), 1);
      setenv("XDG_CONFIG_HOME", (home_ + "/.config").c_str(), 1);
      if (in_child) in_child();
      std::vector<char*> argv;
      std::string program = binary;
      argv.push_back(program.data());
      std::vector<std::string> copies = arguments;
      for (std::string& argument : copies) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(to_engine[0]);
    close(from_engine[1]);
    input_ = to_engine[1];
    output_ = from_engine[0];
    signal(SIGPIPE, SIG_IGN);  // an engine that has ended must not end the test
  }

  // Sends one line (a line feed is added).
  void send(const std::string& line) { send_raw(line + "\n"); }
  void send_raw(const std::string& bytes) {
    size_t written = 0;
    while (input_ >= 0 && written < bytes.size()) {
      const ssize_t count = write(input_, bytes.data() + written, bytes.size() - written);
      if (count <= 0) break;
      written += static_cast<size_t>(count);
    }
  }
  void close_input() { close_descriptor(input_); }

  // The next output line without its line feed, or nothing when none came
  // within the time or the output ended.
  std::optional<std::string> read_line(int timeout_ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      const size_t line_feed = unread_.find('\n');
      if (line_feed != std::string::npos) {
        std::string line = unread_.substr(0, line_feed);
        unread_.erase(0, line_feed + 1);
        return line;
      }
      if (!read_some(deadline)) return std::nullopt;
    }
  }

  // Reads lines until one is wanted (wanted(line) is true), within
  // timeout_ms in all: that line, or nothing when none came in time or the
  // output ended. Each line read is appended to *seen when seen is given.
  template <typename Wanted>
  std::optional<std::string> read_line_where(Wanted wanted, int timeout_ms, std::vector<std::string>* seen = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      std::optional<std::string> line = read_line(static_cast<int>(left.count()) + 1);
      if (!line) return std::nullopt;
      if (seen != nullptr) seen->push_back(*line);
      if (wanted(*line)) return line;
    }
    return std::nullopt;
  }
  // read_line_where for the first line that starts with prefix.
  std::optional<std::string> read_until(const std::string& prefix, int timeout_ms = 20000,
                                        std::vector<std::string>* seen = nullptr) {
    return read_line_where([&](const std::string& line) { return line.rfind(prefix, 0) == 0; }, timeout_ms, seen);
  }
  // read_line_where for a line that contains text: true when one came in time.
  bool wait_for(const std::string& text, int timeout_ms = 20000) {
    return read_line_where([&](const std::string& line) { return line.find(text) != std::string::npos; }, timeout_ms)
        .has_value();
  }

  // The engine's process id, -1 before the start and after the end.
  pid_t pid() const { return pid_; }

  // Sends a signal to the engine.
  void send_signal(int signal_number) const {
    if (pid_ > 0) kill(pid_, signal_number);
  }

  // Closes the input (unless told not to), collects the output up to its end
  // and returns the exit status; -1 when the engine did not end in time.
  int wait_exit(int timeout_ms = 10000, bool close_input_first = true) {
    if (close_input_first) close_input();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (read_some(deadline)) {
    }
    for (;;) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        // a signal's end as a shell shows it: 128 + the signal
        return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
      }
      if (std::chrono::steady_clock::now() > deadline) return -1;
      usleep(10000);
    }
  }

  // Everything the engine printed so far, read or not.
  const std::string& output() const { return all_output_; }
  // The output not yet taken by read_line.
  const std::string& unread() const { return unread_; }

 private:
  // Reads what is available before the deadline; false at the end or timeout.
  bool read_some(std::chrono::steady_clock::time_point deadline) {
    if (output_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd descriptor{output_, POLLIN, 0};
    if (poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    const ssize_t count = read(output_, buffer, sizeof buffer);
    if (count <= 0) {
      close_descriptor(output_);
      return false;
    }
    unread_.append(buffer, static_cast<size_t>(count));
    all_output_.append(buffer, static_cast<size_t>(count));
    return true;
  }
  static void close_descriptor(int& descriptor) {
    if (descriptor >= 0) close(descriptor);
    descriptor = -1;
  }

  std::string directory_;
  std::string home_;
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string unread_;
  std::string all_output_;
};

constexpr int CHILD_SET_UP_FAILED = 126;  // in_child could not do its part
constexpr int BINARY_NOT_RUN = 127;       // the engine could not be started

// Makes the working directory one the engine cannot write. Root may write
// anywhere whatever the permission bits say, so as root the engine runs as
// "nobody"; any other user meets the bits themselves. False when neither
// can be done.
inline bool make_directory_unwritable(EngineProcess& engine) {
  if (chmod(engine.directory().c_str(), 0555) != 0) return false;
  if (geteuid() != 0) return true;
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return false;
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  engine.in_child = [uid, gid] {
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(CHILD_SET_UP_FAILED);
  };
  return true;
}

// Runs the lines in a fresh engine with its log on, then quit, and waits for
// its end: the log, and what it printed in *output when output is given.
inline std::string log_of(const std::vector<std::string>& lines, std::string* output = nullptr) {
  EngineProcess engine;
  engine.write_config("1", "OFF", "ON", "OFF", "ON");
  engine.start();
  for (const std::string& line : lines) engine.send(line);
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(), 0);
  if (output != nullptr) *output = engine.output();
  return engine.read_file("VNK_LOG.001");
}
