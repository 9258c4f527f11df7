// The message queue as a list of (level, text) pairs, oldest first, so a test
// can compare everything that was posted in one expectation.
#pragma once

#include "support/message_queue.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

using Messages = std::vector<std::pair<int, std::string>>;

inline Messages TakeMessages() {
  Messages messages;
  int level = 0;
  std::string text;
  while (PopQueuedMessage(&level, &text, INT_MIN))
    messages.emplace_back(level, text);
  return messages;
}

// TakeMessages without the Trace messages (level 1), which are never printed.
inline Messages TakeReportedMessages() {
  Messages reported;
  for (auto& message : TakeMessages()) {
    if (message.first != 1)
      reported.push_back(std::move(message));
  }
  return reported;
}
