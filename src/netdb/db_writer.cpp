#include "netdb/db_writer.h"

#include "netdb/db_format.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace NDB {

DbWriter::DbWriter(const std::string& path) : file_(path), open_(file_.File() != nullptr) {
  if (open_)
    buffer_ = std::make_unique<unsigned char[]>(kBufferBytes);
}

void DbWriter::Fail() {
  file_.NoteFailure();
  failed_ = true;
}

void DbWriter::Flush() {
  if (!open_ || failed_ || used_ == 0)
    return;
  const size_t written = std::fwrite(buffer_.get(), 1, used_, file_.File());
  if (written != used_)
    Fail();
  used_ = 0;
}

unsigned char* DbWriter::Reserve(size_t count) {
  if (!open_ || failed_)
    return nullptr;
  if (count > kBufferBytes - used_) {
    Flush();
    if (failed_)
      return nullptr;
  }
  if (count > kBufferBytes) {
    // Only a name of a megabyte or more: it gets a buffer of its own.
    return nullptr;
  }
  unsigned char* at = buffer_.get() + used_;
  used_ += count;
  return at;
}

void DbWriter::WriteInt(int value) {
  if (unsigned char* at = Reserve(4))
    DbFormat::PutWord(at, static_cast<uint32_t>(value));
}

void DbWriter::WriteString(std::string_view text) {
  if (!open_ || failed_)
    return;
  // The block holds the characters and at least one zero byte, padded to a
  // multiple of four.
  if (text.size() > static_cast<size_t>(INT_MAX - 4)) {
    errno = EOVERFLOW;
    Fail();
    return;
  }
  const int length = static_cast<int>(text.size());
  const size_t blockSize = static_cast<size_t>((length + 4) & 0x7FFFFFFC);
  std::unique_ptr<unsigned char[]> own;
  unsigned char* block = Reserve(4 + blockSize);
  if (block == nullptr) {
    if (failed_)
      return;
    own = std::make_unique<unsigned char[]>(4 + blockSize);
    block = own.get();
  }
  DbFormat::PutWord(block, static_cast<uint32_t>(length));
  if (!text.empty()) // an empty view may hold no pointer at all
    std::memcpy(block + 4, text.data(), text.size());
  std::memset(block + 4 + text.size(), 0, blockSize - text.size());
  DbFormat::ScrambleBlock(block + 4, blockSize);
  if (own != nullptr && std::fwrite(own.get(), 1, 4 + blockSize, file_.File()) != 4 + blockSize)
    Fail();
}

bool DbWriter::Close() {
  if (!open_)
    return true;
  Flush();
  open_ = false;
  if (failed_) {
    file_.Discard();
    return true;
  }
  failed_ = !file_.Commit();
  return failed_;
}

} // namespace NDB
