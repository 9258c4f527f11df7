#include "support/console_message.h"

#include "support/message_queue.h"

namespace {

const char* const kProduct = "Trellion";

// The prefix of a counted one-line message, or null for a level that has none.
const char* LinePrefix(int level) {
  switch (level) {
  case MessageLevel::Warning: return " Warning: ";
  case MessageLevel::Error: return " Error: ";
  case MessageLevel::FatalError: return " Fatal Error: ";
  default: return nullptr;
  }
}

} // namespace

std::string ConsoleMessageText(int level, const std::string& topLevelName, const std::string& text) {
  if (level == MessageLevel::Info)
    return std::string(" ") + kProduct + " Info: " + topLevelName + "\n    " + text;
  if (level == MessageLevel::InternalError) {
    // The message's own text is deliberately not shown.
    return std::string(" A ") + kProduct +
           " Internal Error has occurred. Please contact Hembrik technical support for assistance.";
  }
  const char* prefix = LinePrefix(level);
  if (prefix == nullptr)
    return std::string();
  return kProduct + std::string(prefix) + topLevelName + ": " + text + "\n";
}
