// The platform layer: the Windows input test's decisions with stand-in
// system calls, and the input test and reads of this system on real pipes.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/console_input.h"
#include "platform/console_text.h"
#include "platform/paths.h"
#include "platform/platform.h"

namespace {

// What the stand-in calls answer, and what they were asked.
struct FakeSystem {
  bool console = false;
  uint32_t mode = 0;
  bool count_ok = true;
  uint32_t events = 0;
  bool peek_ok = true;
  uint32_t bytes = 0;
  int mode_queries = 0, mode_changes = 0, discards = 0;
  uint32_t mode_set = 0;
};
FakeSystem fake;

const ConsoleCalls FAKE_CALLS = {
    [](void*, uint32_t* mode) {
      ++fake.mode_queries;
      *mode = fake.mode;
      return fake.console;
    },
    [](void*, uint32_t mode) {
      ++fake.mode_changes;
      fake.mode_set = mode;
    },
    [](void*) { ++fake.discards; },
    [](void*, uint32_t* count) {
      *count = fake.events;
      return fake.count_ok;
    },
    [](void*, uint32_t* bytes) {
      *bytes = fake.bytes;
      return fake.peek_ok;
    },
};

TEST(ConsoleInput, FirstTestOfAConsoleSwitchesOffWindowAndMouseInputAndDiscardsQueuedEvents) {
  fake = FakeSystem{};
  fake.console = true;
  fake.mode = 0x01F7;  // processed, line and echo input, window and mouse input, quick edit, ...
  ConsoleState state{nullptr, false, false};
  console_input_waiting(FAKE_CALLS, state);
  EXPECT_EQ(fake.mode_changes, 1);
  EXPECT_EQ(fake.mode_set, 0x01E7u);  // the other bits kept
  EXPECT_EQ(fake.discards, 1);
  // later tests only count
  for (int i = 0; i < 3; ++i) console_input_waiting(FAKE_CALLS, state);
  EXPECT_EQ(fake.mode_queries, 1);
  EXPECT_EQ(fake.mode_changes, 1);
  EXPECT_EQ(fake.discards, 1);
}

TEST(ConsoleInput, AConsoleCountsAsWaitingOnlyWithMoreThanOneEvent) {
  struct Case {
    bool count_ok;
    uint32_t events;
    int waiting;
  };
  const Case cases[] = {{true, 0, 0}, {true, 1, 0}, {true, 2, 2}, {true, 7, 7}, {false, 9, 0}};
  for (const Case& c : cases) {
    fake = FakeSystem{};
    fake.console = true;
    fake.count_ok = c.count_ok;
    fake.events = c.events;
    ConsoleState state{nullptr, false, false};
    EXPECT_EQ(console_input_waiting(FAKE_CALLS, state), c.waiting) << c.events << " events";
  }
}

TEST(ConsoleInput, APipeReportsItsBytesAndAFailedPeekCountsAsWaiting) {
  struct Case {
    bool peek_ok;
    uint32_t bytes;
    int waiting;
  };
  const Case cases[] = {{true, 0, 0}, {true, 1, 1}, {true, 300, 300}, {false, 0, 1}, {true, 0xFFFFFFFFu, INT32_MAX}};
  for (const Case& c : cases) {
    fake = FakeSystem{};
    fake.peek_ok = c.peek_ok;
    fake.bytes = c.bytes;
    ConsoleState state{nullptr, false, false};
    EXPECT_EQ(console_input_waiting(FAKE_CALLS, state), c.waiting) << c.bytes << " bytes";
    // a pipe's mode is never changed, nor are console events discarded
    EXPECT_EQ(fake.mode_changes, 0);
    EXPECT_EQ(fake.discards, 0);
  }
}

TEST(Platform, InputReadyOnAPipeWithoutData_WithData_AndAtItsEnd) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_EQ(input_ready(ends[0]), 0);
  ASSERT_EQ(write(ends[1], "go\n", 3), 3);
  EXPECT_NE(input_ready(ends[0]), 0);
  char buffer[8];
  EXPECT_EQ(read_input(ends[0], buffer, sizeof buffer), 3);
  EXPECT_EQ(input_ready(ends[0]), 0);
  close(ends[1]);
  EXPECT_NE(input_ready(ends[0]), 0);  // the end counts as waiting, so that it is read
  EXPECT_EQ(read_input(ends[0], buffer, sizeof buffer), 0);
  close(ends[0]);
}

void on_alarm(int) {}

TEST(Platform, AReadInterruptedByASignalIsRepeated) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // a handler without SA_RESTART: the read is interrupted with EINTR
  struct sigaction action {};
  action.sa_handler = on_alarm;
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGALRM, &action, &before), 0);
  // the writer thread blocks the signal, so that it reaches the reading thread
  sigset_t alarm_only, mask_before;
  sigemptyset(&alarm_only);
  sigaddset(&alarm_only, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarm_only, &mask_before);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(write(ends[1], "quit\n", 5), 5);
  });
  pthread_sigmask(SIG_SETMASK, &mask_before, nullptr);
  itimerval timer{};
  timer.it_value.tv_usec = 50000;
  EXPECT_EQ(setitimer(ITIMER_REAL, &timer, nullptr), 0);
  char buffer[16];
  const long count = read_input(ends[0], buffer, sizeof buffer);
  writer.join();
  sigaction(SIGALRM, &before, nullptr);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(std::string(buffer, count > 0 ? static_cast<size_t>(count) : 0), "quit\n");
  close(ends[0]);
  close(ends[1]);
}

