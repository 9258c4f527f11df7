// One port of a library module as the mapping file declares it: the name the
// netlist uses and the name the design database uses.
#pragma once

#include <string>

class LibPort {
public:
  LibPort() = default;
  // Reads a port line: tag, netlist name, database name, number, (skipped),
  // second number.
  explicit LibPort(const std::string& line);
  LibPort(const LibPort&) = default;
  LibPort& operator=(const LibPort&) = default;
  virtual ~LibPort() = default;

  std::string GetName() const { return name; }
  std::string GetMappedName() const { return mappedName; }
  int GetNumber() const { return number; }
  bool IsClock() const { return isClock; }

private:
  std::string mappedName;
  std::string name;
  int number = 0;
  int secondNumber = 0; // read from the file, used by nothing
  std::string spare;    // always empty
  bool isClock = false;
};
