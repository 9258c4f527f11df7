// How `tamsil run` reads and prints one output column. A column prints in one
// base for every row: decimal, or hex when its --format letter is 'x'.
#pragma once

#include <string>

#include "host/run_options.h"

class ExportTamsilC_Gateway;

struct OutputColumn {
  int width = 0;        // the output's width in the model file, 0 when unknown
  bool hex = false;     // print "0x" and the bits at the output's width
  int signedBits = 0;   // 0: unsigned; else read as a signed number of this many bits
  int fractionBits = 0; // the value is divided by 2^fractionBits
};

// The column of the output at this position of the host's name list.
OutputColumn ColumnOf(const RunOptions& options, int position, int width);

// The library's formatter type letter for a --format output letter: 'x' is
// read unchanged, the host prints it.
char LibraryTypeOf(char type);

// The output's current value as the column prints it.
std::string ReadOutputText(ExportTamsilC_Gateway& gateway, int position, const OutputColumn& column);
