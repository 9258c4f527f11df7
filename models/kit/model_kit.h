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
// What each call and each Step reads and writes (the name a call is confirmed
// by, the flags, the level, the value) fills the port's first cache line, so
// that a call or a Step's read of a port touches that line only: a cycle's
// ports then fit the caches far better.
struct alignas(64) Port {
  // A name of up to this many letters is kept whole in head, followed by
  // zeros (its terminator among them); a longer one is confirmed against the
  // whole name kept beside the port (see Ports).
  static constexpr size_t kHeadLetters = 13;

  Port() : connected(false), stepsOnAnySend(kStepDue) {}

  // The first 16 bytes, read at once by a call: the name's letters, zeros,
  // and which of those bytes a caller's text must match (one bit a byte: the
  // letters and the terminator), or -1 for a name not kept whole.
  char head[kHeadLetters + 1] = {};
  int16_t wanted = -1;
  int width = 1;
  int8_t level = 0;         // see Level()
  int8_t previousLevel = 0; // clocks: the level at the end of the last evaluation
  bool connected;
  // What a send to the port makes due, whatever its value: a Step for an
  // input (kStepDue), also a look at the outputs for an output (kOutputSent);
  // nothing for a clock, whose send makes a Step due unless it goes to 0.
  static constexpr uint8_t kStepDue = 1;
  static constexpr uint8_t kOutputSent = 2;
  uint8_t stepsOnAnySend;
  NUVO_UINTEGER value{0u, 1}; // inputs: last value sent; outputs: current value

  // Bit 0 of the value: 1, 0, or -1 when undefined. Kept when the kit stores a
  // value (a send, a declaration, an output's start), so that the controls and
  // clocks read every cycle cost no value access; a cell reads it for inputs only.
  int Level() const { return level; }
  bool HeadIsWhole() const { return wanted >= 0; }
  void SetHead(std::string_view text) {
    std::memset(head, 0, sizeof head);
    if (text.size() > kHeadLetters) {
      wanted = -1;
      return;
    }
    std::memcpy(head, text.data(), text.size());
    wanted = static_cast<int16_t>((2u << text.size()) - 1u);
  }
  // True when the caller's text is this port's name, for a port whose name is
  // kept whole in head: its letters and terminator against the caller's first
  // 16 bytes at once. Only for a text whose 16 bytes lie in one page (then
  // reading them is harmless even past the caller's terminator, and what lies
  // there never counts). The answer takes no branch on the name's length,
  // which changes from call to call and follows no pattern a predictor learns;
  // a name not kept whole (wanted -1) is never confirmed here.
  [[gnu::always_inline]] bool NamesInOnePage(const char* text) const {
#if defined(__SSE2__) && !defined(__SANITIZE_ADDRESS__)
    // Read in an asm, so that the compiler reads the 16 bytes as told,
    // whatever it knows of the object behind the text; as it may read any
    // memory, it stays after the caller's stores to the text.
    __m128i theirs;
    asm("movdqu (%1), %0" : "=x"(theirs) : "r"(text) : "memory");
    const __m128i ours = _mm_load_si128(reinterpret_cast<const __m128i*>(head));
    const uint32_t same = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(theirs, ours)));
    const uint32_t mask = static_cast<uint32_t>(int32_t{wanted}); // -1: bits no comparison sets
    return (same & mask) == mask;
#else
    return NamesWhole(text);
