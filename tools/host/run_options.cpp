/*
 * Turns the arguments of `tamsil run` into RunOptions in a single pass. `--help` or `-h` stops at
 * once, and `--feedthrough` is a plain flag. A word without "--" becomes the model, and only one
 * is allowed. Any other "--" word must name a value option, whose value comes after '=' or from
 * the next argument; ApplyOption stores it, and `--format` goes through ParseFormatSpec and
 * ParsePortFormats. Once the pass ends, a model must have been given, and a trailing ".simdb" is
 * cut from it.
 */
#include "host/run_options.h"

#include "host/text_fields.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The widest port a model file can hold.
constexpr int kMaxPortWidth = 1 << 24;

// One port: a letter, a width of 1 to 2^24, and optionally '.' and a fraction
// count of 0 to the width.
bool ParsePortFormat(const std::string& text, PortFormat* format) {
  // At least a letter and one width digit are needed. For example, "f8.3" gives type 'f', width 8
  // and 3 fraction bits, while "f" alone or "8" fails.
  if (text.size() < 2 || !std::isalpha(static_cast<unsigned char>(text[0])))
    return false;
  format->type = text[0];
  const std::string rest = text.substr(1);
  const size_t dot = rest.find('.');
  // With no '.', substr(0, npos) takes the whole rest as the width.
  if (!ParseInt(rest.substr(0, dot), 1, kMaxPortWidth, &format->width))
    return false;
  format->fractionBits = 0;
  if (dot == std::string::npos)
    return true;
  // The fraction is bounded by the width just parsed, so "f8.9" fails.
  return ParseInt(rest.substr(dot + 1), 0, format->width, &format->fractionBits);
}

bool ParsePortFormats(const std::string& text, std::vector<PortFormat>* formats) {
  formats->clear();
  // A blank side of the colon gives an empty list, so ":u4" sets only the output formats.
  if (Trim(text).empty())
    return true;
  // One bad port fails the whole list, but the formats pushed before it stay in the vector.
  for (const std::string& part : SplitCommas(text)) {
    PortFormat format;
    if (!ParsePortFormat(part, &format))
      return false;
    formats->push_back(format);
  }
  return true;
}

// The options that take a value, and where the value goes.
enum class Option { Inputs, Outputs, Stimulus, Cycles, Format, HexDir };

struct OptionName {
  const char* name;
  Option option;
};

const OptionName kValueOptions[] = {
    {"--inputs", Option::Inputs}, {"--outputs", Option::Outputs}, {"--stimulus", Option::Stimulus},
    {"--cycles", Option::Cycles}, {"--format", Option::Format},   {"--hex-dir", Option::HexDir},
};

bool ApplyOption(Option option, const std::string& name, const std::string& value, RunOptions* options,
                 std::string* error) {
  // Each case either returns true or breaks to the shared error below. Format returns directly
  // because ParseFormatSpec writes its own, longer error. The Given flags are set before the value
  // is checked.
  switch (option) {
  case Option::Inputs:
    options->inputsGiven = true;
    if (SplitNameList(value, &options->inputs))
      return true;
    break;
  case Option::Outputs:
    options->outputsGiven = true;
    if (SplitNameList(value, &options->outputs))
      return true;
    break;
  case Option::Stimulus:
    options->stimulus = value;
    if (!value.empty())
      return true;
    break;
  case Option::Cycles:
    // Cycles must be 0 or more, so the default -1 can only mean "not given".
    if (ParseInt(value, 0, INT_MAX, &options->cycles))
      return true;
    break;
  case Option::Format: return ParseFormatSpec(value, options, error);
  case Option::HexDir:
    options->hexDirGiven = true;
    options->hexDir = value;
    return true;
  }
  *error = "bad value for " + name + ": '" + value + "'";
  return false;
}

const OptionName* FindValueOption(const std::string& name) {
  for (const OptionName& candidate : kValueOptions) {
    if (name == candidate.name)
      return &candidate;
  }
  return nullptr;
}

} // namespace

// The text is trimmed first, so " 12 " parses as 12, while "", "12x" and out-of-range values fail.
// errno catches values past long long, and the range check keeps the cast exact whenever [min,
// max] lies within int.
bool ParseInt(const std::string& text, long long min, long long max, int* value) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty())
    return false;
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(trimmed.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed < min || parsed > max)
    return false;
  *value = static_cast<int>(parsed);
  return true;
}

bool SplitNameList(const std::string& text, std::vector<std::string>* names) {
  names->clear();
  // SplitCommas always yields at least one field, so a blank text fails here as an empty name, as
  // does "a,,b".
  for (const std::string& name : SplitCommas(text)) {
    if (name.empty())
      return false;
    names->push_back(name);
  }
  return true;
}

bool ParseFormatSpec(const std::string& text, RunOptions* options, std::string* error) {
  options->formatGiven = true;
  // Both format lists are cleared first, so a later --format replaces an earlier one entirely.
  options->formatOff = Trim(text) == "off";
  options->inputFormats.clear();
  options->outputFormats.clear();
  if (options->formatOff)
    return true;
  // Only the first colon splits the text. A second colon lands on the output side and fails there,
  // because "u4:s8" is not a valid port.
  const size_t colon = text.find(':');
  if (colon != std::string::npos && ParsePortFormats(text.substr(0, colon), &options->inputFormats) &&
      ParsePortFormats(text.substr(colon + 1), &options->outputFormats))
    return true;
  *error = "bad value for --format: '" + text +
           "' (expected off, or INPUTS:OUTPUTS such as f8.3,u4:s8; a width is 1 to 16777216, a fraction 0 to "
           "the width)";
  return false;
}

bool ParseRunOptions(const std::vector<std::string>& args, RunOptions* options, std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    // Help returns before the model check, so `run --help` needs no model.
    if (name == "--help" || name == "-h") {
      options->help = true;
      return true;
    }
    if (name == "--feedthrough") {
      options->feedthrough = true;
      continue;
    }
    if (name.compare(0, 2, "--") != 0) {
      if (!options->model.empty()) {
        *error = "unexpected argument '" + name + "'";
        return false;
      }
      options->model = name;
      continue;
    }
    std::string value;
    bool hasValue = false;
    // "--name=value" splits at the first '='. Otherwise the next argument is taken as the value,
    // even when it starts with "--".
    const size_t equals = name.find('=');
    if (equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
      hasValue = true;
    }
    const OptionName* option = FindValueOption(name);
    if (!option) {
      *error = "unknown option '" + name + "'";
      return false;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        *error = "option " + name + " needs a value";
        return false;
      }
      value = args[++i];
    }
    if (!ApplyOption(option->option, name, value, options, error))
      return false;
  }
  if (options->model.empty()) {
    *error = "no model given";
    return false;
  }
  const std::string suffix = ".simdb";
  // For example, "design.simdb" becomes "design". A model named just ".simdb" is kept, because its
  // size must exceed the suffix.
  if (options->model.size() > suffix.size() &&
      options->model.compare(options->model.size() - suffix.size(), suffix.size(), suffix) == 0)
    options->model.resize(options->model.size() - suffix.size());
  return true;
}
