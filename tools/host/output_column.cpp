#include "host/output_column.h"

#include <charconv>

#include "host/wide_text.h"
#include "tamsil/export_gateway.h"

namespace {

// Widest output the host reads whole; wider ones are read in their low bits.
constexpr int kMaxReadWidth = 1 << 20;
// Outputs up to this width always fit a double exactly.
constexpr int kExactBits = 53;

std::string FormatNumber(double value) {
  if (value == 0.0)
    return "0";
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc())
    return "nan";
  return std::string(buffer, result.ptr);
}

int ReadWidthOf(int width) {
  if (width <= 0)
    return 64;
  return width <= kMaxReadWidth ? width : kMaxReadWidth;
}

} // namespace

OutputColumn ColumnOf(const RunOptions& options, int position, int width) {
  OutputColumn column;
  column.width = width;
  if (options.formatOff || position < 0 || position >= static_cast<int>(options.outputFormats.size()))
    return column;
  const PortFormat& format = options.outputFormats[position];
  switch (format.type) {
  case 'x': column.hex = true; break;
  case 'u':
  case 'b': break;
  case 'f':
    column.signedBits = format.width + format.fractionBits;
    column.fractionBits = format.fractionBits;
    break;
  default: column.signedBits = format.width; break;
  }
  return column;
}

char LibraryTypeOf(char type) { return type == 'x' ? 'u' : type; }

// Narrow outputs go through the library's own number read and formatter; wider
// ones are read bit for bit and converted exactly, so no row of a wide column
// depends on whether a double happens to hold its value.
std::string ReadOutputText(ExportTamsilC_Gateway& gateway, int position, const OutputColumn& column) {
  if (!column.hex && column.width > 0 && column.width <= kExactBits)
    return FormatNumber(gateway.ExportReadOutput(position));
  const int readWidth = ReadWidthOf(column.width);
  sc_dt::sc_ufix wide = ZeroUfix(readWidth);
  gateway.ExportReadUnsignedWideOutput(wide, position);
  if (column.hex)
    return UfixToHex(wide, readWidth);
  return UfixToDecimal(wide, readWidth, column.signedBits, column.fractionBits);
}
