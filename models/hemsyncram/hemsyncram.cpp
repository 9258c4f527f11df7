// zmod_hemsyncram: the synchronous RAM / ROM. One bit array of numwords_a
// words of width_a, seen by port A at width_a and port B at width_b. Addresses,
// data and controls are registered at the edge; q is one cycle behind the
// address, two with a registered output.
#include "kit/model_kit.h"
#include "kit/value_helpers.h"
#include "memory/bit_memory.h"
#include "memory/memory_file.h"
#include "memory/word_address.h"

#include <cstdio>
#include <string>

namespace {

using MemoryModel::BitMemory;
using MemoryModel::WordAddress;
using ModelKit::AllUndefined;
using ModelKit::Port;

constexpr int kA = 0;
constexpr int kB = 1;

// What one port's input registers took at an edge.
struct Access {
  int enable = 0;       // the input clock enable: 1, 0 or -1 (undefined)
  int64_t address = -1; // -1: undefined
  int write = 0;        // 1, 0 or -1
  int read = 0;
  NUVO_UINTEGER data;
  NUVO_UINTEGER bitMask;       // the bits of the word the byte enables let through
  NUVO_UINTEGER undefinedMask; // bits whose byte enable is undefined
};

struct Side {
  Port* data = nullptr;
  Port* address = nullptr;
  Port* wren = nullptr;
  Port* rden = nullptr;
  Port* stall = nullptr;
  Port* byteena = nullptr;
  Port* q = nullptr;
  int width = 1;
  int64_t words = 0;
  bool canRead = false;
  bool canWrite = false;
  bool outputRegistered = false;
  int inputEnable = -1; // clocken index, -1: bypassed
  int outputEnable = -1;
  int clearOutput = -1; // aclr index, -1: none
  int clearAddress = -1;
  int clearData = -1;
  int clearWrite = -1;
  int clearRead = -1;
  int clearByteEnable = -1;
  int64_t addressRegister = 0; // -1: undefined
  NUVO_UINTEGER readRegister;
  NUVO_UINTEGER outputRegister;
  std::string sameModeText;
};

class SyncRamCell : public ModelKit::Cell {
protected:
  void Build() override;
  void Step() override;

private:
  int Clear(int index) const { return index < 0 ? 0 : ReadBit(*aclr_[index], 0); }
  int Enable(int index) const { return index < 0 ? 1 : ReadBit(*clocken_[index], 1); }
  void SetUpSide(int p, const char* suffix, int width, int64_t words);
  Access Sample(Side& side);
  void Edge();
  void ApplyClears();
  void ShowOutputs();
  NUVO_UINTEGER WrittenBits(const Side& side, const Access& access) const;

