// The toolkit every model library of ours is built on: a table of model
// instances behind integer handles, the parameters and ports each instance was
// given, edge detection for its clocks, and the eleven exported entry points
// (ZMOD_KIT_ENTRY_POINTS). A library supplies one Cell subclass: Build makes its
// state from the parameters and the declared ports, Step runs one evaluation.
#pragma once

#include "support/nuvo_uinteger.h"
#include "support/zmod_interface.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ModelKit {

// The parameters an instance received, by name. Texts compare ignoring case;
// an integer asked for a text parses it as strict decimal.
class Parameters {
public:
  // The library named in the lines printed about parameters.
  void SetOwner(const char* library) { owner_ = library != nullptr ? library : ""; }
  void SetText(const char* name, const char* text);
  void SetInteger(const char* name, int value);

  bool Has(std::string_view name) const;
  // The text, or the number in decimal; fallback when absent.
  std::string Text(std::string_view name, const char* fallback) const;
  // The number, or a text read as strict decimal; fallback when absent or not a
  // number (a text that is not one is reported on standard output, once).
  int Integer(std::string_view name, int fallback) const;
  // A number of any size at the given width: a text read as strict decimal of
  // any length (an optional '-' gives two's complement), cut to the width.
  // False when absent, empty or "UNUSED"; false and reported (once) when the
  // text is not a number.
  bool Number(std::string_view name, int width, NUVO_UINTEGER* value) const;
  // True when the text form equals expected, ignoring case; absent compares fallback.
  bool TextIs(std::string_view name, const char* expected, const char* fallback = "") const;

private:
  struct Value {
    bool isText;
    std::string text;
    int number;
  };
  // One line on standard output per parameter whose text is not a number.
  void ReportNotANumber(std::string_view name, const std::string& text) const;

  std::map<std::string, Value, std::less<>> values_;
  std::string owner_ = "model library";
  mutable std::set<std::string, std::less<>> reported_;
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
// Strict decimal: an optional '-', then digits only, within int; false otherwise.
bool ParseDecimal(std::string_view text, int* value);
// Strict decimal of any length, cut to the value's own width (two's complement
// for a leading '-'); false, with the value unchanged, for anything else.
bool ParseDecimal(std::string_view text, NUVO_UINTEGER* value);

// One port of an instance: declared by the simulator (width, connected), or made
// up by the cell for a port that was never declared (then never connected).
// What each call and each Step reads and writes (the flags, the level, the
// start of the name a call is confirmed by, the value) fills the port's first
// cache line, so that a call or a Step's read of a port touches that line only:
// a cycle's ports then fit the caches far better.
struct alignas(64) Port {
  // A name of up to this many letters is kept whole in head, followed by
  // zeros: its terminator is there too.
  static constexpr size_t kHeadLetters = 14;
  // The name's length, kept in head's last byte (no name's terminator
  // reaches it); kLongName for a longer name.
  static constexpr size_t kLengthByte = 15;
  static constexpr uint8_t kLongName = kHeadLetters + 1;

  Port() : connected(false), isClock(false) {}

  int width = 1;
  int8_t level = 0;         // see Level()
  int8_t previousLevel = 0; // clocks: the level at the end of the last evaluation
  bool connected;
  bool isClock;
  char head[16] = {};         // the name's first letters, zeros, the length
  NUVO_UINTEGER value{0u, 1}; // inputs: last value sent; outputs: current value