// ---------------------------------------------------------------- file places

TEST(Paths, UserFolderFollowsXdgThenHome) {
  char out[PATH_SIZE];
  struct Case {
    const char *xdg, *home, *folder;  // folder nullptr: none can be named
  };
  for (const Case& c : {Case{"/x/conf", "/home/u", "/x/conf/vornak"}, Case{"/x/conf/", "/home/u", "/x/conf/vornak"},
                        Case{nullptr, "/home/u", "/home/u/.config/vornak"},
                        Case{"", "/home/u", "/home/u/.config/vornak"},
                        Case{"relative/conf", "/home/u", "/home/u/.config/vornak"}, Case{nullptr, "/", "/.config/vornak"},
                        Case{nullptr, nullptr, nullptr}, Case{"", "", nullptr},
                        // a relative HOME names no folder (it would lie under the working folder)
                        Case{nullptr, "relative/home", nullptr}, Case{"relative/conf", ".", nullptr}}) {
    const bool named = name_user_folder(out, sizeof out, c.xdg, c.home);
    EXPECT_EQ(named, c.folder != nullptr) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    if (named && c.folder != nullptr) {
      EXPECT_STREQ(out, c.folder);
    }
  }
  EXPECT_FALSE(name_user_folder(out, 10, nullptr, "/home/someone-long")) << "does not fit";
}

TEST(Paths, InstalledFolderCandidatesLieBesideTheProgramsFolder) {
  char out[2][PATH_SIZE];
  ASSERT_EQ(installed_folder_candidates("/usr/local/bin/vornak", out), 2);
  EXPECT_STREQ(out[0], "/usr/local/share/vornak");
  EXPECT_STREQ(out[1], "/usr/local/share/games/vornak");
  ASSERT_EQ(installed_folder_candidates("/usr/games/vornak", out), 2);
  EXPECT_STREQ(out[1], "/usr/share/games/vornak");
  ASSERT_EQ(installed_folder_candidates("/bin/vornak", out), 2);
  EXPECT_STREQ(out[0], "/share/vornak");
  // a program outside bin/ or games/ (a build tree) has no installed data
  EXPECT_EQ(installed_folder_candidates("/work/build/release/vornak", out), 0);
  EXPECT_EQ(installed_folder_candidates("/work/sbin/vornak", out), 0);
  EXPECT_EQ(installed_folder_candidates("vornak", out), 0);
}

// ---------------------------------------------------------------- German letters

TEST(ConsoleText, LocaleNamesTheTerminalsEncoding) {
  EXPECT_EQ(terminal_encoding(nullptr, nullptr, nullptr), TERMINAL_UTF8);
  EXPECT_EQ(terminal_encoding(nullptr, nullptr, "C"), TERMINAL_UTF8);
  EXPECT_EQ(terminal_encoding(nullptr, nullptr, "de_DE.UTF-8"), TERMINAL_UTF8);
  EXPECT_EQ(terminal_encoding(nullptr, nullptr, "de_DE.ISO-8859-1"), TERMINAL_LATIN1);
  EXPECT_EQ(terminal_encoding(nullptr, nullptr, "de_DE@euro"), TERMINAL_LATIN1);
  EXPECT_EQ(terminal_encoding("", "de_DE.iso88591", "de_DE.UTF-8"), TERMINAL_LATIN1) << "LC_CTYPE before LANG";
  EXPECT_EQ(terminal_encoding("C.UTF-8", "de_DE.iso88591", nullptr), TERMINAL_UTF8) << "LC_ALL first";
}

TEST(ConsoleText, CodePage850LettersBecomeUtf8OrLatin1) {
  char out[64];
  const char* text = "Wert f\x81r Eintr\x84ge: \x94\x8e\x99\x9a\xe1 \xb0!";
  const size_t length = convert_cp850_text(text, TERMINAL_UTF8, out, sizeof out);
  EXPECT_EQ(length, std::strlen(out));
  EXPECT_STREQ(out, "Wert f\xc3\xbcr Eintr\xc3\xa4ge: \xc3\xb6\xc3\x84\xc3\x96\xc3\x9c\xc3\x9f ?!");
  convert_cp850_text(text, TERMINAL_LATIN1, out, sizeof out);
  EXPECT_STREQ(out, "Wert f\xfcr Eintr\xe4ge: \xf6\xc4\xd6\xdc\xdf ?!");
  // a short buffer ends before a letter that does not fit whole
  EXPECT_EQ(convert_cp850_text("ab\x81", TERMINAL_UTF8, out, 4), 2u);
  EXPECT_STREQ(out, "ab");
}

}  // namespace
