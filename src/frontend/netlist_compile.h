// The compile of a netlist into a model file: parse, slice pass, save. Shared by
// the gateway's compile operation and by host programs that link the front end
// themselves, each printing the queued messages its own way.
#pragma once

#include "frontend/vo_parser.h"

#include <functional>
#include <memory>
#include <string>

namespace NDB {
class SimDB;
} // namespace NDB

// Prints (and takes out) the queued messages; called after each step.
using CompileReport = std::function<void()>;

// Parses the netlist with its mapping file into db (a fresh database), and only
// when that succeeded runs the slice pass and saves db as ModelFileOf(netlist).
// *ok is true when the model file was written. A model file that would be the
// netlist or the mapping file itself is refused with a Fatal Error and nothing
// is parsed. The returned parser answers queries about the design; it no
// longer refers to db.
std::unique_ptr<VoParser> CompileNetlistFile(const std::string& netlistPath, const std::string& mapPath, NDB::SimDB* db,
                                             const CompileReport& report, bool* ok);
