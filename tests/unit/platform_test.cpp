// The platform layer: the Windows input test's decisions with stand-in
// system calls, and the input test and reads of this system on real pipes.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/console_input.h"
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

}  // namespace
