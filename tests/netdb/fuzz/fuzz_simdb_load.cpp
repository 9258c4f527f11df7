// libFuzzer target: any bytes given to the model-file loader must load or be
// rejected cleanly, and whatever loads must save to a file that loads again.
#include "common/fuzz_scratch.h"
#include "netdb/simdb.h"
#include "support/message_queue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string directory = FuzzScratchDirectory("fuzz_simdb");
  static const std::string input = directory + "/input.simdb";
  static const std::string resaved = directory + "/resaved.simdb";
  FuzzWriteFile(input, data, size);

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
