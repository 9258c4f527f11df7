// zmod_hemsyncram: the synchronous RAM / ROM. One bit array of numwords_a
// words of width_a, seen by port A at width_a and port B at width_b. Addresses,
// data and controls are registered at the edge; q is one cycle behind the
// address, two with a registered output.
#include "kit/model_kit.h"
#include "kit/value_helpers.h"
#include "memory/bit_memory.h"
#include "memory/memory_file.h"
#include "memory/word_address.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using MemoryModel::BitMemory;
using MemoryModel::WordAddress;
using ModelKit::AllUndefined;
using ModelKit::Port;

constexpr int kA = 0;
constexpr int kB = 1;

// What one port's input registers took at an edge. The values are sized to
// the port's width once (assignments keep a value's width) and reused.
struct Access {
  int enable = 0;       // the input clock enable: 1, 0 or -1 (undefined)
  int64_t address = -1; // -1: undefined
  int write = 0;        // 1, 0 or -1
  int read = 0;
  bool writes = false; // write != 0 at an address inside the memory: bitMask is written
  NUVO_UINTEGER data{0u, 1};
  NUVO_UINTEGER bitMask{0u, 1};       // the bits of the word the byte enables let through
  NUVO_UINTEGER undefinedMask{0u, 1}; // bits whose byte enable is undefined
  NUVO_UINTEGER before{0u, 1};        // the addressed word before this edge's writes
};

// What a read sees of the bits written at the same edge.
struct ReadDuringWrite {
  bool old = false;     // the bits before the write
  bool newData = false; // the bits written; neither: undefined
};

// One port of the RAM: what a word edge (FastEdge) and the outputs' show
// read first, on three lines, then the rest.
struct alignas(64) Side {
  Port* q = nullptr;
  bool outputRegistered = false;
  bool unwrittenBytesUndefined = false; // a write spoils the read of the bytes it left alone
  bool canRead = false;
  bool canWrite = false;
  NUVO_UINTEGER readRegister{0u, 1};
  // The ports an edge reads, set by Rewire: null where what they give is
  // fixed until the next declaration.
  const Port* enablePort = nullptr;         // null: enabled
  const Port* stallPort = nullptr;          // null: never stalled
  const Port* writePort = nullptr;          // null: never writes
  const Port* readPort = nullptr;           // null: reads readIdle
  const Port* addressPort = nullptr;        // null: the address is idleAddress
  const NUVO_UINTEGER* dataInput = nullptr; // the port's value, or idleData
  int64_t words = 0;
  int64_t addressRegister = 0; // -1: undefined
  int64_t idleAddress = 0;
  int width = 1;
  int readIdle = 0;
  uint32_t mask = 0; // the bits of a word of this side
  // The masks ByteMasks makes of idleByteena.
  uint32_t idleOn = 0;
  uint32_t idleUndefined = 0;
  // The read-during-write modes as masks of all ones or none (ReadMasks).
  uint32_t oldOwn = 0;
  uint32_t oldMixed = 0;
  uint32_t spoilOwn = 0;
  uint32_t spoilMixed = 0;
  int clearOutput = -1; // aclr index, -1: none
  int clearAddress = -1;
  Port* data = nullptr;
  Port* address = nullptr;
  Port* wren = nullptr;
  Port* rden = nullptr;
  Port* stall = nullptr;
  Port* byteena = nullptr;
  int inputEnable = -1; // clocken index, -1: bypassed
  int outputEnable = -1;
  int clearData = -1;
  int clearWrite = -1;
  int clearRead = -1;
  int clearByteEnable = -1;
  NUVO_UINTEGER outputRegister{0u, 1};
  Access access;
  // Which inputs are connected, and what the unconnected data and byte
  // enables read, kept here (see SyncRamCell::Rewire).
  bool stallWired = false;
  bool wrenWired = false;
  bool rdenWired = false;
  const NUVO_UINTEGER* byteenaInput = nullptr;
  NUVO_UINTEGER idleData{0u, 1};
  NUVO_UINTEGER idleByteena{0u, 1};
};

