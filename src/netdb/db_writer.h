// Writes the primitives of the model file: ints, flags and scrambled strings.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "support/file_replacement.h"

namespace NDB {

// Running name index of the writer: text -> the index it was last given. The
// texts belong to the database being saved.
using NameIndexMap = std::unordered_map<std::string_view, int>;

class DbWriter {
public:
  // Writes into a temporary file beside the path, which replaces the file at
  // the path only when Close succeeds; a failed open (or a path that names
  // anything but a regular file) leaves the writer not open.
  explicit DbWriter(const std::string& path);
  // Without a successful Close, the file at the path stays as it was.
  ~DbWriter() = default;
  DbWriter(const DbWriter&) = delete;
  DbWriter& operator=(const DbWriter&) = delete;

  bool IsOpen() const { return open_; }

  // Nothing is written when the writer is not open.
  void WriteInt(int value);
  void WriteBool(bool value) { WriteInt(value ? 1 : 0); }
  void WriteString(std::string_view text);

  // True once a write failed; later writes are skipped.
  bool Failed() const { return failed_; }

  // Completes the file and puts it in place; true when it is not completely
  // written (not open, a write, the flush, the close or the rename failed),
  // the file at the path then unchanged.
  bool Close();

  // The system's reason for the first failure ("" while there is none).
  const std::string& FailureReason() const { return file_.Reason(); }

private:
  // Fields collect in a buffer written out in large blocks: a model file has
  // millions of fields.
  static constexpr size_t kBufferBytes = size_t{1} << 20;

  // Room for count more bytes in the buffer (flushing it first when needed);
  // null once the writer failed or is not open.
  unsigned char* Reserve(size_t count);
  void Flush();
  void Fail();

  FileReplacement file_;
  bool open_ = false;
  bool failed_ = false;
  std::unique_ptr<unsigned char[]> buffer_;
  size_t used_ = 0;
};

} // namespace NDB
