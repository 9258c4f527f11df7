// zmod_lpm_ram_dp: the dual-port RAM, one write port and one read port. Writes
// are registered at the edge (with wrclken) or, unregistered, happen at every
// evaluation while wren is 1. The read address is registered by its control
// parameter (with rdclken) and a registered output adds one stage.
#include "kit/model_kit.h"
#include "kit/value_helpers.h"
#include "memory/bit_memory.h"
#include "memory/memory_file.h"
#include "memory/word_address.h"

#include <cstdio>
#include <string>

namespace {

using MemoryModel::WordAddress;
using ModelKit::AllUndefined;
using ModelKit::Port;

class RamDpCell : public ModelKit::Cell {
protected:
  void Build() override;
  void Step() override;
  // Step's work when it may change something.
  [[gnu::noinline]] void Settle();

private:
  bool Registered(const char* name) const { return !params_.TextIs(name, "UNREGISTERED", "REGISTERED"); }
  [[gnu::always_inline]] inline void WriteWord(int level);
  // The word at address into target (undefined out of range).
  void ReadWord(int64_t address, NUVO_UINTEGER& target) const;
  // The output register takes a read stage: 1 reads, -1 undefined.
  void Load(int readStage) {
    if (readStage == 1)
      ReadWord(readAddress_, output_);
    else
      ModelKit::SetUndefined(output_);
  }