  // Bit 0 of the value: 1, 0, or -1 when undefined. Kept when the kit stores a
  // value (a send, a declaration, an output's start), so that the controls and
  // clocks read every cycle cost no value access; a cell reads it for inputs only.
  int Level() const { return level; }
  size_t HeadLength() const { return static_cast<uint8_t>(head[kLengthByte]); }
  void SetHead(std::string_view text) {
    std::memset(head, 0, sizeof head);
    std::memcpy(head, text.data(), std::min(text.size(), kHeadLetters));
    head[kLengthByte] = static_cast<char>(text.size() <= kHeadLetters ? text.size() : kLongName);
  }
  // True when the caller's text is this port's name, for a port whose name
  // holds no zero byte and is no longer than kHeadLetters (see
  // Ports::Confirms). It is confirmed on the port's line alone: its letters and terminator against the
  // caller's first bytes, all at once when those 16 bytes lie in one page
  // (then reading them is harmless even past the caller's terminator, and
  // what lies there never counts), else letter by letter. At once, the
  // answer takes no branch on the name's length, which changes from call to
  // call and follows no pattern a predictor learns.
  [[gnu::always_inline]] bool NamesShort(const char* text) const {
    const size_t length = HeadLength();
#if defined(__SSE2__) && !defined(__SANITIZE_ADDRESS__)
    constexpr uintptr_t kPage = 4096;
    if ((reinterpret_cast<uintptr_t>(text) & (kPage - 1)) <= kPage - sizeof head) {
      // The address only, passed through an empty asm: the compiler then
      // knows nothing of the object behind it, and reads the 16 bytes as told.
      const char* bytes = text;
      asm("" : "+r"(bytes));
      const __m128i theirs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
      const __m128i ours = _mm_loadu_si128(reinterpret_cast<const __m128i*>(head));
      const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(theirs, ours)));
      const unsigned wanted = (2u << length) - 1u; // the letters and the terminator
      return (same & wanted) == wanted;
    }
#endif
    return SameText(head, text, length);
  }
  // The caller's text against letters of the given length, letter by letter
  // and no further than the first difference, so that nothing past the
  // caller's terminator is read (the terminator is itself a difference).
  static bool SameText(const char* letters, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
      if (letters[i] != text[i])
        return false;
    }
    return text[length] == '\0';
  }
  void Store(const NUVO_UINTEGER& next) {
    value = next; // keeps the port's width
    Refresh();
  }
  void Refresh() { level = (value.x64() & 1u) != 0 ? -1 : static_cast<int>(value.value64() & 1u); }

  // Output setters for Step, which runs at every evaluation and mostly
  // recomputes what the outputs already hold: an unchanged value costs one
  // comparison and nothing is written. Show(v) leaves the value as value = v
  // would; ShowNumber(n) as value = n; ShowCount(n) as value = n modulo 2^width.
  void Show(const NUVO_UINTEGER& next) {
    if (value.width() == next.width() && value == next)
      return;
    value = next;
  }
  void ShowNumber(uint32_t number) {
    if (!value.fits_word()) {
      value = number;
      return;
    }
    const uint32_t masked = value.width() >= 32 ? number : number & ((1u << value.width()) - 1u);
    if (value.value64() == masked && value.x64() == 0 && value.state() == 0)
      return;
    value.set_planes64(masked, 0, 0);
  }
  void ShowCount(int64_t count) {
    if (value.width() <= 32)
      return ShowNumber(static_cast<uint32_t>(count));
    ShowWideCount(count);
  }
  void ShowWideCount(int64_t count);
};
static_assert(sizeof(Port) == 64, "a port is one cache line");

// What the kit keeps of a port beside its line, read only when a port is made
// or declared, when a long name is confirmed, and for idle values: kept apart,
// so that a cell's ports lie side by side, a line each.
struct PortDetails {
  bool declared = false;
  std::string name;
  // The idle value last asked for (Cell::Read), kept so that reading an
  // unconnected input allocates nothing after the first time.
  NUVO_UINTEGER idle{0u, 1};
  int64_t idleKind = 0;
  bool idleBuilt = false;
};

// value = 0 without the out-of-line zeroing for a one-word value.
inline void SetZero(NUVO_UINTEGER& value) {
  if (value.fits_word())
    value.set_planes64(0, 0, 0);
  else
    value = 0u;
}

// Ports by name. The simulator names a port with the same pointer on every
// call, so the entry points it calls each cycle find the port through that
// pointer: a table indexed by the pointer's address holds the port last found
// through it, and the port's own name confirms it (a caller may reuse a buffer
// for another name, and two pointers may share a slot). Only a text that the
// slot's port does not bear goes to the ordered map, and its port then takes
// the slot.
class Ports {
public:
  Ports() {
    kept_.reserve(kRememberedPorts);
    keptDetails_.reserve(kRememberedPorts);
    origin_ = reinterpret_cast<uintptr_t>(kept_.data()) - sizeof(Port);
  }
  Ports(const Ports&) = delete;
  Ports& operator=(const Ports&) = delete;

