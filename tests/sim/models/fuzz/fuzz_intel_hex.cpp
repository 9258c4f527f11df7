// libFuzzer target: any bytes read as an Intel HEX file, by the memory-image
// loader and by the line-per-number reader, must load or be refused without
// touching memory they do not own.
#include "common/fuzz_scratch.h"
#include "sim/models/intel_hex/intel_hex.h"
#include "support/console.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string directory = FuzzScratchDirectory("fuzz_intel_hex");
  static const std::string input = directory + "/input.hex";
  static const ConsoleSink quiet = SetConsoleSink([](const std::string&) {});
  FuzzWriteFile(input, data, size);
  LoadHexFile(input.c_str());
  const CIntelHex hex(input.c_str());
  if (hex.Values().size() > size)
    std::abort(); // at most one number per line, and every line has a byte
  return 0;
}
