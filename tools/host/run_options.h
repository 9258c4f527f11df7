// The options of `tamsil run`.
#pragma once

#include <string>
#include <vector>

// One port of the formatter description: a type letter, a width and a number of
// fraction bits.
struct PortFormat {
  char type = 'u';
  int width = 0;
  int fractionBits = 0;
};

struct RunOptions {
  std::string model; // as set-up takes it, without ".simdb"
  bool inputsGiven = false;
  std::vector<std::string> inputs;
  bool outputsGiven = false;
  std::vector<std::string> outputs;
  std::string stimulus; // empty: none
  int cycles = -1;      // -1: not given
  bool formatGiven = false;
  bool formatOff = false;
  std::vector<PortFormat> inputFormats;
  std::vector<PortFormat> outputFormats;
  bool feedthrough = false;
  bool hexDirGiven = false;
  std::string hexDir;
  bool help = false;
};

// Parses the arguments after "run". False with a reason on a bad command line.
bool ParseRunOptions(const std::vector<std::string>& args, RunOptions* options, std::string* error);

// "a,b" -> {"a", "b"}; blanks around names are dropped. False on an empty name.
bool SplitNameList(const std::string& text, std::vector<std::string>* names);

// "off", or "INPUTS:OUTPUTS" with comma-separated ports such as f8.3 or u4.
bool ParseFormatSpec(const std::string& text, RunOptions* options, std::string* error);

// A decimal int within [min, max]; the whole text must be the number.
bool ParseInt(const std::string& text, long long min, long long max, int* value);