  // The first declaration makes the port; a later one with connected 1 marks it
  // driven. Widths below 1 count as 1.
  Port& Declare(const char* name, int connected, int width);
  // Inline: the entry points each cycle come here. One slot and one
  // comparison of the name confirm a pointer seen before.
  [[gnu::always_inline]] Port* Find(const char* name) {
    if (name == nullptr)
      return nullptr;
    const uintptr_t remembered = remembered_[Slot(name)];
    if (remembered != 0) {
      Port* const port = reinterpret_cast<Port*>(origin_ + remembered * kLine);
      if (Confirms(*port, name))
        return port;
    }
    return FindAndRemember(name);
  }
  Port* Find(std::string_view name);
  // The declared port, or a new undeclared one of the given width.
  Port& Use(std::string_view name, int width);
  // What is kept of a port of these beside its line.
  PortDetails& Details(const Port& port) const {
    const uintptr_t address = reinterpret_cast<uintptr_t>(&port);
    const uintptr_t first = reinterpret_cast<uintptr_t>(kept_.data());
    if (address >= first && address < first + kept_.size() * sizeof(Port))
      return keptDetails_[(address - first) / sizeof(Port)];
    return static_cast<const MorePort&>(port).details;
  }
  // True when the caller's text is the port's name (Port::NamesShort; a
  // longer name letter by letter).
  [[gnu::always_inline]] bool Confirms(const Port& port, const char* text) const {
    if (port.HeadLength() <= Port::kHeadLetters)
      return port.NamesShort(text);
    const std::string& whole = Details(port).name;
    return Port::SameText(whole.data(), text, whole.size());
  }

private:
  // A port made after the first kRememberedPorts, with its details.
  struct MorePort : Port {
    mutable PortDetails details;
  };

  static constexpr uintptr_t kLine = 64;
  static_assert(sizeof(Port) % kLine == 0, "a port fills whole lines");
  static constexpr uintptr_t kPortLines = sizeof(Port) / kLine;
  // The first ports made stay side by side in kept_ (reserved once, so they
  // never move), and a slot names one of them by one byte: its distance in
  // lines from origin_, the line one port before the first (0: an empty
  // slot). A cell's slots then take a line or two, and a remembered port's
  // address is one shift and one add away. Ports made later live in more_
  // and are found through the map alone.
  static constexpr size_t kRememberedPorts = 32;
  static_assert((kRememberedPorts + 1) * kPortLines <= 255, "a slot's byte names every kept port");
  static constexpr size_t kRememberedSlots = 256; // a power of two
  // By address, two bytes to a slot (the shortest name and its terminator): a
  // caller keeping its names side by side finds them in neighbouring slots, a
  // line or two for all of them, and no two of them in one slot.
  static size_t Slot(const char* name) {
    return static_cast<size_t>(reinterpret_cast<uintptr_t>(name) >> 1) & (kRememberedSlots - 1);
  }
  // The ordered map's answer, remembered under the pointer when found.
  Port* FindAndRemember(const char* name);

  uintptr_t origin_ = 0;
  std::array<uint8_t, kRememberedSlots> remembered_{};
  std::vector<Port> kept_;
  mutable std::vector<PortDetails> keptDetails_; // kept_[i]'s at i
  std::deque<MorePort> more_;
  // Every port by name.
  std::map<std::string, Port*, std::less<>> ports_;
};

// A cell starts a cache line, so that what every call reads or writes first
// (see below) lies on one line.
class alignas(64) Cell {
public:
  Cell() = default;
  virtual ~Cell() = default;
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;

  // What the entry points do; a cell overrides Build and Step, a test library
  // may override these to watch the calls. Results: 0 done, 1 refused.
  virtual int AddStringParameter(const char* name, const char* text);
  virtual int AddIntegerParameter(const char* name, int value);
  virtual int AddPortInformation(const char* name, int connected, int width);
  // The first init builds the state; later ones change nothing.
  virtual int InitModel();
  // Copies the value into the port at the port's width; unknown names are ignored.
  virtual int SetPortValue(const char* name, const NUVO_UINTEGER* value);
  // Builds the state first when no init came yet.
  virtual int EvaluateModel();
  // The port's value, valid until the next call; null for an unknown name.
  virtual const NUVO_UINTEGER* GetPortValue(const char* name);
  virtual uint32_t GetPortWord(const char* name);
  virtual int SetPortWord(const char* name, uint32_t value);

