// The console text of a queued message: its level's prefix, the design's
// top-level name and the text. Shared by the gateway's report and by hosts that
// run library code themselves, so that both print a message alike.
#pragma once

#include <string>

// The text printed for a message; empty for a level that prints nothing (Trace
// and unknown levels). An Internal Error prints a fixed text instead of its own.
std::string ConsoleMessageText(int level, const std::string& topLevelName, const std::string& text);
