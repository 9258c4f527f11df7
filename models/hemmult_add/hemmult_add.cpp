// The multiply-add: 1 to 4 multipliers whose operands are slices of dataa and
// datab, adder 1 = p0 +/- p1 and adder 3 = p2 +/- p3, the result their sum
// (plus chainin with the chain-out adder) at the result width. Input,
// multiplier and output registers follow their CLOCKn settings, enabled by
// ena n and cleared by the aclr their ACLRn setting names. An accumulator adds
// each new sum to the output register (accum_sload reloads it). Rounding,
// saturation, pre-adder, coefficients, systolic delays, shift/rotate and load
// constant are not modelled; the status outputs read 0.
#include "kit/arith_helpers.h"
#include "kit/model_kit.h"
#include "kit/value_helpers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace {

using ModelKit::AllUndefined;
using ModelKit::AnyUndefined;
using ModelKit::Extend;

constexpr int kMaxMultipliers = 4;
constexpr int kClocks = 4;
// Products wider than this are not computed: the result reads undefined.
constexpr int kMaxWorkBits = 1 << 16;

// "CLOCKn" / "ACLRn" -> n; anything else (UNREGISTERED, NONE) -> -1.
int Numbered(const std::string& text, const char* prefix) {
  const std::string expected(prefix);
  if (text.size() != expected.size() + 1 || !ModelKit::EqualsIgnoringCase(text.substr(0, expected.size()), expected))
    return -1;
  const char digit = text.back();
  return digit >= '0' && digit < '0' + kClocks ? digit - '0' : -1;
}

// One register of the data path, or a wire when its clock setting names none.
struct Register {
  int clock = -1;
  int clear = -1;
  NUVO_UINTEGER value{0u, 1};
  NUVO_UINTEGER next{0u, 1};

  bool Registered() const { return clock >= 0; }
  const NUVO_UINTEGER& Through(const NUVO_UINTEGER& input) const { return Registered() ? value : input; }
};

class HemMultAdd : public ModelKit::Cell {
protected:
  void Build() override {
    multipliers_ = std::clamp(params_.Integer("number_of_multipliers", 1), 1, kMaxMultipliers);
    widthA_ = std::max(1, params_.Integer("width_a", 1));
    widthB_ = std::max(1, params_.Integer("width_b", 1));
    for (int n = 0; n < kClocks; ++n) {
      clocks_[n] = &Clock(("clock" + std::to_string(n)).c_str());
      enables_[n] = &Input(("ena" + std::to_string(n)).c_str());
      clears_[n] = &Input(("aclr" + std::to_string(n)).c_str());
    }
    dataa_ = &Input("dataa", BusWidth(widthA_));
    datab_ = &Input("datab", BusWidth(widthB_));
    signa_ = &Input("signa");
    signb_ = &Input("signb");
    addnsub_[0] = &Input("addnsub1");
    addnsub_[1] = &Input("addnsub3");
    accumSload_ = &Input("accum_sload");
    chainin_ = &Input("chainin", params_.Integer("width_chainin", 1));
    result_ = &Output("result", params_.Integer("width_result", 1));
    scanouta_ = &Output("scanouta", widthA_);
    scanoutb_ = &Output("scanoutb", widthB_);
    for (const char* status : {"mult0_is_saturated", "mult1_is_saturated", "mult2_is_saturated", "mult3_is_saturated",
                               "overflow", "chainout_sat_overflow"})
      Output(status);

    const int64_t work =
        std::max<int64_t>({int64_t(result_->width), int64_t(widthA_) + widthB_ + 3, int64_t(chainin_->width)});
    tooWide_ = work > kMaxWorkBits;
    work_ = tooWide_ ? 1 : static_cast<int>(work);
    accumulator_ = params_.TextIs("accumulator", "YES");
    accumulateDown_ = params_.TextIs("accum_direction", "SUB");
    chainAdder_ = params_.TextIs("chainout_adder", "YES");
    for (int i = 0; i < kMaxMultipliers; ++i) {
      const std::string n = std::to_string(i);
      Setup(inputA_[i], "input_register_a" + n, "input_aclr_a" + n, "ACLR3");
      Setup(inputB_[i], "input_register_b" + n, "input_aclr_b" + n, "ACLR3");
      Setup(product_[i], "multiplier_register" + n, "multiplier_aclr" + n, "ACLR3");
    }
    Setup(output_, "output_register", "output_aclr", "ACLR0");
    signUsed_[0] = PortUsed("port_signa", *signa_);
    signUsed_[1] = PortUsed("port_signb", *signb_);
    addnsubUsed_[0] = PortUsed("port_addnsub1", *addnsub_[0]);
    addnsubUsed_[1] = PortUsed("port_addnsub3", *addnsub_[1]);
  }