  // What SetPortValue, EvaluateModel and GetPortValue do, inline: the entry
  // points of a library whose cell class keeps these (see EntryCalls) call
  // them without the virtual call.
  int KitSetPortValue(const char* name, const NUVO_UINTEGER* value) {
    Port* port = ports_.Find(name);
    if (port == nullptr || value == nullptr)
      return 1;
    port->Store(*value);
    // Without a branch: whether a send is a clock going low follows no pattern.
    stepNeeded_ |= !port->isClock | (port->Level() != 0);
    return 0;
  }
  // Clock levels are remembered after the step, so that the next evaluation
  // can tell a rising edge from a level that was already high.
  int KitEvaluateModel() {
    if (!built_)
      EnsureBuilt();
    if (stepNeeded_ || !skipRepeats_)
      Step();
    stepNeeded_ = false;
    // The count in a local: a level stored could otherwise be the count.
    const uint32_t clockCount = clockCount_;
    for (uint32_t i = 0; i < clockCount; ++i)
      clocks_[i]->previousLevel = clocks_[i]->level;
    if (clockCount == clocks_.size()) {
      for (Port* clock : moreClocks_)
        clock->previousLevel = clock->level;
    }
    return 0;
  }
  const NUVO_UINTEGER* KitGetPortValue(const char* name) {
    Port* port = ports_.Find(name);
    return port != nullptr ? &port->value : nullptr;
  }

  ZmodHandle Handle() const { return handle_; }
  // The library's name, for the lines it prints.
  void SetLibraryName(const char* library) { params_.SetOwner(library); }
  // Called once by the handle table, right after the instance got its handle.
  void SetHandle(ZmodHandle handle) {
    handle_ = handle;
    OnCreated();
  }
  bool IsBuilt() const { return built_; }

protected:
  virtual void OnCreated() {}
  virtual void Build() = 0;
  virtual void Step() = 0;

  // For Build: the ports the cell reads and writes. An input that was never
  // declared connected reads its idle value; an output starts at 0.
  Port& Clock(const char* name) {
    Port& clock = ports_.Use(name, 1);
    clock.isClock = true;
    const auto kept = clocks_.begin() + clockCount_;
    if (std::find(clocks_.begin(), kept, &clock) != kept ||
        std::find(moreClocks_.begin(), moreClocks_.end(), &clock) != moreClocks_.end())
      return clock;
    if (clockCount_ < clocks_.size())
      clocks_[clockCount_++] = &clock;
    else
      moreClocks_.push_back(&clock);
    return clock;
  }
  Port& Input(const char* name, int width = 1) { return ports_.Use(name, width); }
  Port& Output(const char* name, int width = 1);
  // For Step: the value an input stands for, or its idle value when unconnected:
  // a number, kIdleOnes or kIdleUndefined. Valid until the next call for the
  // same port.
  static constexpr int64_t kIdleOnes = -2;
  static constexpr int64_t kIdleUndefined = -1;
  const NUVO_UINTEGER& Read(const Port& input, int64_t idle) const {
    return input.connected ? input.value : IdleValue(input, idle);
  }
  // Bit 0 of an input: 1, 0, or -1 when undefined; the idle level when unconnected.
  int ReadBit(const Port& input, int idle) const { return input.connected ? input.Level() : idle; }
  // True when the clock (a port made by Clock) went from 0 to 1 since the last evaluation.
  static bool Rising(const Port& clock) { return clock.Level() == 1 && clock.previousLevel == 0; }
  // For Build, by a cell whose evaluations between edges are idempotent (they
  // only recompute what the inputs and the state already gave): an evaluation
  // after which nothing was sent but clocks going to 0, and no port declared,
  // then changes nothing and its Step is left out.
  void SkipRepeatedSteps() { skipRepeats_ = true; }
  // Counts the port declarations, the only calls that change which ports are
  // connected: a cell that keeps what depends on that (so that its Step need
  // not read the ports of unconnected inputs) checks the count at each Step.
  uint32_t Declarations() const { return declarations_; }

private:
  // What every call reads or writes comes first, so that with the start of
  // ports_ (the first block of ports) it shares the object's first cache line.
  ZmodHandle handle_ = 0;
  bool built_ = false;
  bool skipRepeats_ = false;
  bool stepNeeded_ = true; // something was sent or declared since the last Step
  uint32_t declarations_ = 0;
  // The ports whose levels each evaluation remembers: the first few here, in
  // the object's first line, the rest in moreClocks_.
  uint32_t clockCount_ = 0;
  std::array<Port*, 4> clocks_{};

protected:
  Ports ports_;
  Parameters params_;

private:
  std::vector<Port*> moreClocks_; // the clocks after the first few

