/*
 * Builds one library module from mapping-file lines: the constructor reads the module line, then
 * AddParam and AddPort add parameters and ports, and the lookups answer queries by netlist name or
 * by position. Parameters live in paramMap, and paramOrder keeps each key once, in the order it
 * was first named. Ports stay in file order, clock ports among the inputs. Name lookups take the
 * first port of a name, except IsClockInput, which takes the last.
 */
#include "frontend/lib_module.h"

#include "frontend/map_line.h"
#include "support/console.h"
#include "support/parser_util.h"

#include <algorithm>

namespace {

// A linear scan in file order, so a later port that repeats a name is never found here; null when
// no port has the name.
const LibPort* FindFirst(const std::vector<LibPort>& ports, const std::string& netlistName) {
  const auto found =
      std::find_if(ports.begin(), ports.end(), [&](const LibPort& port) { return port.GetName() == netlistName; });
  return found == ports.end() ? nullptr : &*found;
}

// Any negative position or one past the end answers -1, e.g. position 3 of three ports.
int NumberAt(const std::vector<LibPort>& ports, int position) {
  if (position < 0 || static_cast<size_t>(position) >= ports.size())
    return -1;
  return ports[static_cast<size_t>(position)].GetNumber();
}

int NumberByName(const std::vector<LibPort>& ports, const std::string& netlistName) {
  const LibPort* port = FindFirst(ports, netlistName);
  return port == nullptr ? -1 : port->GetNumber();
}

std::string MappingOf(const std::vector<LibPort>& ports, const std::string& netlistName) {
  const LibPort* port = FindFirst(ports, netlistName);
  return port == nullptr ? std::string() : port->GetMappedName();
}

bool Contains(const std::string& line, const char* text) { return line.find(text) != std::string::npos; }

} // namespace

LibModule::LibModule(const std::string& line) {
  // At most three tokens: tag, name and operator code; a shorter line leaves the name empty and
  // the id 0.
  const std::vector<std::string> tokens = MapLineTokens(line, 3);
  if (tokens.size() > 1)
    name = tokens[1];
  if (tokens.size() > 2)
    id = ParserUtil::StringToInt(tokens[2]);
}

void LibModule::AddParam(const std::string& line) {
  // A line that ends early still declares the parameter, with empty values.
  std::vector<std::string> tokens = MapLineTokens(line, 5);
  // Pads the missing tokens with empty strings and drops any fifth, so "<Param a" declares "a"
  // with database name "" and a type that is not "string".
  tokens.resize(4);
  SetParam(tokens[1], tokens[2]);
  // Each line of the same name overwrites the flag, like the mapping.
  paramIsString[tokens[1]] = tokens[3] == "string";
}

void LibModule::SetParam(const std::string& netlistName, const std::string& databaseName) {
  // emplace inserts only a new name, so a replaced parameter keeps its first place in paramOrder.
  const auto inserted = paramMap.emplace(netlistName, databaseName);
  if (inserted.second)
    paramOrder.push_back(netlistName);
  else
    inserted.first->second = databaseName;
}

void LibModule::AddPort(const std::string& line) {
  // Tags are matched anywhere in the line, tested in this order; a line with none of them adds no
  // port.
  if (Contains(line, "<InpPort "))
    inputs.emplace_back(line);
  else if (Contains(line, "<OutPort "))
    outputs.emplace_back(line);
  else if (Contains(line, "<ClkPort "))
    inputs.emplace_back(line);
}

bool LibModule::HasInput(const std::string& netlistName) const { return FindFirst(inputs, netlistName) != nullptr; }

bool LibModule::HasOutput(const std::string& netlistName) const { return FindFirst(outputs, netlistName) != nullptr; }

bool LibModule::IsClockInput(const std::string& netlistName) const {
  // A reverse search, so among inputs of the same name the last one decides.
  const auto last =
      std::find_if(inputs.rbegin(), inputs.rend(), [&](const LibPort& port) { return port.GetName() == netlistName; });
  return last != inputs.rend() && last->IsClock();
}

std::string LibModule::GetInputMapping(const std::string& netlistName) const { return MappingOf(inputs, netlistName); }

std::string LibModule::GetOutputMapping(const std::string& netlistName) const {
  return MappingOf(outputs, netlistName);
}

std::string LibModule::GetParamMapping(std::string netlistName) {
  const auto found = paramMap.find(netlistName);
  if (found != paramMap.end())
    return found->second;
  // An unknown name is entered with an empty mapping, which is why this method is not const.
  SetParam(netlistName, std::string());
  return std::string();
}

void LibModule::PrintParams() const {
  ConsoleWrite("PARAM NAME LIST:\n");
  for (const std::string& netlistName : paramOrder)
    ConsolePrintf(" '%s' -> '%s'\n", netlistName.c_str(), paramMap.at(netlistName).c_str());
}

// A 0-based position, checked by NumberAt.
int LibModule::GetInputNumber(const int& position) const { return NumberAt(inputs, position); }

int LibModule::GetOutputNumber(const int& position) const { return NumberAt(outputs, position); }

int LibModule::GetInputNumberByName(const std::string& netlistName) const { return NumberByName(inputs, netlistName); }

int LibModule::GetOutputNumberByName(const std::string& netlistName) const {
  return NumberByName(outputs, netlistName);
}
