// Opening the files we read and write (model, log and mapping files, copies):
// only regular files count, anything else (a directory, a device, a FIFO) is
// treated as missing, and opening never blocks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

enum class FileAccess { Read, CreateOrTruncate, CreateOrAppend };

// The open file, or null. *size (when given) receives the file's size.
std::FILE* OpenRegularFile(const std::string& path, FileAccess access, int64_t* size = nullptr);

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open file that closes itself; release() it to check the close.
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;
