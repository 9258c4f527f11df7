#include "host/compile_command.h"

#include "support/model_path.h"
#include "support/same_file.h"

#include <cstdio>

namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 1;
constexpr int kUsage = 2;

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "tamsil: %s\n", message.c_str());
  return status;
}

} // namespace

const char kCompileUsageText[] =
    "Usage: tamsil compile NETLIST MAP\n"
    "\n"
    "Compiles the structural Verilog netlist NETLIST with the mapping file MAP into\n"
    "the model file NETLIST.simdb (design.vo gives design.vo.simdb), which\n"
    "`tamsil run NETLIST` simulates. The library's messages go to standard error;\n"
    "the model file's name is printed on standard output when it was written. The\n"
    "exit status is 0 when the model file was written, 1 when it was not, and 2 for\n"
    "a bad command line (a model file that would overwrite the netlist or the\n"
    "mapping file is refused).\n";

int CompileCommand(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kCompileUsageText, stdout);
    return kWritten;
  }
  if (args.size() != 2)
    return Fail(kUsage, "compile takes a netlist and a mapping file (see tamsil compile --help)");
  const std::string& netlist = args[0];
  const std::string& map = args[1];
  const std::string model = ModelFileOf(netlist);
  if (IsSameFile(model, netlist) || IsSameFile(model, map))
    return Fail(kUsage, "the model file '" + model + "' would overwrite its own netlist or mapping file");
  return Fail(kNotWritten, "the netlist compiler is not built yet");
}
