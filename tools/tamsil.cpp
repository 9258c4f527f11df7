// tamsil: a command-line host of the simulator library. It drives the library
// only through its exported gateway class, as any host would.
#include <algorithm>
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

// Exit statuses.
constexpr int kOk = 0;
constexpr int kLibraryFailed = 1; // set-up failed, or the library printed an error
constexpr int kUsage = 2;         // bad command line or stimulus

const char kUsageText[] = "Usage: tamsil run MODEL [options]\n"
                          "       tamsil compile NETLIST MAP\n"
                          "       tamsil --help\n"
                          "\n"
                          "Simulates the model file MODEL.simdb (MODEL may be given with or without the\n"
                          "\".simdb\" suffix) and prints the design outputs as CSV on standard output: a\n"
                          "header \"cycle,<output names>\", then one row per step. The library's console\n"
                          "messages go to standard error.\n"
                          "\n"
                          "`tamsil compile NETLIST MAP` writes the model file NETLIST.simdb from a netlist\n"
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
                          "                      or missing cell keeps the input's value.\n"
                          "  --cycles N          the number of cycles to run. Without a stimulus the inputs\n"
                          "                      keep their values (default 1); with one, rows beyond N are\n"
                          "                      not used and the last row is held after the others run out\n"
                          "                      (default: one cycle per row). N = 0 settles the design once\n"
                          "                      without a clock and prints one row, cycle 0.\n"
                          "  --format SPEC       how numbers are converted, per port position: \"off\", or\n"
                          "                      INPUTS:OUTPUTS, each a comma-separated list of ports written\n"
                          "                      as a type letter, a width and optionally '.' and fraction\n"
                          "                      bits, e.g. f8.3,u4:s8,f4.4. Types: f signed fixed point (an\n"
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
                          "Outputs print in decimal, exactly at any width (undefined bits read as 0),\n"
                          "unless --format gives them the letter x. The exit status is 0 on success, 1\n"
                          "when set-up failed or the library printed an Error, Fatal Error or Internal\n"
                          "Error, and 2 for a bad command line or stimulus file.\n";

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "tamsil: %s\n", message.c_str());
  return status;
}

std::vector<std::string> NamesOf(const std::vector<DesignPort>& ports) {
  std::vector<std::string> names;
  for (const DesignPort& port : ports)
    names.push_back(port.name);
  return names;
}

// The stimulus, checked against the input names and parsed before anything runs.
struct Steps {
  std::vector<int> positions;                   // input position per column
  std::vector<int> widths;                      // the input's width per column, 0 when unknown
  std::vector<int> fractionBits;                // a fixed-point input's scale per column
  std::vector<std::vector<StimulusValue>> rows; // parsed cells
};

bool IsFixedPoint(const RunOptions& options, int position) {
  return !options.formatOff && position < static_cast<int>(options.inputFormats.size()) &&
         options.inputFormats[position].type == 'f';
}

int FractionBits(const RunOptions& options, int position) {
  return IsFixedPoint(options, position) ? options.inputFormats[position].fractionBits : 0;
}

bool PrepareSteps(const RunOptions& options, const std::vector<std::string>& inputs,
                  const std::map<std::string, int>& inputWidth, Steps* steps, std::string* error) {
  if (options.stimulus.empty())
    return true;
  StimulusTable table;
  if (!ReadStimulus(options.stimulus, &table, error))
    return false;
  std::map<std::string, int> positionOf;
  for (size_t i = 0; i < inputs.size(); ++i)
    positionOf.emplace(inputs[i], static_cast<int>(i));
  std::vector<bool> used(inputs.size(), false);
  for (const std::string& column : table.columns) {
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
    steps->positions.push_back(found->second);
    const auto width = inputWidth.find(column);
    steps->widths.push_back(width == inputWidth.end() ? 0 : width->second);
    steps->fractionBits.push_back(FractionBits(options, found->second));
  }
  for (size_t r = 0; r < table.rows.size(); ++r) {
    std::vector<StimulusValue> row;
    for (size_t c = 0; c < table.rows[r].size(); ++c) {
      StimulusValue value;
      if (!ParseStimulusValue(table.rows[r][c], IsFixedPoint(options, steps->positions[c]), &value, error)) {
        *error = "stimulus row " + std::to_string(r + 1) + ", column '" + table.columns[c] + "': " + *error;
        return false;
      }
      row.push_back(value);
    }
    steps->rows.push_back(std::move(row));
  }
  return true;
}

std::list<int> ListOf(const std::vector<PortFormat>& formats, int PortFormat::*field) {
  std::list<int> values;
  for (const PortFormat& format : formats)
    values.push_back(format.*field);
  return values;
}

std::string TypesOf(const std::vector<PortFormat>& formats) {
  std::string types;
  for (const PortFormat& format : formats)
    types += LibraryTypeOf(format.type);
  return types;
}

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

