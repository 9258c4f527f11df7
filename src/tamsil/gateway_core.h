// The gateway's working object: install-path discovery, model loading, simulation
// set-up, input and output lookup, value transfer, run control and the console
// report of queued messages. Not exported; the gateway owns one.
#pragma once

#include "sim/feedthrough_key.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class NUVO_UINTEGER;
class VoParser;

namespace PagePool {
class Keep;
} // namespace PagePool

namespace NDB {
class SimDB;
} // namespace NDB

namespace Sim {
class Manager;
class Node_Perimeter_In;
class Node_Perimeter_Out;
} // namespace Sim

// The path that locates the installation: the override's value plus the library's
// place under the root, else this library's own file (links resolved).
std::string GetThisLibraryPath();

class GatewayCore {
public:
  GatewayCore();
  // Empties the process-wide message queue first, then deletes the simulation.
  ~GatewayCore();
  GatewayCore(const GatewayCore&) = delete;
  GatewayCore& operator=(const GatewayCore&) = delete;

  void AddInputNames(const std::list<std::string>& names);
  void AddOutputNames(const std::list<std::string>& names);
  void SetHexFileDirectory(const std::string& directory);
  std::string& GetTopLevelName() { return topLevelName_; }
  const std::string& GetDesignDirectory() const { return designDirectory_; }
  Sim::Manager* GetManager() { return manager_.get(); }
  NDB::SimDB* GetDatabase() { return database_.get(); }

  // Text before the last '/' or '\' (separator dropped); unchanged without one.
  static std::string StripLastPathComponent(const std::string& path);
  // The installation's model-library directory: <root>/bin.
  static std::string ModelLibraryDirectory();
  // Sets the top-level name and, when the path has a directory, the design directory.
  void SplitModelPath(const std::string& path);

  // Loads and builds a simulation; true when set-up failed. numInputPorts is not used here.
  bool SetupModels(const std::string& modelPath, bool isQuintalBlock, int numInputPorts,
                   const std::list<std::string>& inputNames, Sim::FeedthroughMap& feedthrough, bool computeFeedthrough);
  // Finds the host's input and output names as perimeter nodes, by position.
  void ResolvePerimeterNodes();

  // Value transfer and run control; each returns true (or a zero value) on failure.
  bool WriteInput(int index, double value);
  bool WriteWideInput(int index, NUVO_UINTEGER value);
  double ReadOutput(int index);
  NUVO_UINTEGER ReadWideOutput(int index);
  bool Run(int cycles);

  // Compiles the netlist with its mapping file into the model file
  // netlistPath + ".simdb", printing the queued messages after each step. *ok:
  // the model file was written. The parser answers queries about the design.
  std::unique_ptr<VoParser> CompileNetlist(const std::string& netlistPath, const std::string& mapPath, bool* ok);

  // Trace settings of the current simulation: "#start" and "#end" set the trace
  // window, any other text not starting with '#' names a node to trace. Without
  // a simulation (no set-up yet) they do nothing.
  void AddTraceDirective(const std::string& text, int value);
  void ResetTraceWindow();

  // Prints and removes queued messages of level >= minLevel; returns errorFlag.
  bool ReportMessages(int minLevel);
  bool GetErrorFlag() const { return errorFlag_; }
  int GetPrintedCount() const { return printedCount_; }

  // The process-wide queue; these use none of the core's state.
  static bool HasMessage(int minLevel);
  static bool PopMessage(int* level, std::string* text, int minLevel);
  static void ClearMessages();

  int ResolvedInputCount() const { return static_cast<int>(resolvedInputs_.size()); }
  int ResolvedOutputCount() const { return static_cast<int>(resolvedOutputs_.size()); }

private:
  void PrintMessage(int level, const std::string& text);

  // From set-up until the first run has built the scheduler: pages the
  // database and earlier passes give back serve the later tables (page_pool.h).
  std::unique_ptr<PagePool::Keep> keptPages_;
  std::unique_ptr<NDB::SimDB> database_;
  std::unique_ptr<Sim::Manager> manager_;
  std::vector<std::string> inputNames_;
  std::vector<std::string> outputNames_;
  std::string topLevelName_;
  std::string designDirectory_;
  std::string hexFileDirectory_;
  bool errorFlag_ = false;
  int printedCount_ = 0;
  std::vector<Sim::Node_Perimeter_In*> resolvedInputs_;
  std::vector<Sim::Node_Perimeter_Out*> resolvedOutputs_;
};
