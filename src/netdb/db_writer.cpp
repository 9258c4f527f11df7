#include "netdb/db_writer.h"

#include "netdb/db_format.h"

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdint>
#include <vector>

namespace NDB {

namespace {

// Creates or truncates a regular file. Non-blocking so that a FIFO in the
// way fails at once instead of waiting for a reader; devices are refused.
std::FILE* CreateRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0)
    return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr)
    ::close(fd);
  return file;
}

} // namespace

DbWriter::DbWriter(const std::string& path) : file_(CreateRegularFile(path)) {}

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
