// libFuzzer target: any bytes given to the model-file loader must load or be
// rejected cleanly, and whatever loads must save to a file that loads again.
#include "netdb/simdb.h"
#include "support/message_queue.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string ScratchDirectory() {
  char pattern[] = "/tmp/fuzz_simdb_XXXXXX";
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
  static const std::string input = directory + "/input.simdb";
  static const std::string resaved = directory + "/resaved.simdb";
  WriteFile(input, data, size);

  NDB::SimDB db;
  const bool failed = db.Load(input, false, false);
  if (!failed) {
    if (db.Save(resaved))
      std::abort();
    NDB::SimDB again;
    if (again.Load(resaved, false, false))
      std::abort();
  }
  ClearQueuedMessages();
  return 0;
}
