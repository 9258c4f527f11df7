// Writes the primitives of the model file: ints, flags and scrambled strings.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>

namespace NDB {

// Running name index of the writer: text -> the index it was last given. The
// texts belong to the database being saved.
using NameIndexMap = std::unordered_map<std::string_view, int>;

class DbWriter {
public:
  // Creates the file or truncates an existing one; a failed open (or a path
  // that names anything but a regular file) leaves the writer not open.
  explicit DbWriter(const std::string& path);
  ~DbWriter();
  DbWriter(const DbWriter&) = delete;
  DbWriter& operator=(const DbWriter&) = delete;

  bool IsOpen() const { return file_ != nullptr; }

  // Nothing is written when the writer is not open.
  void WriteInt(int value);
  void WriteBool(bool value) { WriteInt(value ? 1 : 0); }
  void WriteString(const std::string& text);

  // True once a write failed; later writes are skipped.
  bool Failed() const { return failed_; }

  // Closes the file; true when it is not completely written (not open, a
  // write failed or the close failed).
  bool Close();

private:
  void WriteBytes(const unsigned char* bytes, size_t count);

  std::FILE* file_ = nullptr;
  size_t lastWritten_ = 0;
  bool failed_ = false;
};

} // namespace NDB
