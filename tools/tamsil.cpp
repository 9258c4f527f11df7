// tamsil: a command-line host of the simulator library. It drives the library
// only through its exported gateway class, as any host would.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <string>
#include <vector>

#include <systemc>

#include "host/compile_command.h"
#include "host/console_tap.h"
#include "host/model_ports.h"
#include "host/output_column.h"
#include "host/run_options.h"
#include "host/stimulus.h"
#include "host/wide_text.h"
#include "tamsil/export_gateway.h"

namespace {

const char kVersion[] = "1.0.0";

// Exit statuses.
constexpr int kOk = 0;
// Also returned when the console tap cannot start, and when the final drain of a run saw a library
// error.
constexpr int kLibraryFailed = 1; // set-up failed, or the library printed an error
// Also the status of a bare "tamsil" with no arguments, which prints the usage text to standard
// error.
constexpr int kUsage = 2;         // bad command line or stimulus

// Printed to standard output for --help, -h or help, and by run --help. Printed to standard error
// when no command is given.
const char kUsageText[] = "Usage: tamsil run MODEL [options]\n"
                          "       tamsil compile NETLIST [MAP]\n"
                          "       tamsil --help | --version\n"
                          "\n"
                          "Simulates the model file MODEL.simdb (MODEL may be given with or without the\n"
                          "\".simdb\" suffix) and prints the design outputs as CSV on standard output: a\n"
                          "header \"cycle,<output names>\", then one row per step. The library's console\n"
                          "messages go to standard error.\n"
                          "\n"
                          "`tamsil compile NETLIST [MAP]` writes the model file NETLIST.simdb from a netlist\n"
                          "and its mapping file (see tamsil compile --help); `tamsil run NETLIST` then\n"
                          "simulates it.\n"
                          "\n"
                          "Options of run:\n"
                          "  --inputs a,b        the design inputs to drive, in this order (default: every\n"
                          "                      design input of the model, in name order)\n"
                          "  --outputs y,z       the design outputs to print, in this order (default: every\n"
                          "                      design output of the model, in name order)\n"
                          "  --stimulus FILE     a CSV file: a header row of input names, then one row of\n"
                          "                      values per step; after each row one cycle runs. A value is\n"
                          "                      a decimal integer of any size, optionally signed (taken\n"
                          "                      exactly; a negative one as two's complement at the input's\n"
                          "                      width), a decimal fraction (fixed-point inputs only, see\n"
                          "                      --format), or 0x-hex of any width (written bit for bit).\n"
                          "                      A value wider than its input keeps its low bits. An empty\n"
                          "                      or missing cell keeps the input's value. Rows are read as\n"
                          "                      the run reaches them; one that does not parse ends the run\n"
                          "                      there (exit status 2, naming its line).\n"
                          "  --cycles N          the number of cycles to run. Without a stimulus the inputs\n"
                          "                      keep their values (default 1); with one, rows beyond N are\n"
                          "                      not used and the last row is held after the others run out\n"
                          "                      (default: one cycle per row). N = 0 settles the design once\n"
                          "                      without a clock and prints one row, cycle 1.\n"
                          "  --format SPEC       how numbers are converted, per port position: \"off\", or\n"
                          "                      INPUTS:OUTPUTS, each a comma-separated list of ports written\n"
                          "                      as a type letter, a width and optionally '.' and fraction\n"
                          "                      bits (width 1 to 2^24, fraction 0 to the width), e.g.\n"
                          "                      f8.3,u4:s8,f4.4. Types: f signed fixed point (an\n"
                          "                      input is scaled by 2^fraction; an output is read as a signed\n"
                          "                      number of width + fraction bits, divided by 2^fraction),\n"
                          "                      u or b unchanged, x (outputs) unchanged and printed as\n"
                          "                      0x-hex at the output's width, any other letter a signed\n"
                          "                      integer of the width (outputs). Without it, numbers pass\n"
                          "                      unchanged.\n"
                          "  --feedthrough       also report, on standard error, which inputs reach an\n"
                          "                      output without passing a register\n"
                          "  --hex-dir DIR       the directory of memory initialisation files\n"
                          "  --help              this text\n"
                          "\n"
                          "The cycle column counts as the library's messages do (\"undefined at cycle:3\"):\n"
                          "cycle 1 is the design before any clock edge, and the row printed after the n-th\n"
                          "clock edge is cycle n + 1, so a run's first row is cycle 2.\n"
                          "\n"
                          "Outputs print in decimal, exactly at any width (undefined bits read as 0),\n"
                          "unless --format gives them the letter x. The exit status is 0 on success, 1\n"
                          "when set-up failed or the library printed an Error, Fatal Error or Internal\n"
                          "Error, and 2 for a bad command line or stimulus file.\n";

// Prefixes "tamsil: " and hands back the status, so a caller can write return Fail(...) in one
// step.
int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "tamsil: %s\n", message.c_str());
  return status;
}