  void Step() override {
    if (tooWide_) {
      result_->value = AllUndefined(result_->width);
      return;
    }
    ApplyClears();
    if (AnyRising()) {
      Feed();
      for (Register* reg : Registers())
        Load(*reg);
      ApplyClears();
    }
    Feed();
    result_->value = Extend(output_.Through(output_.next), result_->width, false);
    scanouta_->value = ModelKit::Slice(inputA_[multipliers_ - 1].Through(inputA_[multipliers_ - 1].next), 0, widthA_);
    scanoutb_->value = ModelKit::Slice(inputB_[multipliers_ - 1].Through(inputB_[multipliers_ - 1].next), 0, widthB_);
  }

private:
  // Settings the cell did not pass take the cell's defaults.
  void Setup(Register& reg, const std::string& clockSetting, const std::string& clearSetting,
             const char* defaultClear) {
    reg.clock = Numbered(params_.Text(clockSetting, "CLOCK0"), "CLOCK");
    reg.clear = Numbered(params_.Text(clearSetting, defaultClear), "ACLR");
    // Assignments keep a value's width: size both once.
    reg.value.resize(static_cast<unsigned>(work_));
    reg.next.resize(static_cast<unsigned>(work_));
  }

  int BusWidth(int operandWidth) const {
    return static_cast<int>(std::min<int64_t>(int64_t(multipliers_) * operandWidth, INT32_MAX));
  }

  // Used: declared used, or (by connectivity) driven.
  bool PortUsed(const char* setting, const ModelKit::Port& port) const {
    if (params_.TextIs(setting, "PORT_USED"))
      return true;
    return params_.TextIs(setting, "PORT_CONNECTIVITY", "PORT_CONNECTIVITY") && port.connected;
  }

  std::array<Register*, 3 * kMaxMultipliers + 1> Registers() {
    std::array<Register*, 3 * kMaxMultipliers + 1> all{};
    for (int i = 0; i < kMaxMultipliers; ++i) {
      all[3 * i] = &inputA_[i];
      all[3 * i + 1] = &inputB_[i];
      all[3 * i + 2] = &product_[i];
    }
    all[3 * kMaxMultipliers] = &output_;
    return all;
  }

  bool AnyRising() const {
    return std::any_of(clocks_.begin(), clocks_.end(), [](const ModelKit::Port* clock) { return Rising(*clock); });
  }

  // An edge on the register's clock loads what feeds it, under its enable.
  void Load(Register& reg) {
    if (!reg.Registered() || !Rising(*clocks_[reg.clock]))
      return;
    const int enable = ReadBit(*enables_[reg.clock], 1);
    if (enable > 0)
      reg.value = reg.next;
    else if (enable < 0)
      reg.value = AllUndefined(work_);
  }

  void ApplyClears() {
    for (Register* reg : Registers()) {
      if (!reg->Registered() || reg->clear < 0)
        continue;
      const int clear = ReadBit(*clears_[reg->clear], 0);
      if (clear > 0)
        reg->value = 0u;
      else if (clear < 0)
        reg->value = AllUndefined(work_);
    }
  }

  // Computes what feeds every register (its next value) from the inputs and
  // the registers' current values, from the operands to the output.
  void Feed() {
    const int signs[2] = {Sign(0, "representation_a", *signa_), Sign(1, "representation_b", *signb_)};
    const NUVO_UINTEGER dataa = Read(*dataa_, kIdleUndefined);
    const NUVO_UINTEGER datab = Read(*datab_, kIdleUndefined);
    for (int i = 0; i < multipliers_; ++i) {
      inputA_[i].next = Operand(dataa, i, widthA_, signs[0]);
      inputB_[i].next = Operand(datab, i, widthB_, signs[1]);
      const NUVO_UINTEGER& a = inputA_[i].Through(inputA_[i].next);
      const NUVO_UINTEGER& b = inputB_[i].Through(inputB_[i].next);
      product_[i].next = AnyUndefined(a) || AnyUndefined(b) ? AllUndefined(work_) : Extend(a * b, work_, false);
    }
    output_.next = Accumulate(Sum());
  }