// What Sample takes at an edge, on words (SyncRamCell::FastEdge).
struct WordAccess {
  int enable = 0;
  int64_t address = -1;
  int write = 0;
  int read = 0;
  bool writes = false;
  uint32_t on = 0;        // bitMask
  uint32_t undefined = 0; // undefinedMask
  uint32_t before = 0;
  uint32_t beforeUndefined = 0;
};

class SyncRamCell : public ModelKit::Cell {
protected:
  void Build() override;
  void Step() override;
  // Step's work when it may change something.
  [[gnu::noinline]] void Settle();

private:
  int Clear(int index) const { return index < 0 || !aclrWired_[index] ? 0 : aclr_[index]->Level(); }
  int Enable(int index) const { return index < 0 || !clockenWired_[index] ? 1 : clocken_[index]->Level(); }
  void Rewire();
  void SetUpSide(int p, const char* suffix, int width, int64_t words);
  void Sample(Side& side);
  void ByteMasks(Side& side, const NUVO_UINTEGER& enables);
  [[gnu::always_inline]] inline void ClockOutput(Side& side);
  void Edge();
  // Edge on words, for a cell whose ports are one word wide, with no clear
  // and no byte enable connected: the same state after it as Edge leaves
  // (the accesses' values, read only within an edge, are not kept).
  // Answers which sides' shown registers the edge may have changed (bit p
  // for side p).
  unsigned FastEdge();
  [[gnu::always_inline]] inline void FastSample(Side& side, WordAccess& access);
  [[gnu::always_inline]] inline void FastWrite(const Side& side, const WordAccess& access);
  [[gnu::always_inline]] inline void FastRead(Side& side, const WordAccess& access, const Side& otherSide,
                                              const WordAccess& other);
  void WriteBoth();
  void ReadAfterWrites(int p);
  // The start of a read after writes: false when the port reads nothing at
  // this edge, or reads undefined (the read register then set so); else the
  // read register holds the addressed word.
  bool ReadAddressed(Side& side, int enable, int read, int64_t address);
  // The end of a one-word read after writes: the bits written (own, and
  // byOther by the other port only) and the word before the edge merged in.
  static void MergeWord(Side& side, uint32_t own, uint32_t byOther, bool ownWrite, uint32_t before,
                        uint32_t beforeUndefined);
  void ApplyClears();
  void ShowOutputs();

  // What every Step reads first, on a line of its own, and each side's from
  // a line of its own.
  alignas(64) bool built_ = false;
  bool clockenWired_[4] = {};
  bool aclrWired_[2] = {};
  bool fast_ = false;     // edges take FastEdge (set by Rewire)
  bool idle_ = false;     // the outputs show the registers and no clear is wired: a Step between edges changes nothing
  uint32_t wiring_ = ~0u; // the declaration count the flags were read at
  int byteSize_ = 8;
  Port* clocks_[2] = {};
  Port* ecc_ = nullptr;
  Port* aclr_[2] = {};
  BitMemory memory_;
  Port* clocken_[4] = {};
  Side sides_[2];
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
  for (NUVO_UINTEGER* value : {&side.readRegister, &side.outputRegister, &side.access.data, &side.access.bitMask,
                               &side.access.undefinedMask, &side.access.before})
    value->resize(static_cast<unsigned>(side.width));
  const std::string same = params_.Text("read_during_write_mode_port_" + s, "NEW_DATA_NO_NBE_READ");
  const std::string mixed = params_.Text("read_during_write_mode_mixed_ports", "DONT_CARE");
  const auto is = [](const std::string& mode, const char* name) { return ModelKit::EqualsIgnoringCase(mode, name); };
  // Of the bits this port wrote, and of those only the other port wrote.
  const ReadDuringWrite samePort = {is(same, "OLD_DATA"),
                                    is(same, "NEW_DATA_NO_NBE_READ") || is(same, "NEW_DATA_WITH_NBE_READ")};
  const ReadDuringWrite mixedPort = {is(mixed, "OLD_DATA"),
                                     is(mixed, "NEW_DATA") || is(mixed, "NEW_DATA_WITH_NBE_READ")};
  side.unwrittenBytesUndefined = is(same, "NEW_DATA_NO_NBE_READ");
  const auto all = [](bool on) { return on ? ~0u : 0u; };
  side.oldOwn = all(samePort.old);
  side.oldMixed = all(mixedPort.old);
  side.spoilOwn = all(!samePort.old && !samePort.newData);
  side.spoilMixed = all(!mixedPort.old && !mixedPort.newData);
  side.mask = Port::MaskOf(side.width);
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
  SkipRepeatedSteps(); // evaluations between edges only recompute the outputs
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
  byteSize_ = params_.Integer("byte_size", 8) > 0 ? params_.Integer("byte_size", 8) : 8;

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
    MemoryModel::LoadMemoryFile(file, widthA, words, "zmod_hemsyncram",
                                [&](int64_t word, const NUVO_UINTEGER& value) { memory_.Write(word * widthA, value); });
}

