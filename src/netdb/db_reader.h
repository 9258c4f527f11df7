// Reads the primitives of the model file. The reader knows how many bytes are
// left, so no length read from the file can make it allocate or read beyond
// the file; once a read fails it stays failed and yields 0 and "".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace NDB {

// Running name index of the reader: index -> text.
using NameList = std::vector<std::string>;

class DbReader {
public:
  // Opens an existing regular file; anything else leaves the reader not open.
  explicit DbReader(const std::string& path);
  ~DbReader();
  DbReader(const DbReader&) = delete;
  DbReader& operator=(const DbReader&) = delete;

  bool IsOpen() const { return file_ != nullptr; }

  // 0 when not open or when the four bytes are not there.
  int ReadInt();
  bool ReadBool() { return ReadInt() != 0; }
  // "" when not open, or when the length is negative or runs past the end.
  // Characters after an embedded zero byte are dropped.
  std::string ReadString();

  // True once a read ran out of data or the caller rejected what it read.
  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }

  // Bytes not yet read (0 once failed).
  int64_t Remaining() const { return failed_ ? 0 : remaining_; }

private:
  bool ReadBytes(void* out, size_t count);

  std::FILE* file_ = nullptr;
  size_t lastRead_ = 0;
  std::vector<char> buffer_;
  int64_t remaining_ = 0;
  bool failed_ = false;
};

} // namespace NDB
