// The counter: modulo lpm_modulus (2^width when 0 or too large), up or down by
// the updown port (when connected or declared used) or the direction
// parameter. Asynchronous, in priority: aclr, aset (avalue, all ones when
// unused), aload (data). At an edge with clk_en, in priority: sclr, sset
// (svalue, all ones when unused), sload (data), then one step when cnt_en (and
// cin when connected). cout marks the terminal count; eq[k] = (q == k).
#include "kit/arith_helpers.h"
#include "kit/model_kit.h"
#include "kit/value_helpers.h"

namespace {

using ModelKit::AllUndefined;
using ModelKit::AnyUndefined;

constexpr int kEqualityFlags = 16;

class LpmCounter : public ModelKit::Cell {
protected:
  void Build() override {
    SkipRepeatedSteps(); // evaluations between edges only recompute the outputs
    clock_ = &Clock("clock");
    data_ = &Input("data", params_.Integer("lpm_width", 1));
    clkEn_ = &Input("clk_en");
    cntEn_ = &Input("cnt_en");
    updown_ = &Input("updown");
    aclr_ = &Input("aclr");
    aset_ = &Input("aset");
    aload_ = &Input("aload");
    sclr_ = &Input("sclr");
    sset_ = &Input("sset");
    sload_ = &Input("sload");
    cin_ = &Input("cin");
    q_ = &Output("q", params_.Integer("lpm_width", 1));
    cout_ = &Output("cout");
    eq_ = &Output("eq", kEqualityFlags);
    const int width = q_->width;
    // Assignments keep a value's width: size the state once.
    for (NUVO_UINTEGER* value : {&last_, &avalue_, &svalue_, &count_})
      value->resize(static_cast<unsigned>(width));
    const int modulus = params_.Integer("lpm_modulus", 0);
    hasModulus_ = modulus > 0 && (width >= 31 || modulus < (1 << width));
    last_ = hasModulus_ ? NUVO_UINTEGER(static_cast<uint32_t>(modulus - 1), width) : ~NUVO_UINTEGER(0u, width);
    updownUsed_ = params_.TextIs("lpm_port_updown", "PORT_USED");
    downByParameter_ = params_.TextIs("lpm_direction", "DOWN");
    avalue_ = ValueOf("lpm_avalue", true);
    svalue_ = ValueOf("lpm_svalue", true);
    count_ = ValueOf("lpm_pvalue", false);
  }

  void Step() override {
    if (wiring_ != PortChanges())
      Rewire();
    if (plain_ && count_.state() == 0 && count_.x64() == 0)
      return PlainStep();
    GeneralStep();
  }

private:
  // Apart from Step, so that PlainStep saves no registers for it.
  [[gnu::noinline]] void GeneralStep() {
    if (!Asynchronous() && Rising(*clock_))
      Synchronous();
    const int up = Up();
    q_->Show(count_);
    if (AnyUndefined(count_) || up < 0) {
      cout_->Show(AllUndefined(1));
      eq_->Show(AllUndefined(kEqualityFlags));
      return;
    }
    // Compared in place: the terminal count is not copied.
    const bool terminal = up != 0 ? count_ == last_ : count_ == NUVO_UINTEGER(0u, q_->width);
    cout_->ShowNumber(terminal ? 1u : 0u);
    eq_->ShowNumber(EqualityFlags());
  }

  // Step for a counter of one word with nothing but its clock wired and a
  // defined count: the same steps and outputs on the count's word.
  void PlainStep() {
    if (Rising(*clock_)) {
      const uint32_t count = count_.to_uint();
      const uint32_t next =
          downByParameter_ ? (count == 0u ? lastWord_ : count - 1u) : (count == lastWord_ ? 0u : count + 1u);
      count_.set_planes64(next, 0, 0); // cut to the width, as Advance leaves it
    }
    const uint32_t count = count_.to_uint();
    q_->ShowWord(count);
    cout_->ShowWord(count == terminalWord_ ? 1u : 0u);
    eq_->ShowNumberWord(count < kEqualityFlags ? 1u << count : 0u, eqMask_);
  }

  // A value parameter: its decimal number of any size, cut to the width, or
  // (unused, or not a number) all ones for the set values and 0 for the
  // power-up value.
  NUVO_UINTEGER ValueOf(const char* name, bool onesWhenUnused) const {
    const int width = q_->width;
    NUVO_UINTEGER number(0u, width);
    if (params_.Number(name, width, &number))
      return number;
    return onesWhenUnused ? ~NUVO_UINTEGER(0u, width) : NUVO_UINTEGER(0u, width);
  }

  // eq: bit k set when the (defined) count is k, for k < 16. A one-word count
  // without flags is k exactly when its word is (it is below 2^width).
  uint32_t EqualityFlags() const {
    if (count_.fits_word() && count_.state() == 0) {
      const uint32_t count = count_.to_uint();
      return count < kEqualityFlags ? 1u << count : 0u;
    }
    uint32_t flags = 0;
    for (uint32_t k = 0; k < kEqualityFlags; ++k) {
      if (count_ == NUVO_UINTEGER(k, q_->width) && (q_->width >= 32 || k < (1u << q_->width)))
        flags |= 1u << k;
    }
    return flags;
  }