// Keeps the order ReadModelPorts gave the ports. These names are the defaults when --inputs or
// --outputs is absent.
std::vector<std::string> NamesOf(const std::vector<DesignPort>& ports) {
  std::vector<std::string> names;
  for (const DesignPort& port : ports)
    names.push_back(port.name);
  return names;
}

// The stimulus file, its columns matched to the inputs; rows are read and
// parsed one at a time as the run reaches them.
struct Stimulus {
  StimulusReader reader;
  // Set as soon as a stimulus path is given, before the file is opened.
  bool given = false;
  // An index into the run's input list, which is also the position the gateway was given the name
  // at; WriteRow writes to this position.
  std::vector<int> positions;    // input position per column
  // With 0, an integer that fits a double still takes the 64-bit number write, because 0 <=
  // kNumberWriteBits. The exact path then lets DecimalToUfix size the value itself.
  std::vector<int> widths;       // the input's width per column, 0 when unknown
  // 0 for any input that is not fixed point, so DecimalToUfix then applies no shift.
  std::vector<int> fractionBits; // a fixed-point input's scale per column
  // Passed to ParseStimulusValue for each cell of this column.
  std::vector<bool> fixedPoint;  // per column
};

// False when --format is off, or when the position lies past the listed input formats. Example:
// with --format f8.3:s8, position 0 is fixed point and position 1 is a plain integer.
bool IsFixedPoint(const RunOptions& options, int position) {
  return !options.formatOff && position < static_cast<int>(options.inputFormats.size()) &&
         options.inputFormats[position].type == 'f';
}

// The scale applies only to 'f' inputs; every other input gets 0.
int FractionBits(const RunOptions& options, int position) {
  return IsFixedPoint(options, position) ? options.inputFormats[position].fractionBits : 0;
}

// Without a stimulus path this succeeds and leaves given false. Otherwise each header column is
// matched by name to an input position. An unknown or repeated column fails with *error set, and
// inputs without a column are never written by the stimulus.
bool OpenStimulus(const RunOptions& options, const std::vector<std::string>& inputs,
                  const std::map<std::string, int>& inputWidth, Stimulus* stimulus, std::string* error) {
  if (options.stimulus.empty())
    return true;
  stimulus->given = true;
  if (!stimulus->reader.Open(options.stimulus, error))
    return false;
  // emplace keeps the first position if a name is repeated in the input list.
  std::map<std::string, int> positionOf;
  for (size_t i = 0; i < inputs.size(); ++i)
    positionOf.emplace(inputs[i], static_cast<int>(i));
  // Indexed by input position, so two columns naming the same input are caught.
  std::vector<bool> used(inputs.size(), false);
  for (const std::string& column : stimulus->reader.Columns()) {
    const auto found = positionOf.find(column);
    if (found == positionOf.end()) {
      *error = "stimulus column '" + column + "' is not one of the inputs";
      return false;
    }
    if (used[found->second]) {
      *error = "stimulus column '" + column + "' appears twice";
      return false;
    }
    used[found->second] = true;
    stimulus->positions.push_back(found->second);
    // The width is looked up by name among the model's inputs, and is 0 when the model does not
    // list the input.
    const auto width = inputWidth.find(column);
    stimulus->widths.push_back(width == inputWidth.end() ? 0 : width->second);
    stimulus->fractionBits.push_back(FractionBits(options, found->second));
    stimulus->fixedPoint.push_back(IsFixedPoint(options, found->second));
  }
  return true;
}

