// The exported value transfer and run operations. Wide values travel between the
// host's SystemC fixed-point numbers and the simulator's wide integers 32 bits at
// a time; SystemC stays inside this file.
#include <algorithm>

#include <systemc>

#include "support/message_queue.h"
#include "support/nuvo_uinteger.h"
#include "tamsil/export_gateway.h"
#include "tamsil/export_guard.h"
#include "tamsil/gateway_core.h"

namespace {

// The whole bit pattern of f, whatever the position of its binary point.
NUVO_UINTEGER BitsOf(const sc_dt::sc_fxnum& f) {
  const int width = f.wl();
  NUVO_UINTEGER bits(0, width);
  for (int low = 0, word = 0; low < width; low += 32, ++word) {
    const int high = std::min(low + 31, width - 1);
    bits.set_word(word, f.range(high, low).to_uint());
  }
  return bits;
}

// Copies the value into f's low bits. Bits of f above the value keep their
// contents (no sign extension); bits of the value beyond f's length are dropped.
void CopyBitsInto(sc_dt::sc_fxnum& f, const NUVO_UINTEGER& value) {
  const int width = std::min(static_cast<int>(value.width()), f.wl());
  for (int low = 0, word = 0; low < width; low += 32, ++word) {
    const int high = std::min(low + 31, width - 1);
    f.range(high, low) = static_cast<unsigned int>(value.word(word));
  }
}

} // namespace

bool ExportTamsilC_Gateway::ExportWriteInput(int index, double value) {
  ExportGuarded("ExportWriteInput", [&] { core_->WriteInput(index, FormatInput(value, index)); });
  return false;
}

bool ExportTamsilC_Gateway::ExportWriteWideInput(int index, const sc_dt::sc_fix& value) {
  ExportGuarded("ExportWriteWideInput", [&] { core_->WriteWideInput(index, BitsOf(value)); });
  return false;
}

bool ExportTamsilC_Gateway::ExportWriteUnsignedWideInput(int index, const sc_dt::sc_ufix& value) {
  ExportGuarded("ExportWriteUnsignedWideInput", [&] { core_->WriteWideInput(index, BitsOf(value)); });
  return false;
}

double ExportTamsilC_Gateway::ExportReadOutput(int index) {
  double value = 0.0;
  ExportGuarded("ExportReadOutput", [&] { value = FormatOutput(core_->ReadOutput(index), index); });
  return value;
}

void ExportTamsilC_Gateway::ExportReadWideOutput(sc_dt::sc_fix& value, int index) {
  ExportGuarded("ExportReadWideOutput", [&] { CopyBitsInto(value, core_->ReadWideOutput(index)); });
}

void ExportTamsilC_Gateway::ExportReadUnsignedWideOutput(sc_dt::sc_ufix& value, int index) {
  ExportGuarded("ExportReadUnsignedWideOutput", [&] { CopyBitsInto(value, core_->ReadWideOutput(index)); });
}

bool ExportTamsilC_Gateway::ExportRun(int cycles) {
  ExportGuarded("ExportRun", [&] {
    core_->Run(cycles);
    core_->ReportMessages(MessageLevel::Info);
  });
  return false;
}