  void EnsureBuilt();
  // What an unconnected input reads (Read).
  const NUVO_UINTEGER& IdleValue(const Port& input, int64_t idle) const;
};

// The instances of one library: handle = index + 1; 0 means none. Instances
// stay until the library goes (the simulator never deletes them).
class HandleTable {
public:
  using Factory = std::unique_ptr<Cell> (*)();
  explicit HandleTable(Factory factory, const char* library = "model library") : factory_(factory), library_(library) {}

  // 0 when the factory gives nothing.
  ZmodHandle Create();
  // Null for 0, a handle never given, or a deleted instance.
  Cell* Find(ZmodHandle handle) const {
    // One unsigned comparison: a handle of 0 or below wraps far beyond the table.
    const size_t index = static_cast<size_t>(static_cast<int64_t>(handle)) - 1;
    if (index >= count_)
      return nullptr;
    return cells_[index].get();
  }
  void Delete(ZmodHandle handle);
  // Forgets every instance (test libraries only).
  void Clear() {
    cells_.clear();
    count_ = 0;
  }

private:
  Factory factory_;
  const char* library_;
  std::vector<std::unique_ptr<Cell>> cells_;
  size_t count_ = 0; // cells_.size(), kept for Find
};

// Runs work on the handle's instance; the fallback for a bad handle or for any
// exception, so nothing unwinds into the simulator.
template <typename Result, typename Work>
Result Guarded(const HandleTable& table, ZmodHandle handle, Result fallback, Work work) noexcept {
  try {
    Cell* cell = table.Find(handle);
    return cell != nullptr ? work(*cell) : fallback;
  } catch (...) {
    return fallback;
  }
}

// The per-cycle calls of the entry points on a cell that is a Known: the
// kit's inline work when Known keeps the kit's virtual (neither it nor a class
// between overrides it), else the virtual call. Known = Cell stands for a
// cell of any class.
template <typename Known>
struct EntryCalls {
  static int Set(Cell& cell, const char* name, const NUVO_UINTEGER* value) {
    if constexpr (Keeps(&Known::SetPortValue, &Cell::SetPortValue))
      return cell.KitSetPortValue(name, value);
    else
      return cell.SetPortValue(name, value);
  }
  static int Evaluate(Cell& cell) {
    if constexpr (Keeps(&Known::EvaluateModel, &Cell::EvaluateModel))
      return cell.KitEvaluateModel();
    else
      return cell.EvaluateModel();
  }
  static const NUVO_UINTEGER* Get(Cell& cell, const char* name) {
    if constexpr (Keeps(&Known::GetPortValue, &Cell::GetPortValue))
      return cell.KitGetPortValue(name);
    else
      return cell.GetPortValue(name);
  }

private:
  // A member Known inherits from Cell has Cell's member type; one it or a
  // class between overrides names that class instead.
  template <typename Seen, typename Own>
  static constexpr bool Keeps(Seen, Own) {
    return !std::is_same_v<Known, Cell> && std::is_same_v<Seen, Own>;
  }
};

ZmodHandle CreateEntry(HandleTable& table) noexcept;
int DeleteEntry(HandleTable& table, ZmodHandle handle) noexcept;

} // namespace ModelKit

// The name a library prints its messages under (the build defines it per library).
#ifndef ZMOD_LIBRARY_NAME
#define ZMOD_LIBRARY_NAME "model library"
#endif

// Defines the eleven exported entry points of a library whose cells are of
// CellClass (default-constructible, derived from ModelKit::Cell).
#define ZMOD_KIT_ENTRY_POINTS(CellClass)                                                                               \
  namespace {                                                                                                          \
  std::unique_ptr<ModelKit::Cell> MakeKitCell() { return std::make_unique<CellClass>(); }                              \
  }                                                                                                                    \
  ZMOD_KIT_ENTRY_POINTS_FOR(MakeKitCell, CellClass)