// The next row, parsed; false at the end of the file or on an error (*error set).
bool NextRow(Stimulus& stimulus, std::vector<StimulusValue>* row, std::string* error) {
  std::vector<std::string> cells;
  if (!stimulus.reader.NextRow(&cells, error))
    return false;
  // Every cell starts from a default StimulusValue before it is parsed.
  row->assign(cells.size(), StimulusValue());
  for (size_t c = 0; c < cells.size(); ++c) {
    // The parser's message is prefixed with the reader's location and the column name, so the user
    // can find the bad cell.
    if (!ParseStimulusValue(cells[c], stimulus.fixedPoint[c], &(*row)[c], error)) {
      *error = stimulus.reader.Where() + ": column '" + stimulus.reader.Columns()[c] + "': " + *error;
      return false;
    }
  }
  return true;
}

// The member pointer picks which field to collect, in port order, into the list type the gateway
// takes. Example: formats f8.3,u4 with &PortFormat::width give {8, 4}.
std::list<int> ListOf(const std::vector<PortFormat>& formats, int PortFormat::*field) {
  std::list<int> values;
  for (const PortFormat& format : formats)
    values.push_back(format.*field);
  return values;
}

// One library type character per port, in port order, as LibraryTypeOf maps each letter.
std::string TypesOf(const std::vector<PortFormat>& formats) {
  std::string types;
  for (const PortFormat& format : formats)
    types += LibraryTypeOf(format.type);
  return types;
}

// Without --format the gateway gets no formatter call at all. "off" is passed as the input type
// string with empty lists. RunCommand calls this before ExportSetupModels.
void CreateFormatter(ExportTamsilC_Gateway& gateway, const RunOptions& options) {
  if (!options.formatGiven)
    return;
  if (options.formatOff) {
    gateway.Exportcreate_port_formatter("off", "", {}, {}, {}, {}, 0, 0);
    return;
  }
  gateway.Exportcreate_port_formatter(
      TypesOf(options.inputFormats), TypesOf(options.outputFormats), ListOf(options.inputFormats, &PortFormat::width),
      ListOf(options.inputFormats, &PortFormat::fractionBits), ListOf(options.outputFormats, &PortFormat::width),
      ListOf(options.outputFormats, &PortFormat::fractionBits), 0, 0);
}

// Inputs this wide and narrower take numbers through the library's number
// write (64 bits, two's complement); wider ones are written bit for bit.
constexpr int kNumberWriteBits = 64;

// A held cell writes nothing, so the input keeps its last value. Hex is always written bit for bit
// through the wide write.
void WriteRow(ExportTamsilC_Gateway& gateway, const Stimulus& stimulus, const std::vector<StimulusValue>& row) {
  for (size_t c = 0; c < row.size(); ++c) {
    const int position = stimulus.positions[c];
    const StimulusValue& value = row[c];
    switch (value.kind) {
    case StimulusValue::Kind::Held: break;
    case StimulusValue::Kind::Hex: gateway.ExportWriteUnsignedWideInput(position, HexToUfix(value.hexDigits)); break;
    case StimulusValue::Kind::Decimal:
      // Only a decimal that fits a double and an input of at most 64 bits, or of unknown width,
      // goes through the number write. Example: 5 into a 100-bit input takes the exact path, as
      // does any decimal that is not representable as a double.
      if (value.inDouble && stimulus.widths[c] <= kNumberWriteBits) {
        gateway.ExportWriteInput(position, value.number);
        break;
      }
      // Scaled as the formatter scales a fixed-point number, but exactly and
      // at the input's full width.
      gateway.ExportWriteUnsignedWideInput(position, DecimalToUfix(value.decimalDigits, value.decimals, value.negative,
                                                                   stimulus.widths[c], stimulus.fractionBits[c]));
      break;
    }
  }
}

