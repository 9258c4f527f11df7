// Console output of the library. Everything the system prints goes through here,
// so a host or a test can redirect it.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

// Receives each printed text, already formatted.
using ConsoleSink = std::function<void(const std::string&)>;

// printf-style output. Never pass outside text as the format: use ConsoleWrite.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text a printf-style format gives; empty when the format cannot be applied.
std::string FormatString(const char* format, va_list args);

// Prints a text as it stands ('%' included).
void ConsoleWrite(const std::string& text);

// Replaces the sink; an empty sink restores the default (stdout, flushed per call).
// Returns the previous sink.
ConsoleSink SetConsoleSink(ConsoleSink sink);

// Captures console output for the lifetime of the object (tests, hosts).
class ConsoleCapture {
public:
  ConsoleCapture();
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  const std::string& Text() const { return text_; }
  std::string Take();

private:
  std::string text_;
  ConsoleSink previous_;
};