// The same with a factory function (std::unique_ptr<ModelKit::Cell> ()); one
// that answers null makes zmod_create_model answer 0. Its cells may be of any
// class, so every call on them is virtual.
#define ZMOD_KIT_ENTRY_POINTS_WITH_FACTORY(factory) ZMOD_KIT_ENTRY_POINTS_FOR(factory, ModelKit::Cell)

// The entry points over cells made by factory, all of them a Known.
// The table is built when the library loads (it needs nothing else built
// first), so the entry points reach it without a first-use check.
#define ZMOD_KIT_ENTRY_POINTS_FOR(factory, Known)                                                                      \
  namespace {                                                                                                          \
  ModelKit::HandleTable kitHandleTable(&factory, ZMOD_LIBRARY_NAME);                                                   \
  using KitEntryCalls = ModelKit::EntryCalls<Known>;                                                                   \
  }                                                                                                                    \
  ModelKit::HandleTable& KitHandleTable() { return kitHandleTable; }                                                   \
  extern "C" {                                                                                                         \
  ZmodHandle zmod_create_model() { return ModelKit::CreateEntry(KitHandleTable()); }                                   \
  int zmod_delete_model(ZmodHandle h) { return ModelKit::DeleteEntry(KitHandleTable(), h); }                           \
  int zmod_init_model(ZmodHandle h) {                                                                                  \
    return ModelKit::Guarded(KitHandleTable(), h, 1, [](ModelKit::Cell& c) { return c.InitModel(); });                 \
  }                                                                                                                    \
  int zmod_add_string_parameter_information(ZmodHandle h, const char* name, const char* text) {                        \
    return ModelKit::Guarded(KitHandleTable(), h, 1,                                                                   \
                             [&](ModelKit::Cell& c) { return c.AddStringParameter(name, text); });                     \
  }                                                                                                                    \
  int zmod_add_integer_parameter_information(ZmodHandle h, const char* name, int value) {                              \
    return ModelKit::Guarded(KitHandleTable(), h, 1,                                                                   \
                             [&](ModelKit::Cell& c) { return c.AddIntegerParameter(name, value); });                   \
  }                                                                                                                    \
  int zmod_add_port_information(ZmodHandle h, const char* name, int connected, int width) {                            \
    return ModelKit::Guarded(KitHandleTable(), h, 1,                                                                   \
                             [&](ModelKit::Cell& c) { return c.AddPortInformation(name, connected, width); });         \
  }                                                                                                                    \
  NUVO_UINTEGER* zmod_get_port_value_as_nuvo_int(ZmodHandle h, const char* name) {                                     \
    return const_cast<NUVO_UINTEGER*>(                                                                                 \
        ModelKit::Guarded(KitHandleTable(), h, static_cast<const NUVO_UINTEGER*>(nullptr),                             \
                          [&](ModelKit::Cell& c) { return KitEntryCalls::Get(c, name); }));                            \
  }                                                                                                                    \
  int zmod_set_port_value_by_nuvo_int(ZmodHandle h, const char* name, const NUVO_UINTEGER* value) {                    \
    return ModelKit::Guarded(KitHandleTable(), h, 1,                                                                   \
                             [&](ModelKit::Cell& c) { return KitEntryCalls::Set(c, name, value); });                   \
  }                                                                                                                    \
  uint32_t zmod_get_port_value(ZmodHandle h, const char* name) {                                                       \
    return ModelKit::Guarded(KitHandleTable(), h, 0u, [&](ModelKit::Cell& c) { return c.GetPortWord(name); });         \
  }                                                                                                                    \
  int zmod_set_port_value(ZmodHandle h, const char* name, uint32_t value) {                                            \
    return ModelKit::Guarded(KitHandleTable(), h, 1, [&](ModelKit::Cell& c) { return c.SetPortWord(name, value); });   \
  }                                                                                                                    \
  int zmod_evaluate_model(ZmodHandle h) {                                                                              \
    return ModelKit::Guarded(KitHandleTable(), h, 1, [](ModelKit::Cell& c) { return KitEntryCalls::Evaluate(c); });    \
  }                                                                                                                    \
  }
