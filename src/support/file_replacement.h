// Writes a file so that it is never seen half-written: the data goes to a
// temporary file in the target's directory, which replaces the target only after
// every write, the flush, the sync and the close succeeded. On any failure the
// temporary is removed and the target stays as it was. A target that is a
// symbolic link keeps its link: the file it points at is replaced.
#pragma once

#include <cstdio>
#include <string>

class FileReplacement {
public:
  // Opens the temporary; File() is null when that failed (see Reason()). An
  // existing target that is not a regular file is refused.
  explicit FileReplacement(const std::string& path);
  // Discards the temporary unless Commit succeeded.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  std::FILE* File() const { return file_; }

  // Records errno as the reason of a failed write (the first reason counts).
  void NoteFailure();
  // Completes the file and moves it over the target; false (with a reason) on
  // any failure, the temporary then removed.
  bool Commit();
  // Removes the temporary; the target is untouched.
  void Discard();

  // The system's reason for the first failure, "" while there is none.
  const std::string& Reason() const { return reason_; }

private:
  void Fail(const std::string& reason);

  std::string target_; // the file to replace, links followed
  std::string temporary_;
  std::FILE* file_ = nullptr;
  std::string reason_;
};