// Bounded by both lengths. Prints one line per input to standard error, for example "feedthrough
// en: no".
void ReportFeedthrough(const std::vector<std::string>& inputs, const std::vector<bool>& feedthrough) {
  for (size_t i = 0; i < inputs.size() && i < feedthrough.size(); ++i)
    std::fprintf(stderr, "feedthrough %s: %s\n", inputs[i].c_str(), feedthrough[i] ? "yes" : "no");
}

// Parses options and reads the model's ports, then starts the console tap. Names, hex directory
// and formatter are given to the gateway before set-up. It then checks set-up, opens the stimulus,
// prints the CSV header and one row per step, and finishes with a run of no cycles. Returns 0, 1
// or 2.
int RunCommand(const std::vector<std::string>& args) {
  RunOptions options;
  std::string error;
  if (!ParseRunOptions(args, &options, &error))
    return Fail(kUsage, error + " (see tamsil --help)");
  if (options.help) {
    std::fputs(kUsageText, stdout);
    return kOk;
  }

  ModelPorts ports;
  // Port widths come only from these lists; a name given on the command line but missing here gets
  // width 0 below.
  ReadModelPorts(options.model, &ports);
  // An explicit --inputs list replaces the model's list entirely, and its order fixes every input
  // position used later.
  const std::vector<std::string> inputs = options.inputsGiven ? options.inputs : NamesOf(ports.inputs);
  const std::vector<std::string> outputs = options.outputsGiven ? options.outputs : NamesOf(ports.outputs);
  std::map<std::string, int> inputWidth;
  for (const DesignPort& port : ports.inputs)
    inputWidth[port.name] = port.width;
  std::map<std::string, int> outputWidth;
  for (const DesignPort& port : ports.outputs)
    outputWidth[port.name] = port.width;

  // Started before the gateway exists, so the console messages from set-up are captured and
  // counted by SawError.
  ConsoleTap tap;
  if (!tap.Start(&error))
    return Fail(kLibraryFailed, error);
  std::FILE* out = tap.Output();

  ExportTamsilC_Gateway gateway;
  // Position i in these lists is the index later used by WriteRow and ReadOutputText.
  gateway.ExportAddInputNames(std::list<std::string>(inputs.begin(), inputs.end()));
  gateway.ExportAddOutputNames(std::list<std::string>(outputs.begin(), outputs.end()));
  if (options.hexDirGiven)
    gateway.ExportSetHexFileDirectory(options.hexDir);
  CreateFormatter(gateway, options);
  // One flag per input, handed to set-up together with the --feedthrough request and then printed
  // by ReportFeedthrough.
  std::vector<bool> feedthrough(inputs.size(), false);
  // A true result means set-up failed.
  const bool setupFailed =
      gateway.ExportSetupModels(options.model, false, static_cast<int>(inputs.size()),
                                std::list<std::string>(inputs.begin(), inputs.end()), feedthrough, options.feedthrough);
  // Drained before SawError is checked, so errors printed during set-up count.
  tap.Drain();
  // A missing name moves every later position up; running on would drive the
  // wrong inputs.
  if (setupFailed || tap.SawError())
    return Fail(kLibraryFailed, "set-up of '" + options.model + "' failed");
  if (options.feedthrough)
    ReportFeedthrough(inputs, feedthrough);
  // The stimulus is judged against a model that is known to load.
  Stimulus stimulus;
  // A bad stimulus header ends the run before the CSV header is printed.
  if (!OpenStimulus(options, inputs, inputWidth, &stimulus, &error))
    return Fail(kUsage, error);

  // Example: with --outputs q,parity the header is "cycle,q,parity".
  std::fputs("cycle", out);
  for (const std::string& name : outputs)
    std::fprintf(out, ",%s", name.c_str());
  std::fputc('\n', out);

  // Each column gets its output position and the model's width for it, 0 when unknown.
  std::vector<OutputColumn> columns;
  for (size_t i = 0; i < outputs.size(); ++i) {
    const auto width = outputWidth.find(outputs[i]);
    columns.push_back(ColumnOf(options, static_cast<int>(i), width == outputWidth.end() ? 0 : width->second));
  }
  // Without --cycles a stimulus runs one cycle per row, and a stimulus without
  // rows settles the design once, as --cycles 0 does.
  const long long limit = options.cycles >= 0 ? std::max(options.cycles, 1) : stimulus.given ? LLONG_MAX : 1;
  // A settle step calls ExportRun(0) and prints cycle 1.
  bool settleOnly = options.cycles == 0;
  std::vector<StimulusValue> row;
  for (long long step = 0; step < limit; ++step) {
    bool haveRow = false;
    // Once the rows are used up nothing is written, so the inputs keep the last row's values for
    // the remaining cycles.
    if (stimulus.given && !stimulus.reader.AtEnd()) {
      haveRow = NextRow(stimulus, &row, &error);
      // NextRow returns false both at the end of the file and on a bad row; only a non-empty error
      // marks the bad row. Rows already printed are flushed before the message.
      if (!error.empty()) {
        std::fflush(out);
        return Fail(kUsage, error);
      }
    }
    // Only without --cycles: no row at step 0 means a header with no rows, which settles the
    // design once. No row at a later step ends the run. Example: three rows print cycles 2, 3 and
    // 4, then step 3 breaks.
    if (options.cycles < 0 && stimulus.given && !haveRow) {
      if (step > 0)
        break;
      settleOnly = true;
    }
    if (haveRow)
      WriteRow(gateway, stimulus, row);
    // One clock cycle per step, or none when only settling.
    gateway.ExportRun(settleOnly ? 0 : 1);
    tap.Drain();
    // Counted as the library counts cycles in its messages: cycle 1 is the design
    // before any clock edge, cycle n + 1 follows the n-th edge.
    std::fprintf(out, "%lld", settleOnly ? 1 : step + 2);
    for (size_t i = 0; i < columns.size(); ++i)
      std::fprintf(out, ",%s", ReadOutputText(gateway, static_cast<int>(i), columns[i]).c_str());
    std::fputc('\n', out);
  }
  std::fflush(out);
  // Messages posted by the last reads (undefined outputs) wait for the next run's
  // report: a run of no cycles prints them without changing the design.
  gateway.ExportRun(-1);
  // Drained so the messages of that final run reach standard error and count toward the exit
  // status.
  tap.Drain();
  // Any error seen during the whole run makes the status 1, even though every row was printed.
  return tap.SawError() ? kLibraryFailed : kOk;
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    // Help that was asked for goes to standard output with status 0; a bare command goes to
    // standard error with status 2.
    std::fputs(kUsageText, args.empty() ? stderr : stdout);
    return args.empty() ? kUsage : kOk;
  }
  if (args[0] == "--version") {
    std::printf("tamsil %s\n", kVersion);
    return kOk;
  }
  // The compile command receives the arguments after the word "compile".
  if (args[0] == "compile")
    return CompileCommand(std::vector<std::string>(args.begin() + 1, args.end()));
  // Only "run" remains; any other first word is a usage error.
  if (args[0] != "run")
    return Fail(kUsage, "unknown command '" + args[0] + "' (see tamsil --help)");
  return RunCommand(std::vector<std::string>(args.begin() + 1, args.end()));
}