  // 1 signed, 0 unsigned, -1 undefined.
  int Sign(int operand, const char* representation, const ModelKit::Port& port) const {
    if (signUsed_[operand])
      return ReadBit(port, 0);
    return params_.TextIs(representation, "SIGNED") ? 1 : 0;
  }

  NUVO_UINTEGER Operand(const NUVO_UINTEGER& bus, int index, int width, int sign) const {
    const NUVO_UINTEGER slice = ModelKit::Slice(bus, index * width, width);
    if (sign < 0 || AnyUndefined(slice))
      return AllUndefined(work_);
    return Extend(slice, work_, sign > 0);
  }

  // p0 +/- p1 + p2 +/- p3 (+ chainin), over the multipliers there are.
  NUVO_UINTEGER Sum() const {
    NUVO_UINTEGER sum(0u, work_);
    for (int i = 0; i < multipliers_; ++i) {
      const NUVO_UINTEGER& p = product_[i].Through(product_[i].next);
      if (AnyUndefined(p))
        return AllUndefined(work_);
      if (i % 2 == 0) {
        sum += p;
        continue;
      }
      const int add = Direction(i / 2);
      if (add < 0)
        return AllUndefined(work_);
      if (add > 0)
        sum += p;
      else
        sum -= p;
    }
    if (chainAdder_) {
      const NUVO_UINTEGER chain = Read(*chainin_, 0);
      if (AnyUndefined(chain))
        return AllUndefined(work_);
      sum += Extend(chain, work_, true);
    }
    return sum;
  }

  // Adder 1 (pair 0) or adder 3 (pair 1): 1 add, 0 subtract, -1 undefined.
  int Direction(int pair) const {
    if (addnsubUsed_[pair])
      return ReadBit(*addnsub_[pair], 1);
    return params_.TextIs(pair == 0 ? "multiplier1_direction" : "multiplier3_direction", "SUB") ? 0 : 1;
  }

  NUVO_UINTEGER Accumulate(const NUVO_UINTEGER& sum) const {
    if (!accumulator_ || !output_.Registered())
      return sum;
    const int reload = ReadBit(*accumSload_, 0);
    if (reload < 0 || AnyUndefined(sum) || AnyUndefined(output_.value))
      return reload > 0 ? sum : AllUndefined(work_);
    if (reload > 0)
      return sum;
    NUVO_UINTEGER total(output_.value);
    if (accumulateDown_)
      total -= sum;
    else
      total += sum;
    return total;
  }

  int multipliers_ = 1;
  int widthA_ = 1;
  int widthB_ = 1;
  int work_ = 1;
  bool tooWide_ = false;
  bool accumulator_ = false;
  bool accumulateDown_ = false;
  bool chainAdder_ = false;
  bool signUsed_[2] = {false, false};
  bool addnsubUsed_[2] = {false, false};
  std::array<ModelKit::Port*, kClocks> clocks_{};
  std::array<ModelKit::Port*, kClocks> enables_{};
  std::array<ModelKit::Port*, kClocks> clears_{};
  ModelKit::Port* dataa_ = nullptr;
  ModelKit::Port* datab_ = nullptr;
  ModelKit::Port* signa_ = nullptr;
  ModelKit::Port* signb_ = nullptr;
  ModelKit::Port* addnsub_[2] = {nullptr, nullptr};
  ModelKit::Port* accumSload_ = nullptr;
  ModelKit::Port* chainin_ = nullptr;
  ModelKit::Port* result_ = nullptr;
  ModelKit::Port* scanouta_ = nullptr;
  ModelKit::Port* scanoutb_ = nullptr;
  Register inputA_[kMaxMultipliers];
  Register inputB_[kMaxMultipliers];
  Register product_[kMaxMultipliers];
  Register output_;
};

} // namespace

ZMOD_KIT_ENTRY_POINTS(HemMultAdd)
