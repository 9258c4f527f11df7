#include "host/console_tap.h"

#include "host/text_fields.h"

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace {

// Prefixes of the lines that mean the library reported a failure.
const char* const kErrorMarks[] = {
    "Trellion Error: ",
    "Trellion Fatal Error: ",
    "A Trellion Internal Error has occurred.",
};

// Where a message of the library's console report, or its line about a library
// that did not load, starts.
const char* const kMessageStarts[] = {
    "Trellion Warning: ",
    "Trellion Error: ",
    "Trellion Fatal Error: ",
    " Trellion Info: ",
    " A Trellion Internal Error has occurred.",
    "Couldn't load library '",
};

// Ends every message with exactly one line end: the library prints some (the
// Internal Error text, an Info) without one, and the next would run on.
std::string EndMessagesWithLineEnds(const std::string& text) {
  std::string result;
  size_t start = 0;
  while (start < text.size()) {
    size_t next = text.size();
    for (const char* mark : kMessageStarts)
      next = std::min(next, text.find(mark, start + 1));
    result += WithOneLineEnd(text.substr(start, next - start));
    start = next;
  }
  return result;
}

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written <= 0)
      return;
    data += written;
    size -= static_cast<size_t>(written);
  }
}

} // namespace

ConsoleTap::~ConsoleTap() {
  Drain();
  if (output_)
    std::fclose(output_);
  if (scratchFd_ >= 0)
    close(scratchFd_);
}

bool ConsoleTap::Start(std::string* error) {
  std::fflush(stdout);
  char scratchName[] = "/tmp/tamsil-console-XXXXXX";
  scratchFd_ = mkstemp(scratchName);
  if (scratchFd_ < 0) {
    *error = "cannot create a scratch file for the library's console";
    return false;
  }
  unlink(scratchName);
  const int csvFd = dup(STDOUT_FILENO);
  if (csvFd < 0 || dup2(scratchFd_, STDOUT_FILENO) < 0) {
    *error = "cannot redirect standard output";
    return false;
  }
  output_ = fdopen(csvFd, "w");
  if (!output_) {
    *error = "cannot open the output stream";
    return false;
  }
  return true;
}

void ConsoleTap::Drain() {
  if (scratchFd_ < 0)
    return;
  std::fflush(stdout);
  // Standard output shares the scratch file's offset; reading from the start and
  // truncating keeps the file small and the offset at 0 for the next text.
  std::string text;
  char buffer[4096];
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(scratchFd_, buffer, sizeof buffer, offset);
    if (got <= 0)
      break;
    text.append(buffer, static_cast<size_t>(got));
    offset += got;
  }
  if (ftruncate(scratchFd_, 0) != 0 || lseek(scratchFd_, 0, SEEK_SET) < 0)
    return;
  const std::string printed = EndMessagesWithLineEnds(text);
  WriteAll(STDERR_FILENO, printed.data(), printed.size());
  Scan(text);
}

void ConsoleTap::Scan(const std::string& text) {
  for (const char* mark : kErrorMarks) {
    if (text.find(mark) != std::string::npos)
      sawError_ = true;
  }
}