// Which inputs are connected and what the unconnected ones read, kept in the
// cell so that an edge does not touch the ports of unconnected inputs: they
// read their idle values until a port is declared again.
void SyncRamCell::Rewire() {
  wiring_ = PortChanges();
  idle_ = false; // a declaration may have reset an output
  for (int i = 0; i < 4; ++i)
    clockenWired_[i] = clocken_[i]->connected;
  for (int i = 0; i < 2; ++i)
    aclrWired_[i] = aclr_[i]->connected;
  for (Side& side : sides_) {
    side.stallWired = side.stall->connected;
    side.wrenWired = side.wren->connected;
    side.rdenWired = side.rden->connected;
    // Sized first: an assignment keeps the target's width.
    const NUVO_UINTEGER& idleData = Read(*side.data, 0);
    side.idleData.resize(static_cast<unsigned>(idleData.width()));
    side.idleData = idleData;
    const NUVO_UINTEGER& idleByteena = Read(*side.byteena, ModelKit::Cell::kIdleOnes);
    side.idleByteena.resize(static_cast<unsigned>(idleByteena.width()));
    side.idleByteena = idleByteena;
    side.dataInput = side.data->connected ? &side.data->value : &side.idleData;
    side.byteenaInput = side.byteena->connected ? &side.byteena->value : &side.idleByteena;
  }
  fast_ = !aclrWired_[0] && !aclrWired_[1];
  for (Side& side : sides_) {
    fast_ = fast_ && side.width <= 32 && !side.byteena->connected && side.idleByteena.fits_word() &&
            side.dataInput->fits_word();
    if (!fast_)
      continue;
    // The byte enables read their idle value until the next declaration.
    ByteMasks(side, side.idleByteena);
    side.idleOn = static_cast<uint32_t>(side.access.bitMask.value64());
    side.idleUndefined = static_cast<uint32_t>(side.access.undefinedMask.value64());
    const bool enableWired = side.inputEnable >= 0 && clockenWired_[side.inputEnable];
    side.enablePort = enableWired ? clocken_[side.inputEnable] : nullptr;
    side.stallPort = side.stallWired ? side.stall : nullptr;
    side.writePort = side.wrenWired && side.canWrite ? side.wren : nullptr;
    side.readPort = side.rdenWired && side.canRead ? side.rden : nullptr;
    side.readIdle = !side.rdenWired && side.canRead ? 1 : 0;
    side.addressPort = side.address->connected ? side.address : nullptr;
    side.idleAddress = WordAddress(Read(*side.address, 0), side.words);
  }
}

