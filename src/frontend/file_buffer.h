// A block-buffered character source over a netlist file. The data ends at the
// first end marker byte: the one placed after a short (last) block, or one
// found anywhere in the file itself.
#pragma once

#include <cstdio>
#include <string>

namespace Parser {

class FileBuffer {
public:
  static constexpr int kBlockSize = 4096;
  static constexpr char kEndMarker = 0x04;

  // Opens the file; nothing is read until the first Peek or Advance. Only a
  // regular file opens: a directory or a pipe counts as missing.
  explicit FileBuffer(const std::string& path);
  ~FileBuffer();
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;

  bool IsOpen() const { return opened_; }
  // The current character; the end marker once the data is used up.
  char Peek();
  // Moves past the current character; at the end marker it stays there.
  void Advance();

private:
  void Refill();

  std::FILE* file_ = nullptr;
  char block_[kBlockSize];
  int position_ = kBlockSize;
  bool opened_ = false;
  bool atEnd_ = false;
};

} // namespace Parser
