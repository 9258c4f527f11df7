// The exported port value formatter operations.
#include "tamsil/export_gateway.h"
#include "tamsil/export_guard.h"
#include "tamsil/formatport.h"
#include "tamsil/gateway_core.h"

// The host's lists are copied into the gateway's own members first and the formatter is built from
// those copies. formatter_ is replaced only once the new formatter is fully constructed. A throw
// is caught by ExportGuarded and leaves the previous formatter in place, though the copied members
// may already hold the new description.
void ExportTamsilC_Gateway::Exportcreate_port_formatter(const std::string& inputTypes, const std::string& outputTypes,
                                                        const std::list<int>& inputWidths,
                                                        const std::list<int>& inputFractionBits,
                                                        const std::list<int>& outputWidths,
                                                        const std::list<int>& outputFractionBits, int, int) {
  ExportGuarded("Exportcreate_port_formatter", [&] {
    inputTypes_ = inputTypes;
    outputTypes_ = outputTypes;
    inputWidths_.assign(inputWidths.begin(), inputWidths.end());
    inputFractionBits_.assign(inputFractionBits.begin(), inputFractionBits.end());
    outputWidths_.assign(outputWidths.begin(), outputWidths.end());
    outputFractionBits_.assign(outputFractionBits.begin(), outputFractionBits.end());
    formatter_ = std::make_unique<formatport>(inputTypes_, outputTypes_, inputWidths_, inputFractionBits_,
                                              outputWidths_, outputFractionBits_);
  });
}

// The copied description members are kept. Until a new formatter is created, FormatInput and
// FormatOutput return their argument unchanged.
void ExportTamsilC_Gateway::Exportdelete_port_formatter() { formatter_.reset(); }

// ExportWriteInput passes the host's port index as position, so formatter positions follow port
// indices.
double ExportTamsilC_Gateway::FormatInput(double value, int position) {
  return formatter_ ? formatter_->ConvertInput(value, position) : value;
}

double ExportTamsilC_Gateway::FormatOutput(double raw, int position) {
  return formatter_ ? formatter_->ConvertOutput(raw, position) : raw;
}
