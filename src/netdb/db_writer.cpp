#include "netdb/db_writer.h"

#include "netdb/db_format.h"
#include "support/regular_file.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace NDB {

DbWriter::DbWriter(const std::string& path) : file_(OpenRegularFile(path, FileAccess::CreateOrTruncate)) {}

DbWriter::~DbWriter() { Close(); }

void DbWriter::WriteBytes(const unsigned char* bytes, size_t count) {
  if (file_ == nullptr || failed_)
    return;
  lastWritten_ = std::fwrite(bytes, 1, count, file_);
  if (lastWritten_ != count)
    failed_ = true;
}

void DbWriter::WriteInt(int value) {
  unsigned char bytes[4];
  DbFormat::PutWord(bytes, static_cast<uint32_t>(value));
  WriteBytes(bytes, sizeof bytes);
}

void DbWriter::WriteString(const std::string& text) {
  if (file_ == nullptr)
    return;
  // The block holds the characters and at least one zero byte, padded to a
  // multiple of four.
  if (text.size() > static_cast<size_t>(INT_MAX - 4)) {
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
  if (file_ == nullptr)
    return true;
  const bool closeFailed = std::fclose(file_) != 0;
  file_ = nullptr;
  failed_ = failed_ || closeFailed;
  return failed_;
}

} // namespace NDB
