// A library module of the mapping file: its operator code, its parameters
// (netlist name to database name) and its ports in file order.
#pragma once

#include "frontend/lib_port.h"

#include <string>
#include <unordered_map>
#include <vector>

class LibModule {
public:
  LibModule() = default;
  // Reads a module line: tag, name, operator code.
  explicit LibModule(const std::string& line);
  virtual ~LibModule() = default;

  // Reads a parameter line: tag, netlist name, database name, type. A later
  // line of the same netlist name replaces the earlier one.
  void AddParam(const std::string& line);
  // Reads a port line; input and clock ports go to the inputs, output ports
  // to the outputs.
  void AddPort(const std::string& line);

  std::string GetName() const { return name; }
  int GetId() const { return id; }

  bool HasInput(const std::string& netlistName) const;
  bool HasOutput(const std::string& netlistName) const;
  // The flag of the last input of that name; false when there is none.
  bool IsClockInput(const std::string& netlistName) const;
  // The database name of the first port of that name; "" when there is none.
  std::string GetInputMapping(const std::string& netlistName) const;
  std::string GetOutputMapping(const std::string& netlistName) const;

  // The database name of a parameter. An undeclared name is entered with an
  // empty mapping (and so appears in PrintParams) and answers "".
  std::string GetParamMapping(std::string netlistName);
  // Lists every parameter on the console, in the order they were first named.
  void PrintParams() const;

  // The number of the port at a 0-based position; -1 when there is none there.
  int GetInputNumber(const int& position) const;
  int GetOutputNumber(const int& position) const;
  // The number of the first port of that name; -1 when there is none.
  int GetInputNumberByName(const std::string& netlistName) const;
  int GetOutputNumberByName(const std::string& netlistName) const;

private:
  void SetParam(const std::string& netlistName, const std::string& databaseName);

  std::string name;
  int id = 0;
  std::unordered_map<std::string, std::string> paramMap;
  std::vector<std::string> paramOrder;                 // paramMap's keys, first-named first
  std::unordered_map<std::string, bool> paramIsString; // written, read by nothing
  std::vector<LibPort> inputs;                         // clock inputs included
  std::vector<LibPort> outputs;
};
