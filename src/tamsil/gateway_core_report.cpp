// The console report: the one place where queued messages are printed.
#include "tamsil/gateway_core.h"

#include "support/console.h"
#include "support/console_message.h"
#include "support/message_queue.h"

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
  const std::string line = ConsoleMessageText(level, topLevelName_, text);
  if (line.empty())
    return;
  ConsoleWrite(line);
  if (level == MessageLevel::Info)
    return;
  ++printedCount_;
  if (level == MessageLevel::Error || level == MessageLevel::FatalError)
    errorFlag_ = true;
}
