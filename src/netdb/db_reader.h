// Reads the primitives of the model file. The reader knows how many bytes are
// left, so no length read from the file can make it allocate or read beyond
// the file; once a read fails it stays failed and yields 0 and "".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace NDB {

class DbReader {
public:
  // Opens an existing regular file; anything else leaves the reader not open.
  explicit DbReader(const std::string& path);
  ~DbReader();
  DbReader(const DbReader&) = delete;
  DbReader& operator=(const DbReader&) = delete;

  bool IsOpen() const { return file_ != nullptr; }

  // 0 when not open or when the four bytes are not there.
  int ReadInt() {
    if (end_ - pos_ >= 4 && !failed_ && remaining_ >= 4) {
      const int value = Word(pos_);
      pos_ += 4;
      remaining_ -= 4;
      return value;
    }
    return ReadIntSlow();
  }
  bool ReadBool() { return ReadInt() != 0; }
  // The int that many words past the next one, when the buffer already holds
  // it (nothing is read from the file), else 0. Only a hint for prefetching:
  // it never moves the reader.
  int PeekInt(size_t wordsAhead) const {
    const size_t at = pos_ + 4 * wordsAhead;
    return !failed_ && at < end_ && end_ - at >= 4 && static_cast<int64_t>(at - pos_) + 4 <= remaining_ ? Word(at) : 0;
  }
  // "" when not open, or when the length is negative or runs past the end.
  // Characters after an embedded zero byte are dropped.
  std::string ReadString() { return std::string(ReadStringView()); }
  // The same text, valid until the next read.
  std::string_view ReadStringView();

  // True once a read ran out of data or the caller rejected what it read.
  bool Failed() const { return failed_; }
  void Fail() { failed_ = true; }

  // Bytes not yet read (0 once failed).
  int64_t Remaining() const { return failed_ ? 0 : remaining_; }

private:
  int ReadIntSlow();
  int Word(size_t at) const;
  // Makes the next count bytes of the file contiguous in the buffer and
  // takes them: their offset in the buffer, or false once failed.
  bool Take(size_t count, size_t* at);

  std::FILE* file_ = nullptr;
  // The file is read in large chunks and decoded from memory; buffer_[pos_, end_)
  // holds bytes read from the file but not yet taken.
  std::vector<unsigned char> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  int64_t remaining_ = 0;
  bool failed_ = false;
};

} // namespace NDB
