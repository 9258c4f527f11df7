// The accumulator: at an edge with clken, sload loads data (extended by its
// representation), else the sum becomes sum + data + cin (adding) or
// sum + ~data + cin (subtracting; cin is the no-borrow input, 1 when
// unconnected), at the output width, with cout and overflow of that step.
// extra_latency adds output stages; aclr clears everything at once.
#include "kit/arith_helpers.h"
#include "kit/model_kit.h"
#include "kit/value_helpers.h"

#include <memory>

namespace {

using ModelKit::Level;

class HemAccumulate : public ModelKit::Cell {
protected:
  void Build() override {
    representationSigned_ = params_.TextIs("lpm_representation", "SIGNED");
    clock_ = &Clock("clock");
    cin_ = &Input("cin");
    data_ = &Input("data", params_.Integer("width_in", 4));
    addSub_ = &Input("add_sub");
    sload_ = &Input("sload");
    clken_ = &Input("clken");
    signData_ = &Input("sign_data");
    aclr_ = &Input("aclr");
    result_ = &Output("result", params_.Integer("width_out", 8));
    cout_ = &Output("cout");
    overflow_ = &Output("overflow");
    sum_.resize(static_cast<unsigned>(result_->width)); // assignments keep this width
    stages_ = std::make_unique<ModelKit::Pipeline>(params_.Integer("extra_latency", 0), result_->width + 2);
  }

  void Step() override {
    const int aclr = ReadBit(*aclr_, 0);
    if (aclr != 0) {
      Clear(aclr);
    } else if (Rising(*clock_)) {
      const int enable = ReadBit(*clken_, 1);
      // The output stages take the register's value from before this edge.
      stages_->Clock(Registered(), enable);
      if (enable != 0)
        Accumulate(enable);
    }
    const NUVO_UINTEGER shown = stages_->Output(Registered());
    result_->value = ModelKit::Slice(shown, 0, result_->width);
    cout_->value = ModelKit::Slice(shown, result_->width, 1);
    overflow_->value = ModelKit::Slice(shown, result_->width + 1, 1);
  }

private:
  NUVO_UINTEGER Registered() const { return ModelKit::Pack({sum_, Level(coutLevel_), Level(overflowLevel_)}); }

  void Clear(int aclr) {
    if (aclr > 0) {
      SetState(NUVO_UINTEGER(0u, result_->width), 0, 0);
      stages_->Clear();
    } else {
      Spoil();
      stages_->Clock(Registered(), -1);
    }
  }

  void Spoil() { SetState(ModelKit::AllUndefined(result_->width), -1, -1); }

  void SetState(const NUVO_UINTEGER& sum, int cout, int overflow) {
    sum_ = sum;
    coutLevel_ = cout;
    overflowLevel_ = overflow;
  }

  void Accumulate(int enable) {
    const int sload = ReadBit(*sload_, 0);
    const int add = ReadBit(*addSub_, 1);
    const int sign = signData_->connected ? ReadBit(*signData_, 0) : (representationSigned_ ? 1 : 0);
    const int cin = ReadBit(*cin_, add == 0 ? 1 : 0);
    const NUVO_UINTEGER data = Read(*data_, kIdleUndefined);
    if (enable < 0 || sload < 0 || sign < 0 || ModelKit::AnyUndefined(data))
      return Spoil();
    const NUVO_UINTEGER operand = ModelKit::Extend(data, result_->width, sign != 0);
    if (sload != 0)
      return SetState(operand, 0, 0);
    if (add < 0 || cin < 0 || ModelKit::AnyUndefined(sum_))
      return Spoil();
    const ModelKit::Sum step = ModelKit::AddWithCarry(sum_, add != 0 ? operand : ~operand, cin);
    const int overflow = sign != 0 ? step.overflow : (add != 0 ? step.carry : 1 - step.carry);
    SetState(step.value, step.carry, overflow);
  }

  bool representationSigned_ = false;
  ModelKit::Port* clock_ = nullptr;
  ModelKit::Port* cin_ = nullptr;
  ModelKit::Port* data_ = nullptr;
  ModelKit::Port* addSub_ = nullptr;
  ModelKit::Port* sload_ = nullptr;
  ModelKit::Port* clken_ = nullptr;
  ModelKit::Port* signData_ = nullptr;
  ModelKit::Port* aclr_ = nullptr;
  ModelKit::Port* result_ = nullptr;
  ModelKit::Port* cout_ = nullptr;
  ModelKit::Port* overflow_ = nullptr;
  NUVO_UINTEGER sum_{0u, 1};
  int coutLevel_ = 0;
  int overflowLevel_ = 0;
  std::unique_ptr<ModelKit::Pipeline> stages_;
};

} // namespace

ZMOD_KIT_ENTRY_POINTS(HemAccumulate)
