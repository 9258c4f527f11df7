#include "netdb/db_writer.h"

#include "netdb/db_format.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace NDB {

DbWriter::DbWriter(const std::string& path) : file_(path), open_(file_.File() != nullptr) {}

void DbWriter::WriteBytes(const unsigned char* bytes, size_t count) {
  if (!open_ || failed_)
    return;
  lastWritten_ = std::fwrite(bytes, 1, count, file_.File());
  if (lastWritten_ != count) {
    file_.NoteFailure();
    failed_ = true;
  }
}

void DbWriter::WriteInt(int value) {
  unsigned char bytes[4];
  DbFormat::PutWord(bytes, static_cast<uint32_t>(value));
  WriteBytes(bytes, sizeof bytes);
}

void DbWriter::WriteString(const std::string& text) {
  if (!open_)
    return;
  // The block holds the characters and at least one zero byte, padded to a
  // multiple of four.
  if (text.size() > static_cast<size_t>(INT_MAX - 4)) {
    errno = EOVERFLOW;
    file_.NoteFailure();
    failed_ = true;
    return;
  }
  const int length = static_cast<int>(text.size());
  const size_t blockSize = static_cast<size_t>((length + 4) & 0x7FFFFFFC);
  std::vector<unsigned char> block(4 + blockSize, 0);
  DbFormat::PutWord(block.data(), static_cast<uint32_t>(length));
  for (size_t i = 0; i < text.size(); ++i)
    block[4 + i] = static_cast<unsigned char>(text[i]);
  DbFormat::ScrambleBlock(block.data() + 4, blockSize);
  WriteBytes(block.data(), block.size());
}

bool DbWriter::Close() {
  if (!open_)
    return true;
  open_ = false;
  if (failed_) {
    file_.Discard();
    return true;
  }
  failed_ = !file_.Commit();
  return failed_;
}

} // namespace NDB
