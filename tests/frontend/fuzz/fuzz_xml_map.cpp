// libFuzzer target: any bytes given as a mapping file must load or be refused
// with one message, and every lookup afterwards must answer consistently for
// whatever names the file holds, without touching memory it does not own.
#include "common/fuzz_scratch.h"
#include "frontend/xml_map_tmc.h"
#include "support/console.h"
#include "support/message_queue.h"
#include "support/parser_util.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The names worth asking for: the input's attribute values, as the reader
// takes them apart, and the empty name.
std::vector<std::string> CandidateNames(const uint8_t* data, size_t size) {
  std::string rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> names{""};
  while (names.size() < 64) {
    const std::string token = ParserUtil::NextToken(rest, " \r\n\t");
    if (token.empty())
      break;
    names.push_back(ParserUtil::StripQuotes(token));
  }
  return names;
}

void Check(bool holds) {
  if (!holds)
    std::abort();
}

void ProbeModule(LibModule& module, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    Check(module.HasInput(name) || module.GetInputNumberByName(name) == -1);
    Check(module.HasOutput(name) || module.GetOutputNumberByName(name) == -1);
    Check(!module.IsClockInput(name) || module.HasInput(name));
    Check(module.HasInput(name) || module.GetInputMapping(name).empty());
    Check(module.HasOutput(name) || module.GetOutputMapping(name).empty());
    module.GetParamMapping(name);
  }
  for (int position : {-2147483647 - 1, -1, 0, 1, 2, 1000, 2147483647}) {
    module.GetInputNumber(position);
    module.GetOutputNumber(position);
  }
  module.PrintParams();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string directory = FuzzScratchDirectory("fuzz_xml_map");
  static const std::string path = directory + "/map.xml";
  static ConsoleCapture quiet; // the parameter listings
  FuzzWriteFile(path, data, size);

  XmlMapTmc map(path);
  const int result = map.Load();
  Check(result == 1 || result == -1);
  int level = 0;
  std::string text;
  Check(PopQueuedMessage(&level, &text, 0) == (result == -1));
  Check(!HasQueuedMessage(0));

  const std::vector<std::string> names = CandidateNames(data, size);
  for (const std::string& name : names) {
    LibModule* module = map.GetModule(name);
    Check((module != nullptr) == map.HasModule(name));
    if (module == nullptr) {
      Check(map.GetModuleId(name) == -1);
      continue;
    }
    Check(result == 1);
    Check(map.GetModuleId(name) == module->GetId());
    const LibModule* byId = map.GetModuleById(module->GetId());
    Check(byId != nullptr && byId->GetId() == module->GetId());
    ProbeModule(*module, names);
  }
  quiet.Take();
  ClearQueuedMessages();
  return 0;
}