  // Which controls are connected, kept in the cell: a control that is not
  // reads its idle value, so that a Step need not touch its port. Read again
  // whenever a port is declared.
  void Rewire() {
    wiring_ = PortChanges();
    updownWired_ = updown_->connected || updownUsed_;
    cinWired_ = cin_->connected;
    asyncWired_ = aclr_->connected || aset_->connected || aload_->connected;
    syncWired_ = clkEn_->connected || sclr_->connected || sset_->connected || sload_->connected || cntEn_->connected ||
                 cinWired_ || updownWired_;
    // The outputs at their Build widths: a declaration may have changed them.
    plain_ = !asyncWired_ && !syncWired_ && count_.fits_word() && q_->value.width() == count_.width() &&
             last_.state() == 0 && last_.x64() == 0;
    lastWord_ = last_.to_uint();
    eqMask_ = eq_->WordMask();
    terminalWord_ = downByParameter_ ? 0u : lastWord_;
  }

  // 1 up, 0 down, -1 undefined.
  int Up() const {
    if (updownWired_)
      return ReadBit(*updown_, 1);
    return downByParameter_ ? 0 : 1;
  }

  // True when an asynchronous control holds the count this evaluation.
  bool Asynchronous() {
    if (!asyncWired_)
      return false; // every one reads 0
    for (auto [port, kind] : {std::pair{aclr_, 0}, std::pair{aset_, 1}, std::pair{aload_, 2}}) {
      const int level = ReadBit(*port, 0);
      if (level == 0)
        continue;
      count_ = level < 0 ? AllUndefined(q_->width) : Loaded(kind, avalue_);
      return true;
    }
    return false;
  }

  // kind 0 clear, 1 set to the given value, 2 load data.
  NUVO_UINTEGER Loaded(int kind, const NUVO_UINTEGER& setValue) const {
    if (kind == 0)
      return NUVO_UINTEGER(0u, q_->width);
    if (kind == 1)
      return setValue;
    return ModelKit::Extend(Read(*data_, kIdleUndefined), q_->width, false);
  }

  void Synchronous() {
    if (!syncWired_) { // every control at its idle value: enabled, no load, count, carry in
      if (AnyUndefined(count_))
        return Spoil();
      return Advance(!downByParameter_);
    }
    const int enable = ReadBit(*clkEn_, 1);
    if (enable == 0)
      return;
    if (enable < 0)
      return Spoil();
    for (auto [port, kind] : {std::pair{sclr_, 0}, std::pair{sset_, 1}, std::pair{sload_, 2}}) {
      const int level = ReadBit(*port, 0);
      if (level == 0)
        continue;
      if (level < 0)
        return Spoil();
      count_ = Loaded(kind, svalue_);
      return;
    }
    const int count = ReadBit(*cntEn_, 1);
    const int carry = cinWired_ ? ReadBit(*cin_, 1) : 1;
    const int up = Up();
    if (count == 0 || carry == 0)
      return;
    if (count < 0 || carry < 0 || up < 0 || AnyUndefined(count_))
      return Spoil();
    Advance(up != 0);
  }

  // One step modulo the modulus; a count loaded beyond it steps on as a
  // plain binary count until it wraps.
  void Advance(bool up) {
    if (count_.fits_word() && count_.state() == 0) { // the same steps on one word, cut to the width
      const uint32_t count = count_.to_uint();
      const uint32_t last = last_.to_uint();
      const uint32_t next = up ? (count == last ? 0u : count + 1u) : (count == 0u ? last : count - 1u);
      count_.set_planes64(next, 0, 0);
      return;
    }
    const NUVO_UINTEGER zero(0u, q_->width);
    if (up)
      count_ = count_ == last_ ? zero : count_ + NUVO_UINTEGER(1u, q_->width);
    else
      count_ = count_ == zero ? last_ : count_ - NUVO_UINTEGER(1u, q_->width);
    count_ = ModelKit::Extend(count_, q_->width, false);
  }

  void Spoil() { count_ = AllUndefined(q_->width); }

  // What every Step reads, on two lines from the start of a line: the flags,
  // the count and the clock, then the outputs and the terminal count.
  alignas(64) uint32_t wiring_ = ~0u; // the declaration count the flags below were read at
  bool updownWired_ = false;
  bool cinWired_ = false;
  bool asyncWired_ = false;
  bool syncWired_ = false;
  bool hasModulus_ = false;
  bool updownUsed_ = false;
  bool downByParameter_ = false;
  bool plain_ = false;        // PlainStep serves while the count is defined
  uint32_t lastWord_ = 0;     // last_, for PlainStep
  uint32_t terminalWord_ = 0; // where cout is 1, for PlainStep
  uint32_t eqMask_ = 0;       // eq's width, for PlainStep
  NUVO_UINTEGER count_{0u, 1};
  ModelKit::Port* clock_ = nullptr;
  ModelKit::Port* q_ = nullptr;
  ModelKit::Port* cout_ = nullptr;
  ModelKit::Port* eq_ = nullptr;
  NUVO_UINTEGER last_{0u, 1}; // the terminal count of an up count
  ModelKit::Port* data_ = nullptr;
  ModelKit::Port* clkEn_ = nullptr;
  ModelKit::Port* cntEn_ = nullptr;
  ModelKit::Port* updown_ = nullptr;
  ModelKit::Port* aclr_ = nullptr;
  ModelKit::Port* aset_ = nullptr;
  ModelKit::Port* aload_ = nullptr;
  ModelKit::Port* sclr_ = nullptr;
  ModelKit::Port* sset_ = nullptr;
  ModelKit::Port* sload_ = nullptr;
  ModelKit::Port* cin_ = nullptr;
  NUVO_UINTEGER avalue_{0u, 1};
  NUVO_UINTEGER svalue_{0u, 1};
};

} // namespace

ZMOD_KIT_ENTRY_POINTS(LpmCounter)