void SyncRamCell::Sample(Side& side) {
  Access& access = side.access;
  access.enable = Enable(side.inputEnable);
  access.address = -1;
  access.write = 0;
  access.read = 0;
  access.writes = false;
  ModelKit::SetZero(access.data);
  ModelKit::SetZero(access.bitMask);
  ModelKit::SetZero(access.undefinedMask);
  if (access.enable == 0)
    return;
  const bool undefinedEnable = access.enable < 0;

  if (!side.stallWired || side.stall->Level() != 1) {
    side.addressRegister = undefinedEnable ? -1 : WordAddress(Read(*side.address, 0), side.words);
    const int cleared = Clear(side.clearAddress);
    if (cleared != 0)
      side.addressRegister = cleared == 1 ? 0 : -1;
  }
  access.address = side.addressRegister;

  const auto control = [&](bool allowed, Port& port, bool wired, int clear) {
    if (!allowed)
      return 0;
    const int cleared = Clear(clear);
    if (cleared != 0)
      return cleared == 1 ? 0 : -1;
    const int level = wired ? port.Level() : 1;
    return undefinedEnable && level != 0 ? -1 : level;
  };
  access.write = control(side.canWrite, *side.wren, side.wrenWired, side.clearWrite);
  if (!side.wrenWired && side.canWrite)
    access.write = 0; // a write port writes only when told to
  access.read = control(side.canRead, *side.rden, side.rdenWired, side.clearRead);
  access.writes = access.write != 0 && access.address >= 0 && access.address < side.words;

  const int dataClear = Clear(side.clearData);
  if (dataClear == 0)
    access.data = *side.dataInput; // cut or extended to the port's width
  else if (dataClear < 0)
    ModelKit::SetUndefined(access.data);

  if (Clear(side.clearByteEnable) == 1)
    return; // every byte enable cleared: nothing let through
  ByteMasks(side, *side.byteenaInput);
}

// The bits each byte enable covers, byte_size bits apiece (a single enable
// covers the whole word): into the write mask when 1, the undefined mask when
// undefined. Bits no enable covers are in neither.
void SyncRamCell::ByteMasks(Side& side, const NUVO_UINTEGER& enables) {
  Access& access = side.access;
  const bool single = side.byteena->width <= 1;
  const int size = single ? side.width : byteSize_;
  const int count = single ? 1 : std::min(enables.width(), (side.width + size - 1) / size);
  if (side.width <= 32 && enables.fits_word()) { // one word: both masks start at 0
    uint32_t on = 0;
    uint32_t undefined = 0;
    for (int k = 0; k < count; ++k) {
      const int from = k * size;
      const int to = std::min(from + size, side.width);
      const uint32_t bits = (to >= 32 ? ~0u : (1u << to) - 1u) & ~((1u << from) - 1u);
      if ((enables.x64() >> k) & 1u)
        undefined |= bits;
      else if ((enables.value64() >> k) & 1u)
        on |= bits;
    }
    access.bitMask.set_planes64(on, 0, 0);
    access.undefinedMask.set_planes64(undefined, 0, 0);
    return;
  }
  for (int k = 0; k < count; ++k) {
    const bool undefined = (enables.x_word(k / 32) >> (k % 32)) & 1u;
    const bool on = (enables.word(k / 32) >> (k % 32)) & 1u;
    if (!undefined && !on)
      continue;
    NUVO_UINTEGER& mask = undefined ? access.undefinedMask : access.bitMask;
    const int from = k * size;
    const int to = std::min(from + size, side.width);
    for (int i = from / 32; i * 32 < to; ++i) {
      const int low = std::max(from - i * 32, 0);
      const int high = std::min(to - i * 32, 32);
      const uint32_t bits = (high >= 32 ? ~0u : (1u << high) - 1u) & ~((1u << low) - 1u);
      mask.set_word(i, mask.word(i) | bits);
    }
  }
}

// The output register takes what the read register held before this edge.
void SyncRamCell::ClockOutput(Side& side) {
  if (!side.outputRegistered)
    return;
  const int enable = Enable(side.outputEnable);
  if (enable == 1)
    side.outputRegister = side.readRegister;
  else if (enable < 0)
    ModelKit::SetUndefined(side.outputRegister);
}

void SyncRamCell::Edge() {
  for (Side& side : sides_) {
    ClockOutput(side);
    Sample(side);
  }
  // Old contents of the words read, then the writes, then the new contents.
  // Only a read after the writes looks at the old contents.
  for (Side& side : sides_) {
    if (side.access.enable != 0 && side.access.read != 0)
      memory_.ReadInto(side.access.address * side.width, side.access.before); // undefined outside
  }
  WriteBoth();
  ReadAfterWrites(kA);
  ReadAfterWrites(kB);
}

