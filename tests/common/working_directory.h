// Changes the process's working directory for the lifetime of the object and
// goes back to where it was. Tests that need files opened by a relative name
// use it with a scratch directory, so nothing lands in the build tree.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

class WorkingDirectory {
public:
  explicit WorkingDirectory(const std::string& path) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
  std::filesystem::path saved_;
};