#endif
  }
  // The same letter by letter and no further than the first difference, so
  // that nothing past the caller's terminator is read (the terminator is
  // itself a difference): for any text.
  bool NamesWhole(const char* text) const {
    if (!HeadIsWhole())
      return false;
    for (size_t i = 0; i < sizeof head; ++i) {
      if (head[i] != text[i])
        return false;
      if (head[i] == '\0')
        return true;
    }
    return false; // not reached: a name kept whole has its terminator in head
  }
  // The caller's text against letters of the given length, as NamesWhole.
  static bool SameText(const char* letters, const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
      if (letters[i] != text[i])
        return false;
    }
    return text[length] == '\0';
  }
  // value = next for a word of the port's width, and the level; false, with
  // nothing changed, for any other value.
  [[gnu::always_inline]] bool StoreSameWord(const NUVO_UINTEGER& next) {
    if (!value.assign_same_word(next))
      return false;
    Refresh();
    return true;
  }
  void Store(const NUVO_UINTEGER& next) {
    value = next; // keeps the port's width
    Refresh();
  }
  void Refresh() {
    // Without a branch: -1 when bit 0 is undefined, else the bit.
    level = static_cast<int8_t>((value.value64() & 1u) | (0u - (value.x64() & 1u)));
  }

  // Output setters for Step, which runs at every evaluation and mostly
  // recomputes what the outputs already hold: an unchanged value costs one
  // comparison and nothing is written. Show(v) leaves the value as value = v
  // would; ShowNumber(n) as value = n; ShowCount(n) as value = n modulo 2^width.
  void Show(const NUVO_UINTEGER& next) {
    if (value.width() == next.width() && value == next)
      return;
    value = next;
  }
  void ShowNumber(uint32_t number) { ShowNumberWord(number, MaskOf(value.width())); }
  void ShowCount(int64_t count) {
    if (value.width() <= 32)
      return ShowNumber(static_cast<uint32_t>(count));
    ShowWideCount(count);
  }
  // The same for a cell that keeps the port's WordMask() (until a port
  // changes), and ShowWord for a word already below 2^width.
  void ShowWord(uint32_t word) {
    if (!value.fits_word()) {
      value = word;
      return;
    }
    if (value.value64() != word || value.x64() != 0 || value.state() != 0)
      value.set_planes64(word, 0, 0); // as value = word leaves it
  }
  void ShowNumberWord(uint32_t number, uint32_t mask) {
    if (!value.fits_word()) {
      value = number;
      return;
    }
    ShowWord(number & mask);
  }
  void ShowCountWord(int64_t count, uint32_t mask) {
    if (!value.fits_word())
      return ShowWideCount(count);
    ShowWord(static_cast<uint32_t>(count) & mask);
  }
  // The bits of a port of at most 32 bits (all 32 for a wider one).
  uint32_t WordMask() const { return MaskOf(width); }
  static uint32_t MaskOf(int bits) { return bits >= 32 ? ~0u : (1u << bits) - 1u; }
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
// pointer: a table indexed by the pointer's place in its page holds the port
// last found through it, and the port's own name confirms it (a caller may
// reuse a buffer for another name, and two pointers may share a slot). Only a
// text that the slot's port does not bear goes to the ordered map, and its
// port then takes the slot.
class Ports {
public:
  Ports() {
    // Line 0: a port no text names, in every slot nothing was remembered in.
    kept_.reserve(kRememberedPorts + 1);
    keptDetails_.reserve(kRememberedPorts + 1);
    kept_.emplace_back();
    keptDetails_.emplace_back();
    origin_ = reinterpret_cast<uintptr_t>(kept_.data());
  }
  Ports(const Ports&) = delete;
  Ports& operator=(const Ports&) = delete;

  // The first declaration makes the port; a later one with connected 1 marks it
  // driven. Widths below 1 count as 1.
  Port& Declare(const char* name, int connected, int width);
  // The port remembered under the pointer when the text confirms it, else
  // null (then Find answers). Inline: the entry points each cycle come here.
  // A slot that remembers nothing reads 0; one whose pointers' texts may not
  // be read 16 bytes at once (see kReadLetterByLetter) reads below 0.
  [[gnu::always_inline]] Port* Remembered(const char* name) const {
    const int8_t line = remembered_[Slot(name)];
    if (__builtin_expect(line > 0, 1)) {
      Port* const port = At(static_cast<uint8_t>(line));
      return port->NamesInOnePage(name) ? port : nullptr;
    }
    if (line == 0 || name == nullptr)
      return nullptr;
    Port* const port = At(static_cast<uint8_t>(line) & ~kReadLetterByLetter);
    return port->NamesWhole(name) ? port : nullptr;
  }
  // Line 0: named by no text; anything may write it, nothing reads it.
  Port& Unnamed() { return kept_.front(); }
  // Any text, null included; remembers the port found under the pointer.
  Port* Find(const char* name);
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
  // True when the caller's text is the port's name, read letter by letter.
  bool Confirms(const Port& port, const char* text) const {
    if (port.HeadIsWhole())
      return port.NamesWhole(text);
    const std::string& whole = Details(port).name;
    return Port::SameText(whole.data(), text, whole.size());
  }

private:
  // A port made after the first kRememberedPorts, with its details.
  struct MorePort : Port {
    mutable PortDetails details;
  };