void SyncRamCell::WriteBoth() {
  for (Side& side : sides_) {
    const Access& access = side.access;
    const bool written = access.writes && !ModelKit::IsZero(access.bitMask);
    if (!written && ModelKit::IsZero(access.undefinedMask))
      continue;
    const int64_t offset = access.address * side.width;
    if (access.write < 0) {
      if (written)
        memory_.Spoil(offset, access.bitMask);
      continue;
    }
    if (written)
      memory_.Write(offset, access.data, access.bitMask);
    if (access.write == 1 && access.writes && !ModelKit::IsZero(access.undefinedMask))
      memory_.Spoil(offset, access.undefinedMask); // nothing to spoil under an empty mask
  }
  // Both ports writing one bit: undefined.
  const Access& a = sides_[kA].access;
  const Access& b = sides_[kB].access;
  if (!a.writes || !b.writes)
    return;
  const int64_t offsetA = a.address * sides_[kA].width;
  const int64_t offsetB = b.address * sides_[kB].width;
  for (int i = 0; i < b.bitMask.num_words(); ++i) {
    const int64_t from = offsetB + int64_t(32) * i;
    memory_.SpoilWord(from, b.bitMask.word(i) & ModelKit::WordAt(a.bitMask, from - offsetA));
  }
}

// Sample with every clear at 0, the byte enables at their idle value and
// one-word values, through what Rewire kept of the ports.
void SyncRamCell::FastSample(Side& side, WordAccess& access) {
  const int enable = side.enablePort != nullptr ? side.enablePort->Level() : 1;
  access.enable = enable;
  if (enable == 0)
    return; // nothing read or written at this edge
  const bool undefinedEnable = enable < 0;
  if (side.stallPort == nullptr || side.stallPort->Level() != 1) {
    const int64_t address =
        side.addressPort != nullptr ? WordAddress(side.addressPort->value, side.words) : side.idleAddress;
    side.addressRegister = undefinedEnable ? -1 : address;
  }
  const int64_t address = side.addressRegister;
  access.address = address;
  // A write port writes only when told to.
  int write = side.writePort != nullptr ? side.writePort->Level() : 0;
  int read = side.readPort != nullptr ? side.readPort->Level() : side.readIdle;
  if (undefinedEnable) {
    write = write != 0 ? -1 : 0;
    read = read != 0 ? -1 : 0;
  }
  access.write = write;
  access.read = read;
  access.writes = write != 0 && address >= 0 && address < side.words;
  access.on = side.idleOn;
  access.undefined = side.idleUndefined;
}

namespace {

// WordAt of a one-word plane: 32 bits of it from bit from, 0 outside.
uint32_t WordAtOne(uint32_t word, int64_t from) {
  if (from == 0)
    return word;
  if (from >= 32 || from <= -32)
    return 0u;
  const int64_t first = from >= 0 ? from / 32 : -((-from + 31) / 32);
  const int shift = static_cast<int>(from - first * 32);
  const auto at = [&](int64_t i) { return i == 0 ? word : 0u; };
  const uint32_t low = at(first) >> shift;
  return shift == 0 ? low : low | (at(first + 1) << (32 - shift));
}

} // namespace

unsigned SyncRamCell::FastEdge() {
  Side& a = sides_[kA];
  Side& b = sides_[kB];
  ClockOutput(a);
  ClockOutput(b);
  WordAccess accessA;
  WordAccess accessB;
  FastSample(a, accessA);
  FastSample(b, accessB);
  if (accessA.enable != 0 && accessA.read != 0)
    memory_.ReadBits(accessA.address * a.width, a.width, accessA.before, accessA.beforeUndefined);
  if (accessB.enable != 0 && accessB.read != 0)
    memory_.ReadBits(accessB.address * b.width, b.width, accessB.before, accessB.beforeUndefined);
  FastWrite(a, accessA);
  FastWrite(b, accessB);
  if (accessA.writes && accessB.writes) { // both ports writing one bit: undefined
    const int64_t offsetA = accessA.address * a.width;
    const int64_t offsetB = accessB.address * b.width;
    memory_.SpoilWord(offsetB, accessB.on & WordAtOne(accessA.on, offsetB - offsetA));
  }
  FastRead(a, accessA, b, accessB);
  FastRead(b, accessB, a, accessA);
  const auto changed = [](const Side& side, const WordAccess& access) {
    return side.outputRegistered || (access.enable != 0 && access.read != 0);
  };
  return (changed(a, accessA) ? 1u : 0u) | (changed(b, accessB) ? 2u : 0u);
}

