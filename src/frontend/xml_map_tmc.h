// The mapping file: which library modules a netlist may instantiate, with their
// operator codes, ports and parameters. The file looks like XML but is read line
// by line with substring tests and blank-separated attribute positions, so it
// accepts exactly what the tools that write it produce and no XML parser's
// notion of well-formedness applies.
#pragma once

#include "frontend/lib_module.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class XmlMapTmc {
public:
  XmlMapTmc() = default;
  explicit XmlMapTmc(const std::string& path);
  virtual ~XmlMapTmc();
  XmlMapTmc(const XmlMapTmc&) = delete;
  XmlMapTmc& operator=(const XmlMapTmc&) = delete;

  // Reads the file: 1 on success, -1 (with a level-3 message) when it cannot be
  // opened or holds no complete module.
  int Load();

  bool HasModule(const std::string& name) const;
  // The module of that name, owned by this map; null when there is none.
  LibModule* GetModule(const std::string& name) const;
  // The first module, in the order module names first appeared, with that id;
  // null when there is none.
  LibModule* GetModuleById(const int& id) const;
  // The id of the module of that name; -1 when there is none.
  int GetModuleId(const std::string& name) const;

private:
  void StoreModule(std::unique_ptr<LibModule> module, const std::string& moduleName);

  std::string path;
  // Modules in the order their names first appeared; a later module of the same
  // name takes over its predecessor's slot.
  std::vector<std::unique_ptr<LibModule>> modules;
  std::unordered_map<std::string, size_t> moduleIndex;
};
