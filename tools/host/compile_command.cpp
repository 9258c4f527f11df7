/*
 * Runs the compile subcommand. It checks the arguments, takes the mapping file from the command
 * line or from beside the running program, and refuses a model path that is the netlist or the map
 * itself. It then compiles the netlist into a SimDB model file. Each time the compiler calls back,
 * ReportTo drains the queued library messages to stderr and records whether any was an Error or
 * worse. The exit status tells apart a clean written model, a missing or Error-tainted one, and a
 * bad command line.
 */
#include "host/compile_command.h"

#include "host/text_fields.h"

#include "frontend/netlist_compile.h"
#include "netdb/simdb.h"
#include "support/console.h"
#include "support/console_message.h"
#include "support/message_queue.h"
#include "support/model_path.h"
#include "support/same_file.h"

#include <cstdio>
#include <unistd.h>

namespace {

// Exit statuses: 0 means the model file was written with no Error reported; 2 means a bad command
// line.
constexpr int kWritten = 0;
constexpr int kNotWritten = 1; // or written after an Error
constexpr int kUsage = 2;

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "tamsil: %s\n", message.c_str());
  return status;
}

void WriteToStderr(const std::string& text) { std::fputs(text.c_str(), stderr); }

// Prints the queued messages as the library's console report does; notes
// whether one was an Error or worse.
void ReportTo(const std::string& topLevelName, bool* sawError) {
  int level = MessageLevel::Info;
  std::string text;
  // Drains the queue until it is empty; level and text are filled by each pop.
  while (PopQueuedMessage(&level, &text, MessageLevel::Info)) {
    // The library's texts do not all end their line; each printed here does.
    WriteToStderr(WithOneLineEnd(ConsoleMessageText(level, topLevelName, text)));
    *sawError = *sawError || level >= MessageLevel::Error;
  }
}

// The mapping file installed with the program: <root>/trellion/share beside
// <root>/trellion/bin, where the program sits. Empty when the program cannot
// find its own path.
std::string InstalledMapFile() {
  std::string program(4096, '\0');
  // readlink writes no terminating NUL and returns the byte count. A length that fills the whole
  // buffer may be truncated, so it is treated as a failure.
  const ssize_t length = ::readlink("/proc/self/exe", &program[0], program.size());
  if (length <= 0 || static_cast<size_t>(length) >= program.size())
    return "";
  program.resize(static_cast<size_t>(length));
  const size_t slash = program.rfind('/');
  // For /opt/x/trellion/bin/tamsil this gives /opt/x/trellion/bin/../share/tamsil_cells.xml.
  return program.substr(0, slash == std::string::npos ? 0 : slash) + "/../share/tamsil_cells.xml";
}

} // namespace

const char kCompileUsageText[] = "Usage: tamsil compile NETLIST [MAP]\n"
                                 "\n"
                                 "Compiles the structural Verilog netlist NETLIST with the mapping file MAP (by\n"
                                 "default the installed share/tamsil_cells.xml beside the program's bin\n"
                                 "directory) into\n"
                                 "the model file NETLIST.simdb (design.vo gives design.vo.simdb), which\n"
                                 "`tamsil run NETLIST` simulates. The library's messages go to standard error;\n"
                                 "the model file's name is printed on standard output when it was written. The\n"
                                 "exit status is 0 when the model file was written and no Error, Fatal Error or\n"
                                 "Internal Error was reported, 1 otherwise (a compile that reported an Error may\n"
                                 "still write the model file), and 2 for a bad command line (a model file that\n"
                                 "would overwrite the netlist or the mapping file is refused).\n";

int CompileCommand(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kCompileUsageText, stdout);
    return kWritten;
  }
  if (args.empty() || args.size() > 2)
    return Fail(kUsage, "compile takes a netlist and a mapping file (see tamsil compile --help)");
  const std::string& netlist = args[0];
  // An empty result from InstalledMapFile is refused below as a usage error.
  const std::string map = args.size() == 2 ? args[1] : InstalledMapFile();
  if (map.empty())
    return Fail(kUsage, "no mapping file given, and the program cannot find its own installation");
  const std::string model = ModelFileOf(netlist);
  // Checked before compiling so that saving the model cannot clobber an input. This covers a
  // symlink named NETLIST.simdb that points at the netlist.
  if (IsSameFile(model, netlist) || IsSameFile(model, map))
    return Fail(kUsage, "the model file '" + model + "' would overwrite its own netlist or mapping file");

  // Whatever the compiler prints on its own goes with the messages.
  SetConsoleSink(WriteToStderr);
  const std::string topLevelName = SplitModelPathParts(netlist).topLevelName;
  NDB::SimDB db;
  bool written = false;
  bool sawError = false;
  CompileNetlistFile(
      netlist, map, &db, [&topLevelName, &sawError] { ReportTo(topLevelName, &sawError); }, &written);
  // Flushes all library messages before the model name or final failure message is printed.
  std::fflush(stderr);
  if (!written)
    return Fail(kNotWritten, "no model file written for '" + netlist + "'");
  // The name is printed whenever the file was written, even when an Error then makes the status 1.
  std::printf("%s\n", model.c_str());
  if (sawError)
    return Fail(kNotWritten, "the compile of '" + netlist +
                                 "' reported an error; the model file was written but may not match the netlist");
  return kWritten;
}
