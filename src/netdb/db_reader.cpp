#include "netdb/db_reader.h"

#include "netdb/db_format.h"
#include "support/regular_file.h"

#include <cstdint>

namespace NDB {

namespace {

constexpr size_t kInitialBufferCapacity = 128;
constexpr size_t kBufferSlack = 32;

} // namespace

DbReader::DbReader(const std::string& path) : buffer_(kInitialBufferCapacity) {
  file_ = OpenRegularFile(path, FileAccess::Read, &remaining_);
}

DbReader::~DbReader() {
  if (file_ != nullptr)
    std::fclose(file_);
}

bool DbReader::ReadBytes(void* out, size_t count) {
  if (file_ == nullptr || failed_)
    return false;
  if (static_cast<int64_t>(count) > remaining_) {
    failed_ = true;
    return false;
  }
  lastRead_ = std::fread(out, 1, count, file_);
  if (lastRead_ != count) {
    failed_ = true;
    return false;
  }
  remaining_ -= static_cast<int64_t>(count);
  return true;
}

int DbReader::ReadInt() {
  unsigned char bytes[4];
  if (!ReadBytes(bytes, sizeof bytes))
    return 0;
  return static_cast<int>(DbFormat::GetWord(bytes));
}

std::string DbReader::ReadString() {
  const int length = ReadInt();
  if (failed_ || file_ == nullptr)
    return "";
  // Computed wide: near the int limit the 32-bit form would wrap to a block
  // shorter than the length.
  const int64_t blockSize = (int64_t{length} + 4) & ~int64_t{3};
  if (length < 0 || blockSize > remaining_) {
    failed_ = true;
    return "";
  }
  if (static_cast<size_t>(blockSize) >= buffer_.size())
    buffer_.resize(static_cast<size_t>(blockSize) + kBufferSlack);
  if (!ReadBytes(buffer_.data(), static_cast<size_t>(blockSize)))
    return "";
  DbFormat::ScrambleBlock(reinterpret_cast<unsigned char*>(buffer_.data()), static_cast<size_t>(blockSize));
  buffer_[static_cast<size_t>(length)] = '\0';
  return std::string(buffer_.data());
}

} // namespace NDB