  // In the order a Step reads them, from the start of a line, so that the
  // first line holds what every Step reads and the next two what an edge adds.
  alignas(64) bool built_ = false;
  bool writesRegistered_ = true;
  bool addressRegistered_ = true;
  bool outputRegistered_ = true;
  bool rdenUsed_ = true;
  bool allRegistered_ = true; // writes, read address and output: evaluations between edges change nothing
  bool idle_ = false;         // q shows the output register and allRegistered_: a Step between edges changes nothing
  // Whether the clock enables are connected, kept here so that an edge does
  // not read their ports when they are not.
  bool rdclkenWired_ = false;
  bool wrclkenWired_ = false;
  uint32_t wiring_ = ~0u;
  int width_ = 1;
  Port* wren_ = nullptr;
  Port* rden_ = nullptr;
  Port* rdclock_ = nullptr;
  Port* wrclock_ = nullptr;
  Port* q_ = nullptr;
  int64_t readAddress_ = 0;     // the read address register; -1 undefined
  NUVO_UINTEGER output_{0u, 1}; // the output register, or the held unregistered read
  int64_t words_ = 0;
  Port* wraddress_ = nullptr;
  Port* data_ = nullptr;
  MemoryModel::BitMemory memory_;
  Port* rdaddress_ = nullptr;
  Port* rdclken_ = nullptr;
  Port* wrclken_ = nullptr;
};

void RamDpCell::Build() {
  SkipRepeatedSteps(); // evaluations between edges only recompute the outputs
  rdclock_ = &Clock("rdclock");
  wrclock_ = &Clock("wrclock");
  q_ = &Output("q", params_.Integer("lpm_width", 1));
  width_ = q_->width;
  data_ = &Input("data", width_);
  rdaddress_ = &Input("rdaddress", params_.Integer("lpm_widthad", 1));
  wraddress_ = &Input("wraddress", params_.Integer("lpm_widthad", 1));
  rdclken_ = &Input("rdclken");
  wrclken_ = &Input("wrclken");
  rden_ = &Input("rden");
  wren_ = &Input("wren");
  output_.resize(static_cast<unsigned>(width_)); // assignments keep this width
  writesRegistered_ = Registered("lpm_indata") && Registered("lpm_wraddress_control");
  addressRegistered_ = Registered("lpm_rdaddress_control");
  outputRegistered_ = Registered("lpm_outdata");
  allRegistered_ = writesRegistered_ && addressRegistered_ && outputRegistered_;
  rdenUsed_ = params_.TextIs("rden_used", "TRUE", "TRUE");

  words_ = params_.Integer("lpm_numwords", 0);
  if (words_ <= 0)
    words_ = rdaddress_->width < 40 ? int64_t(1) << rdaddress_->width : 0;
  const int64_t bits = words_ * width_;
  if (bits < 1 || bits > MemoryModel::kMaxMemoryBits) {
    std::printf("zmod_lpm_ram_dp: a memory of %lld words of %d bits is beyond the model's limit of %lld bits; "
                "its output stays undefined\n",
                static_cast<long long>(words_), width_, static_cast<long long>(MemoryModel::kMaxMemoryBits));
    std::fflush(stdout);
    return;
  }
  memory_ = MemoryModel::BitMemory(bits);
  built_ = true;
  const std::string file = params_.Text("lpm_file", "UNUSED");
  if (!file.empty() && !ModelKit::EqualsIgnoringCase(file, "UNUSED"))
    MemoryModel::LoadMemoryFile(file, width_, words_, "zmod_lpm_ram_dp", [&](int64_t word, const NUVO_UINTEGER& v) {
      memory_.Write(word * width_, v, MemoryModel::AllOnes(width_));
    });
}

void RamDpCell::ReadWord(int64_t address, NUVO_UINTEGER& target) const {
  if (address < 0 || address >= words_)
    ModelKit::SetUndefined(target);
  else
    memory_.ReadInto(address * width_, target);
}

// A write under a wren level: 1 stores the data, undefined spoils the word;
// undefined or out-of-range addresses write nothing.
void RamDpCell::WriteWord(int level) {
  if (level == 0)
    return;
  const int64_t address = WordAddress(Read(*wraddress_, 0), words_);
  if (address < 0 || address >= words_)
    return;
  if (level < 0) {
    memory_.Spoil(address * width_, width_);
    return;
  }
  const NUVO_UINTEGER& data = Read(*data_, 0);
  if (data.width() == width_) {
    memory_.Write(address * width_, data);
    return;
  }
  NUVO_UINTEGER word(0u, width_); // a data port declared at another width: cut or extended
  word = data;
  memory_.Write(address * width_, word);
}

void RamDpCell::Step() {
  if (idle_ && wiring_ == PortChanges() && !Rising(*rdclock_) && !Rising(*wrclock_))
    return;
  Settle();
}

void RamDpCell::Settle() {
  if (!built_) {
    q_->value = AllUndefined(width_);
    return;
  }
  if (wiring_ != PortChanges()) {
    wiring_ = PortChanges();
    rdclkenWired_ = rdclken_->connected;
    wrclkenWired_ = wrclken_->connected;
  }
  const bool edge = Rising(*rdclock_) || Rising(*wrclock_);
  const int wren = ReadBit(*wren_, 1); // idle 1, as the cell drives it when unconnected
  const int readEnable = rdenUsed_ ? ReadBit(*rden_, 1) : 1;
  if (edge) {
    const int rdclken = rdclkenWired_ ? ReadBit(*rdclken_, 1) : 1;
    const int readStage = rdclken == 1 ? readEnable : rdclken; // 1 loads, 0 holds, -1 undefined
    // The output register samples the array before this edge's write.
    if (outputRegistered_ && readStage != 0)
      Load(readStage);
    if (writesRegistered_) {
      const int wrclken = wrclkenWired_ ? ReadBit(*wrclken_, 1) : 1;
      WriteWord(wrclken == 0 ? 0 : wrclken < 0 && wren != 0 ? -1 : wren);
    }
    if (addressRegistered_ && readStage != 0)
      readAddress_ = readStage == 1 ? WordAddress(Read(*rdaddress_, 0), words_) : -1;
  }
  if (!writesRegistered_)
    WriteWord(wren);
  if (!addressRegistered_)
    readAddress_ = WordAddress(Read(*rdaddress_, 0), words_);
  if (outputRegistered_) {
    q_->Show(output_);
    idle_ = allRegistered_; // the output register changes only at an edge
    return;
  }
  // Unregistered: q follows the array while reading is enabled, else holds.
  if (readEnable != 0)
    Load(readEnable);
  q_->Show(output_);
}

} // namespace

ZMOD_KIT_ENTRY_POINTS(RamDpCell)
