// Keeps exceptions from crossing the library's exported boundary: whatever an
// operation throws becomes an Internal Error message and the operation's safe
// default.
#pragma once

#include "support/message_queue.h"

namespace ExportGuard {

inline constexpr const char* kCaughtText = "Unexpected exception caught at the gateway boundary";

template <typename Result, typename Body>
Result Run(Result fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    try {
      QueueMessage(MessageLevel::InternalError, kCaughtText);
    } catch (...) {
      // Nothing can be reported when even the queue fails; the default still holds.
    }
    return fallback;
  }
}

template <typename Body>
void RunVoid(Body&& body) noexcept {
  Run(0, [&body] {
    body();
    return 0;
  });
}

} // namespace ExportGuard
