#include "support/file_replacement.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Enough for any sane chain of links; the system's own limit is similar.
constexpr int kMaxLinkHops = 40;
constexpr int kNameAttempts = 100;

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with every symbolic link at its end followed, including a dangling
// last link (whose target the save then creates). False with errno set on a
// loop of links or an unreadable link.
bool FollowLinks(std::string* path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info;
    if (::lstat(path->c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
      return true;
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = ::readlink(path->c_str(), &target[0], target.size());
    if (length < 0)
      return false;
    target.resize(static_cast<size_t>(length));
    *path = !target.empty() && target[0] == '/' ? target : DirectoryOf(*path) + "/" + target;
  }
  errno = ELOOP;
  return false;
}

// A temporary name beside the target that no other writer (another thread, or
// another process compiling the same netlist) uses.
std::string TemporaryName(const std::string& target, int attempt) {
  static std::atomic<unsigned> counter{0};
  return DirectoryOf(target) + "/." + BaseNameOf(target) + ".tmp" + std::to_string(::getpid()) + "-" +
         std::to_string(counter.fetch_add(1)) + "-" + std::to_string(attempt);
}

} // namespace

FileReplacement::FileReplacement(const std::string& path) : target_(path) {
  if (!FollowLinks(&target_)) {
    Fail(std::strerror(errno));
    return;
  }
  struct stat existing;
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    Fail("not a regular file");
    return;
  }
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
    temporary_ = TemporaryName(target_, attempt);
    fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST)
      break;
  }
  if (fd < 0) {
    Fail(std::strerror(errno));
    temporary_.clear();
    return;
  }
  // The replacement keeps the permissions of the file it replaces.
  if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) {
    Fail(std::strerror(errno));
    ::close(fd);
    Discard();
    return;
  }
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    Fail(std::strerror(errno));
    ::close(fd);
    Discard();
  }
}

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Fail(const std::string& reason) {
  if (reason_.empty())
    reason_ = reason;
}

void FileReplacement::NoteFailure() { Fail(std::strerror(errno)); }

bool FileReplacement::Commit() {
  if (file_ == nullptr) {
    Fail("not open");
    return false;
  }
  std::FILE* file = file_;
  file_ = nullptr;
  const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
  if (!flushed)
    NoteFailure();
  // Synced before the rename, so a crash cannot leave the new name on data
  // that never reached the disk.
  const bool synced = flushed && ::fsync(::fileno(file)) == 0;
  if (flushed && !synced)
    NoteFailure();
  const bool closed = std::fclose(file) == 0;
  if (!closed)
    NoteFailure();
  if (!reason_.empty() || !flushed || !synced || !closed) {
    Discard();
    return false;
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    NoteFailure();
    Discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void FileReplacement::Discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}