  // The first ports made stay side by side in kept_ after line 0 (reserved
  // once, so they never move), and a slot names one of them by one byte: its
  // index there. A remembered port's address is then one shift and one add
  // away. Ports made later live in more_ and are found through the map alone.
  static constexpr size_t kRememberedPorts = 32;
  Port* At(uintptr_t index) const { return reinterpret_cast<Port*>(origin_ + index * sizeof(Port)); }
  // Added to the index in a slot whose pointers' 16 bytes may cross into the
  // next page, or be a null pointer's: those texts are confirmed letter by
  // letter.
  static constexpr uint8_t kReadLetterByLetter = 0x80;
  static_assert(kRememberedPorts < kReadLetterByLetter, "a slot's byte names every kept port");
  // By the pointer's place in its page, two bytes to a slot (the shortest
  // name and its terminator): a caller keeping its names side by side finds
  // them in neighbouring slots, a line or two for all of them, and no two of
  // them in one slot.
  static constexpr uintptr_t kPage = 4096;
  static constexpr size_t kRememberedSlots = kPage / 2;
  static size_t Slot(const char* name) { return (reinterpret_cast<uintptr_t>(name) & (kPage - 2)) >> 1; }
  // Whether the 16 bytes from any pointer of the slot lie in one page, and
  // the pointer is not null: not the page's first slot, nor those of its
  // last 16 bytes.
  static bool ReadsAtOnce(size_t slot) { return slot != 0 && slot < (kPage - 16) / 2; }

  uintptr_t origin_ = 0;
  std::array<int8_t, kRememberedSlots> remembered_{};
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
  Cell() { clocks_.fill(&ports_.Unnamed()); }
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

  // What SetPortValue, EvaluateModel and GetPortValue do: the entry points
  // of a library whose cell class keeps these (see EntryCalls) call them
  // without the virtual call.
  int KitSetPortValue(const char* name, const NUVO_UINTEGER* value) {
    if (SetRemembered(name, value))
      return 0;
    return SetFound(name, value);
  }
  int KitEvaluateModel() {
    if (EvaluateWithoutStep())
      return 0;
    EnsureBuilt();
    return EvaluateBuiltWithStep();
  }
  const NUVO_UINTEGER* KitGetPortValue(const char* name) {
    if (const NUVO_UINTEGER* value = GetRemembered(name))
      return value;
    return GetFound(name);
  }
  // Their usual work each cycle, inline and without a call: a send of a word
  // of the port's width to the port remembered under the name's pointer, an
  // evaluation with nothing to step, a read of a remembered port. False (or
  // null), with nothing changed, for anything else.
  [[gnu::always_inline]] bool SetRemembered(const char* name, const NUVO_UINTEGER* value) {
    Port* const port = ports_.Remembered(name);
    if (port == nullptr || value == nullptr || !port->StoreSameWord(*value))
      return false;
    NoteSend(*port);
    return true;
  }
  [[gnu::always_inline]] bool EvaluateWithoutStep() {
    if (stepNeeded_ != 0)
      return false;
    RememberClockLevels();
    return true;
  }
  // The rest of the evaluation of a built cell. An evaluation with stepNeeded_
  // clear steps nothing, which is right only for a cell that skips repeated
  // Steps (and once it does, it always does): so stepNeeded_ stays set while
  // the cell is not built and in a cell that steps every time.
  int EvaluateBuiltWithStep() {
    if ((stepNeeded_ & Port::kOutputSent) != 0)
      ++portChanges_; // what the cell showed may be overwritten: it looks again
    Step();
    stepNeeded_ = stepsEveryTime_;
    RememberClockLevels();
    return 0;
  }
  [[gnu::always_inline]] const NUVO_UINTEGER* GetRemembered(const char* name) const {
    const Port* const port = ports_.Remembered(name);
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
    clock.stepsOnAnySend = 0;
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
  void SkipRepeatedSteps() { stepsEveryTime_ = 0; }
  // Counts the port declarations, the only calls that change which ports are
  // connected, and the Steps after a send to an output, which overwrote what
  // the cell showed there: a cell that keeps what depends on either (so that
  // its Step need not read the ports of unconnected inputs, nor show again
  // outputs it showed before) checks the count at each Step.
  uint32_t PortChanges() const { return portChanges_; }

private:
  // What every call reads or writes comes first, so that with the start of
  // ports_ it shares the object's first cache line.
  ZmodHandle handle_ = 0;
  bool built_ = false;
  uint8_t stepsEveryTime_ = 1; // until SkipRepeatedSteps, for good: see EvaluateBuiltWithStep
  // Not 0 when a Step is due at the next evaluation: something was sent or
  // declared since the last Step, the cell is not built yet, or it steps
  // every time.
  uint8_t stepNeeded_ = 1;
  uint32_t portChanges_ = 0;
  // The ports whose levels each evaluation remembers: the first few here, in
  // the object's first line, the rest in moreClocks_. Entries past the count
  // name ports_' line 0, which nothing reads, so that the first two are
  // copied without a test.
  uint32_t clockCount_ = 0;
  std::array<Port*, 4> clocks_{};

protected:
  Ports ports_;
  Parameters params_;

private:
  std::vector<Port*> moreClocks_; // the clocks after the first few

  // A send's effect on the next evaluation. Without a branch: whether a send
  // is a clock going low follows no pattern.
  void NoteSend(const Port& port) {
    stepNeeded_ |= static_cast<uint8_t>(port.stepsOnAnySend | (port.level & Port::kStepDue));
  }
  // Clock levels are remembered after each evaluation, so that the next one
  // can tell a rising edge from a level that was already high.
  void RememberClockLevels() {
    clocks_[0]->previousLevel = clocks_[0]->level;
    clocks_[1]->previousLevel = clocks_[1]->level;
    if (clockCount_ > 2)
      RememberMoreClockLevels();
  }
  void RememberMoreClockLevels();
  // The out-of-line rest of the Kit calls.
  int SetFound(const char* name, const NUVO_UINTEGER* value);
  const NUVO_UINTEGER* GetFound(const char* name);
  void EnsureBuilt();
  // What an unconnected input reads (Read).
  const NUVO_UINTEGER& IdleValue(const Port& input, int64_t idle) const;
};

// The instances of one library: handle = index + 1; 0 means none. Instances
// stay until the library goes (the simulator never deletes them).
class HandleTable {
public:
  using Factory = std::unique_ptr<Cell> (*)();
  explicit HandleTable(Factory factory, const char* library = "model library") : factory_(factory), library_(library) {
    byHandle_.push_back(&vacant_);
  }