void WriteRow(ExportTamsilC_Gateway& gateway, const Steps& steps, const std::vector<StimulusValue>& row) {
  for (size_t c = 0; c < row.size(); ++c) {
    const int position = steps.positions[c];
    switch (row[c].kind) {
    case StimulusValue::Kind::Held: break;
    case StimulusValue::Kind::Number: gateway.ExportWriteInput(position, row[c].number); break;
    case StimulusValue::Kind::Hex: gateway.ExportWriteUnsignedWideInput(position, HexToUfix(row[c].hexDigits)); break;
    case StimulusValue::Kind::Decimal:
      // Scaled as the formatter scales a fixed-point number, but exactly.
      gateway.ExportWriteUnsignedWideInput(
          position, DecimalToUfix(row[c].decimalDigits, row[c].negative, steps.widths[c], steps.fractionBits[c]));
      break;
    }
  }
}

void ReportFeedthrough(const std::vector<std::string>& inputs, const std::vector<bool>& feedthrough) {
  for (size_t i = 0; i < inputs.size() && i < feedthrough.size(); ++i)
    std::fprintf(stderr, "feedthrough %s: %s\n", inputs[i].c_str(), feedthrough[i] ? "yes" : "no");
}

int StepCount(const RunOptions& options, const Steps& steps) {
  if (options.cycles >= 0)
    return options.cycles;
  return options.stimulus.empty() ? 1 : static_cast<int>(steps.rows.size());
}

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
  ReadModelPorts(options.model, &ports);
  const std::vector<std::string> inputs = options.inputsGiven ? options.inputs : NamesOf(ports.inputs);
  const std::vector<std::string> outputs = options.outputsGiven ? options.outputs : NamesOf(ports.outputs);
  std::map<std::string, int> inputWidth;
  for (const DesignPort& port : ports.inputs)
    inputWidth[port.name] = port.width;
  std::map<std::string, int> outputWidth;
  for (const DesignPort& port : ports.outputs)
    outputWidth[port.name] = port.width;

  Steps steps;
  if (!PrepareSteps(options, inputs, inputWidth, &steps, &error))
    return Fail(kUsage, error);

  ConsoleTap tap;
  if (!tap.Start(&error))
    return Fail(kLibraryFailed, error);
  std::FILE* out = tap.Output();

  ExportTamsilC_Gateway gateway;
  gateway.ExportAddInputNames(std::list<std::string>(inputs.begin(), inputs.end()));
  gateway.ExportAddOutputNames(std::list<std::string>(outputs.begin(), outputs.end()));
  if (options.hexDirGiven)
    gateway.ExportSetHexFileDirectory(options.hexDir);
  CreateFormatter(gateway, options);
  std::vector<bool> feedthrough(inputs.size(), false);
  const bool setupFailed =
      gateway.ExportSetupModels(options.model, false, static_cast<int>(inputs.size()),
                                std::list<std::string>(inputs.begin(), inputs.end()), feedthrough, options.feedthrough);
  tap.Drain();
  // A missing name moves every later position up; running on would drive the
  // wrong inputs.
  if (setupFailed || tap.SawError())
    return Fail(kLibraryFailed, "set-up of '" + options.model + "' failed");
  if (options.feedthrough)
    ReportFeedthrough(inputs, feedthrough);

  std::fputs("cycle", out);
  for (const std::string& name : outputs)
    std::fprintf(out, ",%s", name.c_str());
  std::fputc('\n', out);

  std::vector<OutputColumn> columns;
  for (size_t i = 0; i < outputs.size(); ++i) {
    const auto width = outputWidth.find(outputs[i]);
    columns.push_back(ColumnOf(options, static_cast<int>(i), width == outputWidth.end() ? 0 : width->second));
  }
  const int count = StepCount(options, steps);
  for (int step = 0; step < std::max(count, 1); ++step) {
    if (step < static_cast<int>(steps.rows.size()))
      WriteRow(gateway, steps, steps.rows[step]);
    gateway.ExportRun(count == 0 ? 0 : 1);
    tap.Drain();
    std::fprintf(out, "%d", count == 0 ? 0 : step + 1);
    for (size_t i = 0; i < columns.size(); ++i)
      std::fprintf(out, ",%s", ReadOutputText(gateway, static_cast<int>(i), columns[i]).c_str());
    std::fputc('\n', out);
  }
  std::fflush(out);
  // Messages posted by the last reads (undefined outputs) wait for the next run's
  // report: a run of no cycles prints them without changing the design.
  gateway.ExportRun(-1);
  tap.Drain();
  return tap.SawError() ? kLibraryFailed : kOk;
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::fputs(kUsageText, args.empty() ? stderr : stdout);
    return args.empty() ? kUsage : kOk;
  }
  if (args[0] == "compile")
    return CompileCommand(std::vector<std::string>(args.begin() + 1, args.end()));
  if (args[0] != "run")
    return Fail(kUsage, "unknown command '" + args[0] + "' (see tamsil --help)");
  return RunCommand(std::vector<std::string>(args.begin() + 1, args.end()));
}