// WriteBoth on words, for one side.
void SyncRamCell::FastWrite(const Side& side, const WordAccess& access) {
  const bool written = access.writes && access.on != 0;
  if (!written && access.undefined == 0)
    return;
  const int64_t offset = access.address * side.width;
  if (access.write < 0) {
    if (written)
      memory_.SpoilWord(offset, access.on);
    return;
  }
  if (written) {
    // As the assignment to the access's value of the side's width would cut it.
    const NUVO_UINTEGER& data = *side.dataInput;
    const uint32_t undefined = data.is_z() ? ~0u : static_cast<uint32_t>(data.x64()) & side.mask;
    memory_.WriteBits(offset, static_cast<uint32_t>(data.value64()) & side.mask, undefined, access.on);
  }
  if (access.write == 1 && access.writes && access.undefined != 0)
    memory_.SpoilWord(offset, access.undefined);
}

// Of one word of a read after writes: the bits that take the word before the
// edge, and those that read undefined.
struct ReadWordMasks {
  uint32_t takeOld;
  uint32_t spoil;
};

ReadWordMasks ReadMasks(const Side& side, uint32_t own, uint32_t byOther, uint32_t inWord, bool ownWrite) {
  const uint32_t mixed = byOther & ~own;
  const uint32_t takeOld = (own & side.oldOwn) | (mixed & side.oldMixed);
  uint32_t spoil = (own & side.spoilOwn) | (mixed & side.spoilMixed);
  if (ownWrite && side.unwrittenBytesUndefined)
    spoil |= ~(own | byOther) & inWord; // a byte this write left alone reads undefined in this mode
  return {takeOld, spoil};
}

// The read register after this edge's writes, by the read-during-write rules:
// bits written on this port follow its own mode, bits only the other port
// wrote the mixed-port mode; old data takes the word before the edge, neither
// old nor new reads undefined.
void SyncRamCell::ReadAfterWrites(int p) {
  Side& side = sides_[p];
  const Access& a = side.access;
  if (!ReadAddressed(side, a.enable, a.read, a.address))
    return;
  NUVO_UINTEGER& value = side.readRegister;
  const int64_t offset = a.address * side.width;
  const Side& otherSide = sides_[1 - p];
  const Access& other = otherSide.access;
  const int64_t otherOffset = other.address * otherSide.width;
  const bool ownWrite = (a.writes && !ModelKit::IsZero(a.bitMask)) || !ModelKit::IsZero(a.undefinedMask);
  if (value.fits_word()) { // the loop below on its one word, flags as it leaves them
    const uint32_t own = a.writes ? static_cast<uint32_t>(a.bitMask.value64()) : 0u;
    const uint32_t byOther = other.writes ? ModelKit::WordAt(other.bitMask, offset - otherOffset) : 0u;
    MergeWord(side, own, byOther, ownWrite, static_cast<uint32_t>(a.before.value64()),
              static_cast<uint32_t>(a.before.x64()));
    return;
  }
  const uint32_t top = side.width % 32 == 0 ? ~0u : (1u << (side.width % 32)) - 1u;
  for (int i = 0; i < value.num_words(); ++i) {
    const uint32_t inWord = i == value.num_words() - 1 ? top : ~0u;
    const uint32_t own = a.writes ? a.bitMask.word(i) : 0u;
    const uint32_t byOther = other.writes ? ModelKit::WordAt(other.bitMask, offset + 32 * i - otherOffset) : 0u;
    const auto [takeOld, spoil] = ReadMasks(side, own, byOther, inWord, ownWrite);
    const uint32_t v = (value.word(i) & ~takeOld) | (a.before.word(i) & takeOld);
    const uint32_t x = (value.x_word(i) & ~takeOld) | (a.before.x_word(i) & takeOld) | spoil;
    value.set_word(i, v);
    value.set_x_word(i, x);
  }
  ModelKit::SyncUndefinedFlag(value);
}

bool SyncRamCell::ReadAddressed(Side& side, int enable, int read, int64_t address) {
  if (enable == 0 || read == 0)
    return false;
  if (read < 0 || address < 0 || address >= side.words) {
    ModelKit::SetUndefined(side.readRegister);
    return false;
  }
  memory_.ReadInto(address * side.width, side.readRegister);
  return true;
}

