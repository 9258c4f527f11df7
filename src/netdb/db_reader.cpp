#include "netdb/db_reader.h"

#include "netdb/db_format.h"
#include "support/regular_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace NDB {

namespace {

// Large enough that a model file is decoded in few reads, small enough that a
// buffer of its size is never a memory cost.
constexpr size_t kChunkBytes = size_t{1} << 20;

} // namespace

DbReader::DbReader(const std::string& path) { file_ = OpenRegularFile(path, FileAccess::Read, &remaining_); }

DbReader::~DbReader() {
  if (file_ != nullptr)
    std::fclose(file_);
}

int DbReader::Word(size_t at) const { return static_cast<int>(DbFormat::GetWord(buffer_.data() + at)); }

bool DbReader::Take(size_t count, size_t* at) {
  if (file_ == nullptr || failed_)
    return false;
  if (static_cast<int64_t>(count) > remaining_) {
    failed_ = true;
    return false;
  }
  if (end_ - pos_ < count) {
    // The unread bytes move to the front; the buffer grows only for a block
    // larger than a chunk, and never beyond what the file still holds.
    const size_t kept = end_ - pos_;
    if (kept > 0)
      std::memmove(buffer_.data(), buffer_.data() + pos_, kept);
    pos_ = 0;
    end_ = kept;
    const size_t wanted = std::max(count, std::min(kChunkBytes, static_cast<size_t>(remaining_)));
    if (buffer_.size() < wanted)
      buffer_.resize(wanted);
    const size_t room = std::min(buffer_.size(), static_cast<size_t>(remaining_)) - end_;
    end_ += std::fread(buffer_.data() + end_, 1, room, file_);
    if (end_ < count) {
      failed_ = true;
      return false;
    }
  }
  *at = pos_;
  pos_ += count;
  remaining_ -= static_cast<int64_t>(count);
  return true;
}

int DbReader::ReadIntSlow() {
  size_t at = 0;
  if (!Take(4, &at))
    return 0;
  return Word(at);
}

std::string_view DbReader::ReadStringView() {
  const int length = ReadInt();
  if (failed_ || file_ == nullptr)
    return {};
  // Computed wide: near the int limit the 32-bit form would wrap to a block
  // shorter than the length.
  const int64_t blockSize = (int64_t{length} + 4) & ~int64_t{3};
  if (length < 0 || blockSize > remaining_) {
    failed_ = true;
    return {};
  }
  size_t at = 0;
  if (!Take(static_cast<size_t>(blockSize), &at))
    return {};
  unsigned char* block = buffer_.data() + at;
  DbFormat::ScrambleBlock(block, static_cast<size_t>(blockSize));
  const char* text = reinterpret_cast<const char*>(block);
  const void* zero = std::memchr(text, '\0', static_cast<size_t>(length));
  return std::string_view(text, zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - text)
                                                : static_cast<size_t>(length));
}

} // namespace NDB
