// The simulator library's public interface: the one class a host program uses to
// set a simulation up from a model file, write inputs, run cycles and read
// outputs, plus the empty entry point that lets MATLAB accept the library.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <vector>

#define TAMSIL_EXPORT __attribute__((visibility("default")))

class GatewayCore;
class formatport;

namespace sc_dt {
class sc_fix;
class sc_ufix;
} // namespace sc_dt

class TAMSIL_EXPORT ExportTamsilC_Gateway {
public:
  ExportTamsilC_Gateway();
  // Deleting the core also empties the process-wide message queue.
  ~ExportTamsilC_Gateway();
  ExportTamsilC_Gateway(const ExportTamsilC_Gateway&) = delete;
  ExportTamsilC_Gateway& operator=(const ExportTamsilC_Gateway&) = delete;

  // Set-up. Name lists only grow; the hex-file directory applies to the next set-up.
  void ExportAddInputNames(const std::list<std::string>& names);
  void ExportAddOutputNames(const std::list<std::string>& names);
  void ExportSetHexFileDirectory(const std::string& directory);
  // Loads modelPath + ".simdb" and builds the simulation. True when set-up failed.
  bool ExportSetupModels(const std::string& modelPath, bool isQuintalBlock, int numInputPorts,
                         const std::list<std::string>& inputNames, std::vector<bool>& feedthrough,
                         bool computeFeedthrough);
  std::string ExportGetTopLevelName();

  // Port value formatter (the two trailing ints are not used).
  void Exportcreate_port_formatter(const std::string& inputTypes, const std::string& outputTypes,
                                   const std::list<int>& inputWidths, const std::list<int>& inputFractionBits,
                                   const std::list<int>& outputWidths, const std::list<int>& outputFractionBits, int,
                                   int);
  void Exportdelete_port_formatter();

  // Value transfer and run control. Writes and runs always return false; problems
  // are reported on the console.
  bool ExportWriteInput(int index, double value);
  bool ExportWriteWideInput(int index, const sc_dt::sc_fix& value);
  bool ExportWriteUnsignedWideInput(int index, const sc_dt::sc_ufix& value);
  double ExportReadOutput(int index);
  void ExportReadWideOutput(sc_dt::sc_fix& value, int index);
  void ExportReadUnsignedWideOutput(sc_dt::sc_ufix& value, int index);
  bool ExportRun(int cycles);

  void HelloWorld();

  // The formatter's conversions (values pass unchanged without a formatter).
  double FormatInput(double value, int position);
  double FormatOutput(double raw, int position);

private:
  std::unique_ptr<GatewayCore> core_;
  std::unique_ptr<formatport> formatter_;
  // The gateway keeps its own copies of the formatter's description.
  std::string inputTypes_;
  std::string outputTypes_;
  std::vector<int> inputWidths_;
  std::vector<int> inputFractionBits_;
  std::vector<int> outputWidths_;
  std::vector<int> outputFractionBits_;
};

// Empty: exported only so that MATLAB accepts the library as a MEX file.
extern "C" TAMSIL_EXPORT void mexFunction(int nlhs, void* plhs[], int nrhs, const void* prhs[]);