  // 0 when the factory gives nothing.
  ZmodHandle Create();
  // Null for 0, a handle never given, or a deleted instance.
  Cell* Find(ZmodHandle handle) const {
    if (!Holds(handle))
      return nullptr;
    Cell* const cell = &At(handle);
    return cell != &vacant_ ? cell : nullptr;
  }
  // For the entry points' usual path: whether At answers for the handle,
  // and At's answer, for 0 or a deleted instance a cell that has no ports and
  // is never built, so that their calls take the path Find guards.
  bool Holds(ZmodHandle handle) const {
    // One unsigned comparison: a handle below 0 wraps far beyond the table.
    return static_cast<size_t>(static_cast<int64_t>(handle)) < count_;
  }
  Cell& At(ZmodHandle handle) const { return *byHandle_[static_cast<size_t>(handle)]; }
  void Delete(ZmodHandle handle);
  // Forgets every instance (test libraries only).
  void Clear() {
    byHandle_.resize(1);
    cells_.clear();
    count_ = 1;
  }

private:
  class Vacant : public Cell {
    void Build() override {}
    void Step() override {}
  };

  Factory factory_;
  const char* library_;
  // What the entry points read first, side by side.
  size_t count_ = 1;                         // byHandle_.size(), kept for Peek
  std::vector<Cell*> byHandle_;              // [0] and deleted instances: &vacant_
  std::vector<std::unique_ptr<Cell>> cells_; // handle - 1
  Vacant vacant_;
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
    if constexpr (KeepsSet())
      return cell.KitSetPortValue(name, value);
    else
      return cell.SetPortValue(name, value);
  }
  static int Evaluate(Cell& cell) {
    if constexpr (KeepsEvaluate())
      return cell.KitEvaluateModel();
    else
      return cell.EvaluateModel();
  }
  static const NUVO_UINTEGER* Get(Cell& cell, const char* name) {
    if constexpr (KeepsGet())
      return cell.KitGetPortValue(name);
    else
      return cell.GetPortValue(name);
  }

