// The one process-wide queue through which every subsystem reports problems.
// Posting only collects; the gateway takes messages out and prints them.
#pragma once

#include <string>

// Severity levels, carried as plain ints: the queue stores any int it is given.
namespace MessageLevel {
inline constexpr int Info = 0;
inline constexpr int Trace = 1;
inline constexpr int Warning = 2;
inline constexpr int Error = 3;
inline constexpr int FatalError = 4;
inline constexpr int InternalError = 5;
} // namespace MessageLevel

struct QueuedMessage {
  int level;
  std::string text;
};

// Appends a copy of the text at the end of the queue.
void QueueMessage(int level, const std::string& text);

// True when a queued message has level >= minLevel.
bool HasQueuedMessage(int minLevel);

// Takes out the oldest message with level >= minLevel, leaving older lower-level
// messages in place. False (out-arguments untouched) when there is none.
bool PopQueuedMessage(int* level, std::string* text, int minLevel);

// Removes every queued message.
void ClearQueuedMessages();
