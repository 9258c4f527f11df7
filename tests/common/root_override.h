// Sets or unsets the installation-root override for one test and restores the
// earlier setting afterwards.
#pragma once

#include "support/platform.h"

#include <cstdlib>
#include <optional>
#include <string>

class RootOverride {
public:
  explicit RootOverride(const char* value) {
    if (const char* old = std::getenv(Platform::kRootOverrideVariable))
      saved_ = old;
    if (value != nullptr)
      setenv(Platform::kRootOverrideVariable, value, 1);
    else
      unsetenv(Platform::kRootOverrideVariable);
  }
  ~RootOverride() {
    if (saved_)
      setenv(Platform::kRootOverrideVariable, saved_->c_str(), 1);
    else
      unsetenv(Platform::kRootOverrideVariable);
  }
  RootOverride(const RootOverride&) = delete;
  RootOverride& operator=(const RootOverride&) = delete;

private:
  std::optional<std::string> saved_;
};
