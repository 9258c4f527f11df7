// A directory for a test's files, removed with everything in it when the test
// ends, so runs leave nothing behind in /tmp.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class ScratchDir {
public:
  ScratchDir() {
    char pattern[] = "/tmp/tamsil_test_XXXXXX";
    if (const char* made = ::mkdtemp(pattern))
      path_ = made;
  }
  ~ScratchDir() {
    if (path_.empty())
      return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Empty when the directory could not be made.
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};
