// Keeps exceptions inside the library: every exported operation runs its body
// through ExportGuarded, so a throw becomes an Internal Error message and the
// operation returns its safe default instead of unwinding into the host.
#pragma once

#include "support/message_queue.h"

#include <exception>
#include <string>

namespace ExportGuard {

inline void ReportException(const char* operation, const char* what) noexcept {
  try {
    QueueMessage(MessageLevel::InternalError, std::string("Exception in ") + operation + ": " + what);
  } catch (...) {
    // Out of memory while reporting: nothing more can be done safely.
  }
}

} // namespace ExportGuard

// Runs body(); true when it completed, false when it threw (reported as level 5).
template <typename Body>
bool ExportGuarded(const char* operation, Body&& body) noexcept {
  try {
    body();
    return true;
  } catch (const std::exception& error) {
    ExportGuard::ReportException(operation, error.what());
  } catch (const char* text) {
    ExportGuard::ReportException(operation, text != nullptr ? text : "");
  } catch (const std::string& text) {
    ExportGuard::ReportException(operation, text.c_str());
  } catch (...) {
    ExportGuard::ReportException(operation, "unknown exception");
  }
  return false;
}