void SyncRamCell::MergeWord(Side& side, uint32_t own, uint32_t byOther, bool ownWrite, uint32_t before,
                            uint32_t beforeUndefined) {
  NUVO_UINTEGER& value = side.readRegister;
  const uint32_t top = side.width % 32 == 0 ? ~0u : (1u << (side.width % 32)) - 1u;
  const auto [takeOld, spoil] = ReadMasks(side, own, byOther, top, ownWrite);
  const uint32_t v = (static_cast<uint32_t>(value.value64()) & ~takeOld) | (before & takeOld);
  const uint32_t x = ((static_cast<uint32_t>(value.x64()) & ~takeOld) | (beforeUndefined & takeOld) | spoil) & top;
  value.set_planes64(v & top, x, x != 0 ? NUVO_UINTEGER::kFlagX : 0);
}

// ReadAfterWrites on words: the word read after the writes and merged with
// the word before the edge by the read-during-write modes (as MergeWord
// does), stored once.
void SyncRamCell::FastRead(Side& side, const WordAccess& a, const Side& otherSide, const WordAccess& other) {
  if (a.enable == 0 || a.read == 0)
    return;
  if (a.read < 0 || a.address < 0 || a.address >= side.words) {
    ModelKit::SetUndefined(side.readRegister);
    return;
  }
  const int64_t offset = a.address * side.width;
  uint32_t value = 0;
  uint32_t undefined = 0;
  memory_.ReadBits(offset, side.width, value, undefined);
  const uint32_t own = a.writes ? a.on : 0u;
  const uint32_t byOther = other.writes ? WordAtOne(other.on, offset - other.address * otherSide.width) : 0u;
  const bool ownWrite = (a.writes && a.on != 0) || a.undefined != 0;
  const auto [takeOld, spoil] = ReadMasks(side, own, byOther, side.mask, ownWrite);
  const uint32_t v = (value & ~takeOld) | (a.before & takeOld);
  const uint32_t x = ((undefined & ~takeOld) | (a.beforeUndefined & takeOld) | spoil) & side.mask;
  side.readRegister.set_planes64(v & side.mask, x, x != 0 ? NUVO_UINTEGER::kFlagX : 0);
}

void SyncRamCell::ApplyClears() {
  if (!aclrWired_[0] && !aclrWired_[1])
    return; // every clear reads 0
  for (Side& side : sides_) {
    const int clear = Clear(side.clearOutput);
    if (clear == 0)
      continue;
    NUVO_UINTEGER& target = side.outputRegistered ? side.outputRegister : side.readRegister;
    target = 0u;
    if (clear != 1)
      target.set_all_x();
    if (Clear(side.clearAddress) == 1)
      side.addressRegister = 0;
  }
}

void SyncRamCell::ShowOutputs() {
  for (Side& side : sides_)
    side.q->Show(side.outputRegistered ? side.outputRegister : side.readRegister);
  ecc_->ShowWord(0u);
}

void SyncRamCell::Step() {
  if (idle_ && wiring_ == PortChanges() && !Rising(*clocks_[0]) && !Rising(*clocks_[1]))
    return;
  Settle();
}

void SyncRamCell::Settle() {
  if (!built_) {
    for (Side& side : sides_)
      side.q->value = AllUndefined(side.width);
    return;
  }
  if (wiring_ != PortChanges())
    Rewire();
  if (Rising(*clocks_[0]) || Rising(*clocks_[1])) {
    if (!fast_) {
      Edge();
    } else if (const unsigned changed = FastEdge(); idle_) {
      // The outputs showed the registers before this edge and no clear is
      // wired: only a register the edge changed is shown again.
      for (int p : {kA, kB}) {
        Side& side = sides_[p];
        if ((changed >> p) & 1u)
          side.q->Show(side.outputRegistered ? side.outputRegister : side.readRegister);
      }
      return;
    }
  }
  ApplyClears();
  ShowOutputs();
  idle_ = !aclrWired_[0] && !aclrWired_[1]; // the registers change only at an edge or a clear
}

} // namespace

ZMOD_KIT_ENTRY_POINTS(SyncRamCell)
