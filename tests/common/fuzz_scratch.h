// File helpers for the libFuzzer targets, which hand their inputs to code
// that reads files by path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

// A directory for one fuzzing run, in memory where the machine offers it.
inline std::string FuzzScratchDirectory(const std::string& prefix) {
  std::string shm = "/dev/shm/" + prefix + "_XXXXXX";
  if (const char* made = ::mkdtemp(shm.data()))
    return made;
  std::string pattern = "/tmp/" + prefix + "_XXXXXX";
  const char* made = ::mkdtemp(pattern.data());
  if (made == nullptr)
    std::abort();
  return made;
}

inline void FuzzWriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
    std::abort();
}
