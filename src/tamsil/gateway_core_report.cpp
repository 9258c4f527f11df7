// The console report: the one place where queued messages are printed.
#include "tamsil/gateway_core.h"

#include "support/console.h"
#include "support/message_queue.h"

namespace {

const char* const kProduct = "Trellion";

// The prefix of a counted one-line message, or null for a level that has none.
const char* LinePrefix(int level) {
  switch (level) {
  case MessageLevel::Warning:
    return " Warning: ";
  case MessageLevel::Error:
    return " Error: ";
  case MessageLevel::FatalError:
    return " Fatal Error: ";
  default:
    return nullptr;
  }
}

} // namespace

bool GatewayCore::HasMessage(int minLevel) { return HasQueuedMessage(minLevel); }

bool GatewayCore::PopMessage(int* level, std::string* text, int minLevel) {
  return PopQueuedMessage(level, text, minLevel);
}

void GatewayCore::ClearMessages() { ClearQueuedMessages(); }

bool GatewayCore::ReportMessages(int minLevel) {
  while (HasMessage(minLevel)) {
    int level = MessageLevel::Trace;
    std::string text = "(no message?)";
    PopMessage(&level, &text, minLevel);
    PrintMessage(level, text);
  }
  return errorFlag_;
}

// Texts are written as they stand, never used as a format: a '%' prints as itself.
void GatewayCore::PrintMessage(int level, const std::string& text) {
  if (level == MessageLevel::Info) {
    ConsoleWrite(std::string(" ") + kProduct + " Info: " + topLevelName_ + "\n    " + text);
    return;
  }
  if (level == MessageLevel::InternalError) {
    // The message's own text is deliberately not shown.
    ConsoleWrite(std::string(" A ") + kProduct +
                 " Internal Error has occurred. Please contact Hembrik technical support for assistance.");
    ++printedCount_;
    return;
  }
  const char* prefix = LinePrefix(level);
  if (prefix == nullptr)
    return;
  ConsoleWrite(kProduct + std::string(prefix) + topLevelName_ + ": " + text + "\n");
  ++printedCount_;
  if (level == MessageLevel::Error || level == MessageLevel::FatalError)
    errorFlag_ = true;
}
