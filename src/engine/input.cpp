#include "engine/input.h"

#include <cstring>

#include "platform/platform.h"

char pending_input[INPUT_SIZE];

// A line longer than pending_input was cut: its rest, up to the line feed,
// is dropped as it arrives.
static bool dropping_line_rest;
static int input_descriptor = 0;  // standard input

void set_input_descriptor(int descriptor) {
  input_descriptor = descriptor;
  pending_input[0] = '\0';
  dropping_line_rest = false;
}

// Removes the first count characters from pending_input.
static void take_from_pending(size_t count) {
  std::memmove(pending_input, pending_input + count, std::strlen(pending_input + count) + 1);
}

// Drops the rest of a cut line once its line feed has arrived.
static void drop_line_rest() {
  if (!dropping_line_rest) return;
  const char* line_feed = std::strchr(pending_input, '\n');
  if (line_feed == nullptr) {
    pending_input[0] = '\0';
    return;
  }
  take_from_pending(static_cast<size_t>(line_feed - pending_input) + 1);
  dropping_line_rest = false;
}

int input_waiting() {
  drop_line_rest();
  // a whole line already read counts as waiting as much as unread bytes do
  if (std::strchr(pending_input, '\n') != nullptr) return 1;
  return input_ready(input_descriptor);
}

int fill_input() {
  const size_t used = std::strlen(pending_input);
  size_t room = INPUT_SIZE - 1 - used;
  if (room > READ_CHUNK) room = READ_CHUNK;
  if (room == 0) return 0;
  char chunk[READ_CHUNK];
  const long count = read_input(input_descriptor, chunk, room);
  if (count <= 0) return 0;
  // a NUL byte would end the text early: it is dropped
  size_t end = used;
  for (long i = 0; i < count; ++i)
    if (chunk[i] != '\0') pending_input[end++] = chunk[i];
  pending_input[end] = '\0';
  return 1;
}

int read_line(char* line, int size) {
  char* line_feed;
  for (;;) {
    drop_line_rest();
    line_feed = std::strchr(pending_input, '\n');
    if (dropping_line_rest) {
      // still inside a cut line: wait for its end
    } else if (line_feed != nullptr) {
      break;
    } else if (std::strlen(pending_input) == INPUT_SIZE - 1) {
      // a line longer than the buffer: take what is there, drop the rest
      line_feed = pending_input + (INPUT_SIZE - 1);
      dropping_line_rest = true;
      break;
    }
    if (!fill_input()) {
      line[0] = '\0';
      return -1;
    }
  }
  const size_t length = static_cast<size_t>(line_feed - pending_input);
  char* carriage_return = static_cast<char*>(std::memchr(pending_input, '\r', length));
  if (carriage_return != nullptr) *carriage_return = ' ';
  const size_t copied = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
  std::memcpy(line, pending_input, copied);
  line[copied] = '\0';
  take_from_pending(*line_feed == '\n' ? length + 1 : length);
  return 1;
}

bool put_line_first(const char* text) {
  const size_t used = std::strlen(pending_input), length = std::strlen(text);
  if (used + length + 1 > INPUT_SIZE - 1) return false;
  std::memmove(pending_input + length + 1, pending_input, used + 1);
  std::memcpy(pending_input, text, length);
  pending_input[length] = '\n';
  return true;
}

bool whole_line_waiting() {
  for (;;) {
    if (!input_waiting()) return false;  // first drops the rest of a cut line, as far as it has come
    if (std::strchr(pending_input, '\n') != nullptr || std::strlen(pending_input) == INPUT_SIZE - 1) return true;
    if (!fill_input()) return true;  // the end of input: read_line meets it
  }
}

// Drops the rest of a cut line now, waiting for its line feed as read_line
// waits for a line's end: a line handed back must not be taken for that rest.
void finish_cut_line() {
  for (;;) {
    drop_line_rest();
    if (!dropping_line_rest) return;
    if (!fill_input()) {
      dropping_line_rest = false;  // the input ended inside the cut line
      return;
    }
  }
}

void reset_input() { pending_input[0] = '\0'; }
