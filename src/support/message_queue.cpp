#include "support/message_queue.h"

#include <list>

namespace {

// Removal can take a message from the middle, so a list keeps the rest in order.
std::list<QueuedMessage>& Queue() {
  static std::list<QueuedMessage> queue;
  return queue;
}

} // namespace

void QueueMessage(int level, const std::string& text) { Queue().push_back({level, text}); }

bool HasQueuedMessage(int minLevel) {
  for (const QueuedMessage& message : Queue()) {
    if (message.level >= minLevel)
      return true;
  }
  return false;
}

bool PopQueuedMessage(int* level, std::string* text, int minLevel) {
  std::list<QueuedMessage>& queue = Queue();
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (it->level < minLevel)
      continue;
    *level = it->level;
    *text = std::move(it->text);
    queue.erase(it);
    return true;
  }
  return false;
}

void ClearQueuedMessages() { Queue().clear(); }
