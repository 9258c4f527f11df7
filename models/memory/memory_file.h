// Initialisation files of our memory models, read as Intel HEX with the
// simulator's own strict record parser: a record's address is a word address
// (plus the last extended segment or linear address), its bytes hold whole
// words, most significant byte first. Problems are printed, never fatal.
#pragma once

#include "support/nuvo_uinteger.h"

#include <cstdint>
#include <functional>
#include <string>

namespace MemoryModel {

// Files above this size are not read.
inline constexpr int64_t kMaxMemoryFileBytes = int64_t(64) << 20;

// Calls store(word address, word) for each word of the file; words at or above
// numWords skip their whole record with a message, as does a malformed line.
// Only regular files are read. library names the model in the messages.
void LoadMemoryFile(const std::string& path, int wordWidth, int64_t numWords, const char* library,
                    const std::function<void(int64_t, const NUVO_UINTEGER&)>& store);

} // namespace MemoryModel
