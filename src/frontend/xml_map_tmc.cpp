#include "frontend/xml_map_tmc.h"

#include "support/message_queue.h"
#include "support/regular_file.h"

#include <cstdio>
#include <utility>

namespace {

// The longest line the reader keeps; the rest of a longer line is dropped.
constexpr size_t kMaxLineLength = 4095;

// Reads the next line without its line end, cut at kMaxLineLength characters.
// A last line without a line end is still a line. False at the end of the file.
bool ReadLine(std::FILE* file, std::string& line) {
  line.clear();
  int c = std::getc(file);
  if (c == EOF)
    return false;
  for (; c != EOF && c != '\n'; c = std::getc(file)) {
    if (line.size() < kMaxLineLength)
      line.push_back(static_cast<char>(c));
  }
  return true;
}

bool Contains(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

bool IsPortLine(const std::string& line) {
  return Contains(line, "<InpPort ") || Contains(line, "<OutPort ") || Contains(line, "<ClkPort ");
}

// Where the reader stands while it walks the file's lines.
struct ReadState {
  bool inModule = false;
  bool inParams = false;
  bool inPorts = false;
  std::unique_ptr<LibModule> current; // the module being read, until its end tag
  std::string currentName;
};

} // namespace

XmlMapTmc::XmlMapTmc(const std::string& path) : path(path) {}

XmlMapTmc::~XmlMapTmc() = default;

int XmlMapTmc::Load() {
  const UniqueFile file(OpenRegularFile(path, FileAccess::Read));
  if (!file) {
    QueueMessage(MessageLevel::Error, "Unable to open " + path);
    return -1;
  }
  ReadState state;
  std::string line;
  while (ReadLine(file.get(), line)) {
    if (line.empty())
      continue;
    // The first test that matches decides; the order matters because a line may
    // hold more than one tag.
    if (Contains(line, "</Module>")) {
      state.inModule = false;
      // Taking the module over means that a repeated end tag stores nothing.
      if (state.current)
        StoreModule(std::move(state.current), state.currentName);
    } else if (Contains(line, "<Module VName")) {
      state.inModule = true;
      // A module still open here never got its end tag and is dropped.
      state.current = std::make_unique<LibModule>(line);
      state.currentName = state.current->GetName();
    } else if (!state.inModule) {
      continue;
    } else if (Contains(line, "</ParameterSection>")) {
      state.inParams = false;
    } else if (Contains(line, "<ParameterSection n_Parameters=")) {
      // A section that declares no parameters leaves the flag as it was.
      if (!Contains(line, "<ParameterSection n_Parameters=\"0\""))
        state.inParams = true;
    } else if (Contains(line, "</PortSection>")) {
      state.inPorts = false;
    } else if (Contains(line, "<PortSection")) {
      state.inPorts = true;
    } else if (Contains(line, "<Param ")) {
      if (state.inParams)
        state.current->AddParam(line);
    } else if (IsPortLine(line)) {
      if (state.inPorts)
        state.current->AddPort(line);
    }
  }
  if (modules.empty()) {
    QueueMessage(MessageLevel::Error, "Incorrect TamsilC XML Mapping file format : " + path);
    return -1;
  }
  return 1;
}

void XmlMapTmc::StoreModule(std::unique_ptr<LibModule> module, const std::string& moduleName) {
  const auto found = moduleIndex.find(moduleName);
  if (found != moduleIndex.end()) {
    modules[found->second] = std::move(module);
    return;
  }
  moduleIndex.emplace(moduleName, modules.size());
  modules.push_back(std::move(module));
}

bool XmlMapTmc::HasModule(const std::string& name) const { return moduleIndex.count(name) != 0; }

LibModule* XmlMapTmc::GetModule(const std::string& name) const {
  const auto found = moduleIndex.find(name);
  return found == moduleIndex.end() ? nullptr : modules[found->second].get();
}

LibModule* XmlMapTmc::GetModuleById(const int& id) const {
  for (const std::unique_ptr<LibModule>& module : modules) {
    if (module->GetId() == id)
      return module.get();
  }
  return nullptr;
}

int XmlMapTmc::GetModuleId(const std::string& name) const {
  const LibModule* module = GetModule(name);
  return module == nullptr ? -1 : module->GetId();
}