  Port* clocks_[2] = {};
  Port* clocken_[4] = {};
  Port* aclr_[2] = {};
  Port* ecc_ = nullptr;
  Side sides_[2];
  BitMemory memory_;
  bool built_ = false;
  std::string mixedMode_;
};

int ClockIndex(const std::string& text) { return ModelKit::EqualsIgnoringCase(text, "CLOCK1") ? 1 : 0; }
int ClearIndex(const std::string& text) {
  if (ModelKit::EqualsIgnoringCase(text, "CLEAR0"))
    return 0;
  return ModelKit::EqualsIgnoringCase(text, "CLEAR1") ? 1 : -1;
}

void SyncRamCell::SetUpSide(int p, const char* suffix, int width, int64_t words) {
  Side& side = sides_[p];
  const std::string s = suffix;
  side.data = &Input(("data_" + s).c_str(), width);
  side.address = &Input(("address_" + s).c_str());
  side.wren = &Input(("wren_" + s).c_str());
  side.rden = &Input(("rden_" + s).c_str());
  side.stall = &Input(("addressstall_" + s).c_str());
  side.byteena = &Input(("byteena_" + s).c_str(), params_.Integer("width_byteena_" + s, 1));
  side.q = &Output(("q_" + s).c_str(), width);
  side.width = side.q->width;
  side.words = words;
  side.readRegister = NUVO_UINTEGER(0u, side.width);
  side.outputRegister = NUVO_UINTEGER(0u, side.width);
  side.sameModeText = params_.Text("read_during_write_mode_port_" + s, "NEW_DATA_NO_NBE_READ");
  const std::string outputClock = params_.Text("outdata_reg_" + s, "UNREGISTERED");
  side.outputRegistered = !ModelKit::EqualsIgnoringCase(outputClock, "UNREGISTERED");
  const bool bypassIn = params_.TextIs("clock_enable_input_" + s, "BYPASS");
  const bool bypassOut = params_.TextIs("clock_enable_output_" + s, "BYPASS");
  // Port A's inputs are on clock 0; port B's on the clock of its address register.
  const int inputClock = p == kA ? 0 : ClockIndex(params_.Text("address_reg_b", "CLOCK1"));
  side.inputEnable = bypassIn ? -1 : inputClock;
  side.outputEnable = bypassOut ? -1 : ClockIndex(outputClock);
  side.clearOutput = ClearIndex(params_.Text("outdata_aclr_" + s, "NONE"));
  side.clearAddress = ClearIndex(params_.Text("address_aclr_" + s, "NONE"));
  side.clearData = ClearIndex(params_.Text("indata_aclr_" + s, p == kA ? "CLEAR0" : "NONE"));
  side.clearWrite = ClearIndex(params_.Text("wrcontrol_aclr_" + s, p == kA ? "CLEAR0" : "NONE"));
  side.clearRead = p == kB ? ClearIndex(params_.Text("rdcontrol_aclr_b", "NONE")) : -1;
  side.clearByteEnable = ClearIndex(params_.Text("byteena_aclr_" + s, "NONE"));
}

void SyncRamCell::Build() {
  clocks_[0] = &Clock("clock0");
  clocks_[1] = &Clock("clock1");
  for (int i = 0; i < 4; ++i)
    clocken_[i] = &Input(("clocken" + std::to_string(i)).c_str());
  aclr_[0] = &Input("aclr0");
  aclr_[1] = &Input("aclr1");
  ecc_ = &Output("eccstatus", 2);

  const int widthA = Output("q_a", params_.Integer("width_a", 8)).width;
  const int widthB = Output("q_b", params_.Integer("width_b", 8)).width;
  const int widthAddressA = Input("address_a", params_.Integer("widthad_a", 2)).width;
  int64_t words = params_.Integer("numwords_a", 0);
  if (words <= 0)
    words = widthAddressA < 40 ? int64_t(1) << widthAddressA : 0;
  const int64_t bits = words * widthA;
  SetUpSide(kA, "a", widthA, words);
  SetUpSide(kB, "b", widthB, widthB > 0 ? bits / widthB : 0);

  const std::string mode = params_.Text("operation_mode", "SINGLE_PORT");
  const auto is = [&](const char* name) { return ModelKit::EqualsIgnoringCase(mode, name); };
  const bool rom = is("ROM") || is("DUAL_ROM");
  sides_[kA].canRead = !is("DUAL_PORT");
  sides_[kA].canWrite = !rom;
  sides_[kB].canRead = is("DUAL_PORT") || is("BIDIR_DUAL_PORT") || is("DUAL_ROM");
  sides_[kB].canWrite = is("BIDIR_DUAL_PORT");
  mixedMode_ = params_.Text("read_during_write_mode_mixed_ports", "DONT_CARE");

  if (bits < 1 || bits > MemoryModel::kMaxMemoryBits) {
    std::printf("zmod_hemsyncram: a memory of %lld words of %d bits is beyond the model's limit of %lld bits; "
                "its outputs stay undefined\n",
                static_cast<long long>(words), widthA, static_cast<long long>(MemoryModel::kMaxMemoryBits));
    std::fflush(stdout);
    return;
  }
  memory_ = BitMemory(bits);
  built_ = true;
  const std::string file = params_.Text("init_file", "");
  if (!file.empty() && !ModelKit::EqualsIgnoringCase(file, "UNUSED"))
    MemoryModel::LoadMemoryFile(file, widthA, words, "zmod_hemsyncram", [&](int64_t word, const NUVO_UINTEGER& value) {
      memory_.Write(word * widthA, value, MemoryModel::AllOnes(widthA));
    });
}

// The bits of the word that this access writes: the byte enables, each
// covering byte_size bits, or the whole word with a single enable.
NUVO_UINTEGER SyncRamCell::WrittenBits(const Side& side, const Access& access) const {
  NUVO_UINTEGER mask(0u, side.width);
  if (access.write == 0 || access.address < 0 || access.address >= side.words)
    return mask;
  return access.bitMask;
}

Access SyncRamCell::Sample(Side& side) {
  Access access;
  access.enable = Enable(side.inputEnable);
  access.data = NUVO_UINTEGER(0u, side.width);
  access.bitMask = NUVO_UINTEGER(0u, side.width);
  access.undefinedMask = NUVO_UINTEGER(0u, side.width);
  if (access.enable == 0)
    return access;
  const bool undefinedEnable = access.enable < 0;

  if (ReadBit(*side.stall, 0) != 1) {
    side.addressRegister = undefinedEnable ? -1 : WordAddress(Read(*side.address, 0), side.words);
    const int cleared = Clear(side.clearAddress);
    if (cleared != 0)
      side.addressRegister = cleared == 1 ? 0 : -1;
  }
  access.address = side.addressRegister;

  const auto control = [&](bool allowed, Port& port, int clear) {
    if (!allowed)
      return 0;
    const int cleared = Clear(clear);
    if (cleared != 0)
      return cleared == 1 ? 0 : -1;
    const int level = ReadBit(port, 1);
    return undefinedEnable && level != 0 ? -1 : level;
  };
  access.write = control(side.canWrite, *side.wren, side.clearWrite);
  if (!side.wren->connected && side.canWrite)
    access.write = 0; // a write port writes only when told to
  access.read = control(side.canRead, *side.rden, side.clearRead);

  const int dataClear = Clear(side.clearData);
  access.data = dataClear == 0   ? Read(*side.data, 0)
                : dataClear == 1 ? NUVO_UINTEGER(0u, side.width)
                                 : AllUndefined(side.width);
  access.data.resize(static_cast<unsigned>(side.width));

  const int byteSize = params_.Integer("byte_size", 8) > 0 ? params_.Integer("byte_size", 8) : 8;
  const NUVO_UINTEGER enables = Clear(side.clearByteEnable) == 1 ? NUVO_UINTEGER(0u, side.byteena->width)
                                                                 : Read(*side.byteena, ModelKit::Cell::kIdleOnes);
  const bool single = side.byteena->width <= 1;
  for (int bit = 0; bit < side.width; ++bit) {
    const int index = single ? 0 : bit / byteSize;
    if (index >= enables.width())
      continue; // no enable covers these bits
    if ((enables.x_word(index / 32) >> (index % 32)) & 1u)
      access.undefinedMask.set_bit(bit, 1);
    else if ((enables.word(index / 32) >> (index % 32)) & 1u)
      access.bitMask.set_bit(bit, 1);
  }
  return access;
}

void SyncRamCell::Edge() {
  Access access[2];
  for (int p : {kA, kB}) {
    Side& side = sides_[p];
    // The output register takes what the read register held before this edge.
    if (side.outputRegistered) {
      const int enable = Enable(side.outputEnable);
      if (enable == 1)
        side.outputRegister = side.readRegister;
      else if (enable < 0)
        side.outputRegister = AllUndefined(side.width);
    }
    access[p] = Sample(side);
  }

  // Old contents of the words read, then the writes, then the new contents.
  NUVO_UINTEGER before[2];
  for (int p : {kA, kB})
    before[p] = memory_.Read(access[p].address * sides_[p].width, sides_[p].width); // undefined outside
  NUVO_UINTEGER written[2];
  for (int p : {kA, kB}) {
    const Side& side = sides_[p];
    written[p] = WrittenBits(side, access[p]);
    if (written[p].is_zero() && access[p].undefinedMask.is_zero())
      continue;
    const int64_t offset = access[p].address * side.width;
    if (access[p].write < 0) {
      memory_.Spoil(offset, written[p]);
      continue;
    }
    memory_.Write(offset, access[p].data, written[p]);
    if (access[p].write == 1 && access[p].address >= 0 && access[p].address < side.words)
      memory_.Spoil(offset, access[p].undefinedMask);
  }
  // Both ports writing one bit: undefined.
  if (!written[kA].is_zero() && !written[kB].is_zero()) {
    const int64_t offsetB = access[kB].address * sides_[kB].width;
    const int64_t offsetA = access[kA].address * sides_[kA].width;
    for (int bit = 0; bit < sides_[kB].width; ++bit) {
      const int64_t index = offsetB + bit;
      const int64_t inA = index - offsetA;
      if (((written[kB].word(bit / 32) >> (bit % 32)) & 1u) && inA >= 0 && inA < sides_[kA].width &&
          ((written[kA].word(static_cast<int>(inA) / 32) >> (inA % 32)) & 1u)) {
        NUVO_UINTEGER one(0u, 1);
        one.set_bit(0, 1);
        memory_.Spoil(index, one);
      }
    }
  }

  for (int p : {kA, kB}) {
    Side& side = sides_[p];
    const Access& a = access[p];
    if (a.enable == 0 || a.read == 0)
      continue;
    if (a.read < 0 || a.address < 0 || a.address >= side.words) {
      side.readRegister = AllUndefined(side.width);
      continue;
    }
    const int64_t offset = a.address * side.width;
    NUVO_UINTEGER value = memory_.Read(offset, side.width);
    // Bits this edge wrote, on this port or the other.
    const int other = 1 - p;
    const int64_t otherOffset = access[other].address * sides_[other].width;
    const bool ownWrite = !written[p].is_zero() || !a.undefinedMask.is_zero();
    for (int bit = 0; bit < side.width; ++bit) {
      const bool byOwn = (written[p].word(bit / 32) >> (bit % 32)) & 1u;
      const int64_t inOther = offset + bit - otherOffset;
      const bool byOther = inOther >= 0 && inOther < sides_[other].width &&
                           ((written[other].word(static_cast<int>(inOther) / 32) >> (inOther % 32)) & 1u);
      const std::string& mode = byOther && !byOwn ? mixedMode_ : side.sameModeText;
      const bool oldData = ModelKit::EqualsIgnoringCase(mode, "OLD_DATA");
      const bool newData =
          ModelKit::EqualsIgnoringCase(mode, byOther && !byOwn ? "NEW_DATA" : "NEW_DATA_NO_NBE_READ") ||
          ModelKit::EqualsIgnoringCase(mode, "NEW_DATA_WITH_NBE_READ");
      const auto take = [&](const NUVO_UINTEGER& from) {
        const int v = (from.word(bit / 32) >> (bit % 32)) & 1u;
        const int x = (from.x_word(bit / 32) >> (bit % 32)) & 1u;
        value.set_bit(bit, v);
        if (x)
          value.set_x_bit(bit);
      };
      if (byOwn || byOther) {
        if (oldData)
          take(before[p]);
        else if (!newData)
          value.set_x_bit(bit);
      } else if (ownWrite && ModelKit::EqualsIgnoringCase(side.sameModeText, "NEW_DATA_NO_NBE_READ")) {
        value.set_x_bit(bit); // a byte this write left alone reads undefined in this mode
      }
    }
    side.readRegister = value;
  }
}

void SyncRamCell::ApplyClears() {
  for (Side& side : sides_) {
    const int clear = Clear(side.clearOutput);
    if (clear == 0)
      continue;
    NUVO_UINTEGER& target = side.outputRegistered ? side.outputRegister : side.readRegister;
    target = clear == 1 ? NUVO_UINTEGER(0u, side.width) : AllUndefined(side.width);
    if (Clear(side.clearAddress) == 1)
      side.addressRegister = 0;
  }
}

void SyncRamCell::ShowOutputs() {
  for (Side& side : sides_)
    side.q->value = side.outputRegistered ? side.outputRegister : side.readRegister;
  ecc_->value = 0u;
}

void SyncRamCell::Step() {
  if (!built_) {
    for (Side& side : sides_)
      side.q->value = AllUndefined(side.width);
    return;
  }
  if (Rising(*clocks_[0]) || Rising(*clocks_[1]))
    Edge();
  ApplyClears();
  ShowOutputs();
}

} // namespace

ZMOD_KIT_ENTRY_POINTS(SyncRamCell)
