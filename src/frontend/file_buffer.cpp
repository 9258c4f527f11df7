#include "frontend/file_buffer.h"

#include "support/regular_file.h"

namespace Parser {

FileBuffer::FileBuffer(const std::string& path) : block_(std::make_unique<char[]>(kBlockSize)) {
  file_ = OpenRegularFile(path, FileAccess::Read);
  opened_ = file_ != nullptr;
}

FileBuffer::~FileBuffer() {
  if (file_ != nullptr)
    std::fclose(file_);
}

void FileBuffer::Refill() {
  if (atEnd_)
    return;
  position_ = 0;
  // A buffer whose file never opened reads as empty rather than touching a null stream.
  const size_t got = file_ != nullptr ? std::fread(block_.get(), 1, kBlockSize, file_) : 0;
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
