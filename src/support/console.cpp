/*
 * Routes all console text through one replaceable sink kept in a function-local static.
 * ConsolePrintf formats with FormatString and passes the text to ConsoleWrite, which calls the
 * sink if one is set and otherwise writes and flushes stdout. ConsoleCapture installs an appending
 * sink and restores the previous one when destroyed.
 */
#include "support/console.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

void WriteToStdout(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

ConsoleSink& Sink() {
  static ConsoleSink sink;
  return sink;
}

} // namespace

void ConsoleWrite(const std::string& text) {
  const ConsoleSink& sink = Sink();
  if (sink) {
    sink(text);
    return;
  }
  WriteToStdout(text);
}

std::string FormatString(const char* format, va_list args) {
  va_list copy;
  // Measuring consumes the list, so it runs on a copy and args stays usable for the real write.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0)
    return std::string();
  std::vector<char> buffer(static_cast<size_t>(length) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), static_cast<size_t>(length));
}

void ConsolePrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = FormatString(format, args);
  va_end(args);
  ConsoleWrite(text);
}

ConsoleSink SetConsoleSink(ConsoleSink sink) {
  ConsoleSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

ConsoleCapture::ConsoleCapture() : previous_(SetConsoleSink([this](const std::string& text) { text_ += text; })) {}

ConsoleCapture::~ConsoleCapture() { SetConsoleSink(std::move(previous_)); }

std::string ConsoleCapture::Take() {
  std::string taken;
  // Swapping leaves the capture empty for the next output.
  taken.swap(text_);
  return taken;
}
