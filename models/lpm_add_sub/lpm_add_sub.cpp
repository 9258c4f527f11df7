// The adder/subtractor: a + b + cin or a + ~b + cin (cin is the no-borrow
// input when subtracting, 1 when unconnected), with the carry (no-borrow) on
// cout and the overflow (two's-complement when signed, else carry or borrow),
// through lpm_pipeline register stages enabled by clken and cleared by aclr.
#include "kit/arith_helpers.h"
#include "kit/pipelined_cell.h"

namespace {

using ModelKit::AnyUndefined;

class LpmAddSub : public ModelKit::PipelinedCell {
protected:
  void Build() override {
    isSigned_ = params_.TextIs("lpm_representation", "SIGNED");
    if (params_.TextIs("lpm_direction", "ADD"))
      fixedDirection_ = 1;
    else if (params_.TextIs("lpm_direction", "SUB"))
      fixedDirection_ = 0;
    const int width = params_.Integer("lpm_width", 1);
    cin_ = &Input("cin");
    dataa_ = &Input("dataa", width);
    datab_ = &Input("datab", width);
    addSub_ = &Input("add_sub");
    result_ = &Output("result", width);
    cout_ = &Output("cout");
    overflow_ = &Output("overflow");
    UsePipeline(params_.Integer("lpm_pipeline", 0), result_->width + 2);
  }

  // result, cout and overflow side by side.
  NUVO_UINTEGER Compute() const override {
    const int width = result_->width;
    const int add = fixedDirection_ >= 0 ? fixedDirection_ : ReadBit(*addSub_, 1);
    const int cin = ReadBit(*cin_, add == 0 ? 1 : 0);
    const NUVO_UINTEGER a = ModelKit::Extend(Read(*dataa_, kIdleUndefined), width, false);
    const NUVO_UINTEGER b = ModelKit::Extend(Read(*datab_, kIdleUndefined), width, false);
    if (add < 0 || cin < 0 || AnyUndefined(a) || AnyUndefined(b))
      return ModelKit::AllUndefined(width + 2);
    const ModelKit::Sum sum = ModelKit::AddWithCarry(a, add != 0 ? b : ~b, cin);
    const int overflow = isSigned_ ? sum.overflow : (add != 0 ? sum.carry : 1 - sum.carry);
    return ModelKit::Pack({sum.value, ModelKit::Level(sum.carry), ModelKit::Level(overflow)});
  }

  void Show(const NUVO_UINTEGER& output) override {
    const int width = result_->width;
    result_->value = ModelKit::Slice(output, 0, width);
    cout_->value = ModelKit::Slice(output, width, 1);
    overflow_->value = ModelKit::Slice(output, width + 1, 1);
  }

private:
  bool isSigned_ = false;
  int fixedDirection_ = -1; // 1 add, 0 subtract, -1 from the add_sub port
  ModelKit::Port* cin_ = nullptr;
  ModelKit::Port* dataa_ = nullptr;
  ModelKit::Port* datab_ = nullptr;
  ModelKit::Port* addSub_ = nullptr;
  ModelKit::Port* result_ = nullptr;
  ModelKit::Port* cout_ = nullptr;
  ModelKit::Port* overflow_ = nullptr;
};

} // namespace

ZMOD_KIT_ENTRY_POINTS(LpmAddSub)
