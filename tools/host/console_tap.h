// The library prints its console messages on standard output, where the host
// writes its CSV table. The tap moves the process's standard output into a
// scratch file, passes every printed text on to standard error and notes whether
// an Error, a Fatal Error or an Internal Error was printed. The host keeps its own
// stream on the original standard output.
#pragma once

#include <cstdio>
#include <string>

class ConsoleTap {
public:
  ConsoleTap() = default;
  ~ConsoleTap();
  ConsoleTap(const ConsoleTap&) = delete;
  ConsoleTap& operator=(const ConsoleTap&) = delete;

  // Redirects standard output; false (with a reason) when the descriptors could
  // not be set up.
  bool Start(std::string* error);
  // The host's own stream on the original standard output.
  std::FILE* Output() const { return output_; }
  // Passes what the library printed since the last call on to standard error.
  void Drain();
  // True once an Error, Fatal Error or Internal Error line was seen.
  bool SawError() const { return sawError_; }

private:
  void Scan(const std::string& text);

  std::FILE* output_ = nullptr;
  int scratchFd_ = -1;
  bool sawError_ = false;
};
