#include "support/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::FILE* OpenRegularFile(const std::string& path, FileAccess access, int64_t* size) {
  // Non-blocking, so that a FIFO in the way cannot stall us before we see what it is.
  const bool reading = access == FileAccess::Read;
  const bool appending = access == FileAccess::CreateOrAppend;
  const int mode = reading ? O_RDONLY : O_WRONLY | O_CREAT | (appending ? O_APPEND : O_TRUNC);
  const int flags = mode | O_NONBLOCK | O_CLOEXEC;
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0)
    return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, reading ? "rb" : appending ? "ab" : "wb");
  if (file == nullptr) {
    ::close(fd);
    return nullptr;
  }
  if (size != nullptr)
    *size = static_cast<int64_t>(info.st_size);
  return file;
}
