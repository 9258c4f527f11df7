// A block-buffered character source over a netlist file. The data ends at the
// first end marker byte: the one placed after a short (last) block, or one
// found anywhere in the file itself.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace Parser {

class FileBuffer {
public:
  // Large blocks: a netlist of a million cells is read in a few hundred calls.
  static constexpr int kBlockSize = 1 << 18;
  static constexpr char kEndMarker = 0x04;

  // Opens the file; nothing is read until the first Peek or Advance. Only a
  // regular file opens: a directory or a pipe counts as missing.
  explicit FileBuffer(const std::string& path);
  ~FileBuffer();
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;

  bool IsOpen() const { return opened_; }
  // The current character; the end marker once the data is used up.
  char Peek() {
    if (position_ == kBlockSize)
      Refill();
    return block_[position_];
  }
  // Moves past the current character; at the end marker it stays there.
  void Advance() {
    if (position_ == kBlockSize)
      Refill();
    if (block_[position_] != kEndMarker)
      ++position_;
  }
  // The characters from the current one to the end of the block in memory
  // (*count of them, at least one), for scanning runs of characters without a
  // call each. The data may end inside: at an end marker.
  const char* Window(size_t* count) {
    if (position_ == kBlockSize)
      Refill();
    *count = static_cast<size_t>(kBlockSize - position_);
    return block_.get() + position_;
  }
  // Moves past count characters of the window, none of them an end marker.
  void Skip(size_t count) { position_ += static_cast<int>(count); }

private:
  void Refill();

  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> block_;
  int position_ = kBlockSize;
  bool opened_ = false;
  bool atEnd_ = false;
};

} // namespace Parser
