// Opening model and log files: only regular files count, anything else (a
// directory, a device, a FIFO) is treated as missing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace NDB {

enum class FileAccess { Read, CreateOrTruncate, CreateOrAppend };

// The open file, or null. *size (when given) receives the file's size.
std::FILE* OpenRegularFile(const std::string& path, FileAccess access, int64_t* size = nullptr);

} // namespace NDB
