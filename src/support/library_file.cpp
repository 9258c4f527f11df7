/*
 * Validates a shared library's file in stages before it is loaded. CheckLibraryFile opens it
 * without blocking and requires a regular file. It then checks the ELF magic and that the class
 * and byte order match this process. CheckSegments, built for the 32- or 64-bit header types, then
 * requires a shared-object type, a usable program-header table inside the file, and every
 * segment's file bytes inside the file. Each stage runs only while ok holds, so the first
 * failure's reason is the one kept.
 */
#include "support/library_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The ELF class of this process: only such a library can be loaded into it.
constexpr bool kWide = sizeof(void*) == 8;
constexpr unsigned char kOwnClass = kWide ? ELFCLASS64 : ELFCLASS32;

bool LittleEndian() {
  const uint16_t probe = 1;
  unsigned char first = 0;
  // The first byte in memory of the value 1 is 1 only on a little-endian machine.
  std::memcpy(&first, &probe, 1);
  return first == 1;
}

// Reads exactly count bytes at offset; false on a short read.
bool ReadAt(int fd, void* data, size_t count, uint64_t offset) {
  auto* bytes = static_cast<unsigned char*>(data);
  while (count > 0) {
    const ssize_t got = ::pread(fd, bytes, count, static_cast<off_t>(offset));
    // Zero, meaning end of file, counts as a short read, so a truncated file ends the loop instead
    // of spinning.
    if (got <= 0)
      return false;
    bytes += got;
    count -= static_cast<size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
  return true;
}

// [offset, offset + length) within size, without overflow.
bool Within(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

template <typename Header, typename ProgramHeader>
bool CheckSegments(int fd, uint64_t size, std::string* reason) {
  Header header;
  if (!ReadAt(fd, &header, sizeof header, 0)) {
    *reason = "file too short for an ELF header";
    return false;
  }
  if (header.e_type != ET_DYN) {
    *reason = "not an ELF shared object";
    return false;
  }
  // PN_XNUM means the real count lives in a section header, which this check does not read, so
  // that form is refused.
  if (header.e_phnum == 0 || header.e_phnum == PN_XNUM || header.e_phentsize != sizeof(ProgramHeader)) {
    *reason = "unusable ELF program headers";
    return false;
  }
  // The count is widened first, so the table size is computed in 64 bits even on a 32-bit host.
  const uint64_t tableSize = uint64_t{header.e_phnum} * sizeof(ProgramHeader);
  if (!Within(header.e_phoff, tableSize, size)) {
    *reason = "file cut short: the ELF program headers lie beyond its end";
    return false;
  }
  std::vector<ProgramHeader> segments(header.e_phnum);
  if (!ReadAt(fd, segments.data(), tableSize, header.e_phoff)) {
    *reason = "cannot read the ELF program headers";
    return false;
  }
  for (const ProgramHeader& segment : segments) {
    if (!Within(segment.p_offset, segment.p_filesz, size)) {
      *reason = "file cut short: " + std::to_string(size) + " bytes, a segment needs " +
                std::to_string(segment.p_offset + segment.p_filesz);
      return false;
    }
  }
  return true;
}

} // namespace

bool CheckLibraryFile(const std::string& path, std::string* reason) {
  // Non-blocking, so that a FIFO cannot stall us before we see what it is.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  struct stat info;
  bool ok = ::fstat(fd, &info) == 0;
  if (!ok)
    *reason = std::strerror(errno);
  else if (!S_ISREG(info.st_mode)) {
    *reason = "not a regular file";
    ok = false;
  }
  unsigned char ident[EI_NIDENT] = {};
  if (ok && (!ReadAt(fd, ident, sizeof ident, 0) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)) {
    *reason = "not an ELF file";
    ok = false;
  }
  const unsigned char ownData = LittleEndian() ? ELFDATA2LSB : ELFDATA2MSB;
  if (ok && (ident[EI_CLASS] != kOwnClass || ident[EI_DATA] != ownData)) {
    *reason = std::string("not a ") + (kWide ? "64" : "32") + "-bit ELF file of this machine's byte order";
    ok = false;
  }
  if (ok) {
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    ok = kWide ? CheckSegments<Elf64_Ehdr, Elf64_Phdr>(fd, size, reason)
               : CheckSegments<Elf32_Ehdr, Elf32_Phdr>(fd, size, reason);
  }
  ::close(fd);
  return ok;
}
