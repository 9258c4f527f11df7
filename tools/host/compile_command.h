// `tamsil compile NETLIST MAP`: compiles a netlist with its mapping file into the
// model file NETLIST.simdb, which `tamsil run NETLIST` then simulates.
#pragma once

#include <string>
#include <vector>

extern const char kCompileUsageText[];

// The arguments after "compile"; returns the exit status: 0 when the model file
// was written, 1 when not, 2 for a bad command line.
int CompileCommand(const std::vector<std::string>& args);
