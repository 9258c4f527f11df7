/*
 * Resolves a file name against a directory by trying up to two joined candidates in order, and
 * falls back to the name as written when neither exists. When a directory candidate is found, it
 * also reports whether the bare name reaches a different file, judged by device and inode.
 */
#include "sim/models/init_file_search.h"

#include "support/parser_util.h"
#include "support/platform.h"

#include <sys/stat.h>

namespace Sim {

namespace {

bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

// The same file reached by two names: one device and inode.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first;
  struct stat second;
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0)
    return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

InitFileLocation FindInitFile(const std::string& directory, const std::string& file) {
  const std::string separator(1, Platform::kPathSeparator);
  std::string candidates[2];
  int count = 0;
  // With separator "/", directory "hex" and file "a.hex" are tried as "./hex/a.hex", then
  // "hex/a.hex".
  if (!IsAbsolute(directory))
    candidates[count++] = "." + separator + directory + separator + file;
  candidates[count++] = directory + separator + file;

  InitFileLocation location;
  for (int i = 0; i < count && !location.found; ++i) {
    if (ParserUtil::FileExists(candidates[i])) {
      location.path = candidates[i];
      location.found = true;
    }
  }
  if (location.found) {
    // When either stat fails, the names count as different files.
    location.duplicate = ParserUtil::FileExists(file) && !SameFile(location.path, file);
    return location;
  }
  location.path = file;
  location.found = ParserUtil::FileExists(file);
  return location;
}

} // namespace Sim
