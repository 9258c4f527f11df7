#include "frontend/file_buffer.h"

#include "support/regular_file.h"

#include <cstring>

namespace Parser {

FileBuffer::FileBuffer(const std::string& path) {
  std::memset(block_, 0, sizeof block_);
  file_ = OpenRegularFile(path, FileAccess::Read);
  opened_ = file_ != nullptr;
}

FileBuffer::~FileBuffer() {
  if (file_ != nullptr)
    std::fclose(file_);
}

char FileBuffer::Peek() {
  if (position_ == kBlockSize)
    Refill();
  return block_[position_];
}

void FileBuffer::Advance() {
  if (position_ == kBlockSize)
    Refill();
  if (block_[position_] != kEndMarker)
    ++position_;
}

void FileBuffer::Refill() {
  if (atEnd_)
    return;
  position_ = 0;
  // A buffer whose file never opened reads as empty rather than touching a null stream.
  const size_t got = file_ != nullptr ? std::fread(block_, 1, kBlockSize, file_) : 0;
  if (got == static_cast<size_t>(kBlockSize))
    return;
  atEnd_ = true;
  block_[got] = kEndMarker;
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

} // namespace Parser