  // The three entry points called every cycle, on the table's cells. Each
  // does its usual work at once, inline and without a call out, and only
  // otherwise calls the above under the guard, as its last step: so that the
  // usual path saves no registers and sets up no frame.
  [[gnu::always_inline]] static const NUVO_UINTEGER* GetEntry(const HandleTable& table, ZmodHandle handle,
                                                              const char* name) noexcept {
    if constexpr (KeepsGet()) {
      if (table.Holds(handle)) {
        if (const NUVO_UINTEGER* value = table.At(handle).GetRemembered(name))
          return value;
      }
    }
    return GetGuarded(table, handle, name);
  }
  [[gnu::always_inline]] static int SetEntry(const HandleTable& table, ZmodHandle handle, const char* name,
                                             const NUVO_UINTEGER* value) noexcept {
    if constexpr (KeepsSet()) {
      if (table.Holds(handle) && table.At(handle).SetRemembered(name, value))
        return 0;
    }
    return SetGuarded(table, handle, name, value);
  }
  // A built cell steps here without a second look at its handle.
  [[gnu::always_inline]] static int EvaluateEntry(const HandleTable& table, ZmodHandle handle) noexcept {
    if constexpr (KeepsEvaluate()) {
      if (table.Holds(handle)) {
        Cell& cell = table.At(handle);
        if (cell.EvaluateWithoutStep())
          return 0;
        if (cell.IsBuilt())
          return StepGuarded(cell);
      }
    }
    return EvaluateGuarded(table, handle);
  }

private:
  // A member Known inherits from Cell has Cell's member type; one it or a
  // class between overrides names that class instead.
  template <typename Seen, typename Own>
  static constexpr bool Keeps(Seen, Own) {
    return !std::is_same_v<Known, Cell> && std::is_same_v<Seen, Own>;
  }
  static constexpr bool KeepsSet() { return Keeps(&Known::SetPortValue, &Cell::SetPortValue); }
  static constexpr bool KeepsEvaluate() { return Keeps(&Known::EvaluateModel, &Cell::EvaluateModel); }
  static constexpr bool KeepsGet() { return Keeps(&Known::GetPortValue, &Cell::GetPortValue); }

  [[gnu::noinline]] static const NUVO_UINTEGER* GetGuarded(const HandleTable& table, ZmodHandle handle,
                                                           const char* name) noexcept {
    return Guarded(table, handle, static_cast<const NUVO_UINTEGER*>(nullptr),
                   [&](Cell& cell) { return Get(cell, name); });
  }
  [[gnu::noinline]] static int SetGuarded(const HandleTable& table, ZmodHandle handle, const char* name,
                                          const NUVO_UINTEGER* value) noexcept {
    return Guarded(table, handle, 1, [&](Cell& cell) { return Set(cell, name, value); });
  }
  [[gnu::noinline]] static int EvaluateGuarded(const HandleTable& table, ZmodHandle handle) noexcept {
    return Guarded(table, handle, 1, [](Cell& cell) { return Evaluate(cell); });
  }
  // A built cell's evaluation that steps it; the fallback for any exception.
  [[gnu::noinline]] static int StepGuarded(Cell& cell) noexcept {
    try {
      return cell.EvaluateBuiltWithStep();
    } catch (...) {
      return 1;
    }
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
    return const_cast<NUVO_UINTEGER*>(KitEntryCalls::GetEntry(kitHandleTable, h, name));                               \
  }                                                                                                                    \
  int zmod_set_port_value_by_nuvo_int(ZmodHandle h, const char* name, const NUVO_UINTEGER* value) {                    \
    return KitEntryCalls::SetEntry(kitHandleTable, h, name, value);                                                    \
  }                                                                                                                    \
  uint32_t zmod_get_port_value(ZmodHandle h, const char* name) {                                                       \
    return ModelKit::Guarded(KitHandleTable(), h, 0u, [&](ModelKit::Cell& c) { return c.GetPortWord(name); });         \
  }                                                                                                                    \
  int zmod_set_port_value(ZmodHandle h, const char* name, uint32_t value) {                                            \
    return ModelKit::Guarded(KitHandleTable(), h, 1, [&](ModelKit::Cell& c) { return c.SetPortWord(name, value); });   \
  }                                                                                                                    \
  int zmod_evaluate_model(ZmodHandle h) { return KitEntryCalls::EvaluateEntry(kitHandleTable, h); }                    \
  }
