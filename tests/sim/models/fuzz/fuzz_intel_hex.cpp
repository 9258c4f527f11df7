// libFuzzer target: any bytes read as an Intel HEX file, by the memory-image
// loader and by the line-per-number reader, must load or be refused without
// touching memory they do not own.
#include "sim/models/intel_hex/intel_hex.h"
#include "support/console.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// In memory where the machine offers it: the readers only take paths.
std::string ScratchDirectory() {
  char shm[] = "/dev/shm/fuzz_intel_hex_XXXXXX";
  if (const char* made = ::mkdtemp(shm))
    return made;
  char pattern[] = "/tmp/fuzz_intel_hex_XXXXXX";
  const char* made = ::mkdtemp(pattern);
  if (made == nullptr)
    std::abort();
  return made;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string directory = ScratchDirectory();
  static const std::string input = directory + "/input.hex";
  static const ConsoleSink quiet = SetConsoleSink([](const std::string&) {});
  WriteFile(input, data, size);
  LoadHexFile(input.c_str());
  const CIntelHex hex(input.c_str());
  if (hex.Values().size() > size)
    std::abort();  // at most one number per line, and every line has a byte
  return 0;
}
