// The multiplier: result = dataa * datab (+ sum when connected), signed or
// unsigned, cut or extended to the result width, through lpm_pipeline register
// stages enabled by clken and cleared by aclr.
#include "kit/pipelined_cell.h"

namespace {

// Products wider than this are not computed: the result reads undefined.
constexpr int kMaxProductBits = 1 << 16;

using ModelKit::AnyUndefined;
using ModelKit::Extend;

class LpmMult : public ModelKit::PipelinedCell {
protected:
  void Build() override {
    isSigned_ = params_.TextIs("lpm_representation", "SIGNED");
    dataa_ = &Input("dataa", params_.Integer("lpm_widtha", 1));
    datab_ = &Input("datab", params_.Integer("lpm_widthb", 1));
    sum_ = &Input("sum", params_.Integer("lpm_widths", 1));
    result_ = &Output("result", params_.Integer("lpm_widthp", 1));
    UsePipeline(params_.Integer("lpm_pipeline", 0), result_->width);
  }

  // The exact product at the result width: the operands are brought to that
  // width first (sign-extended when signed), so its low bits are exact.
  NUVO_UINTEGER Compute() const override {
    const int width = result_->width;
    const NUVO_UINTEGER a = Read(*dataa_, kIdleUndefined);
    const NUVO_UINTEGER b = Read(*datab_, kIdleUndefined);
    const NUVO_UINTEGER s = Read(*sum_, 0);
    if (width > kMaxProductBits || AnyUndefined(a) || AnyUndefined(b) || (sum_->connected && AnyUndefined(s)))
      return ModelKit::AllUndefined(width);
    NUVO_UINTEGER product = Extend(Extend(a, width, isSigned_) * Extend(b, width, isSigned_), width, false);
    if (sum_->connected)
      product += Extend(s, width, isSigned_);
    return product;
  }

  void Show(const NUVO_UINTEGER& output) override { result_->value = output; }

private:
  bool isSigned_ = false;
  ModelKit::Port* dataa_ = nullptr;
  ModelKit::Port* datab_ = nullptr;
  ModelKit::Port* sum_ = nullptr;
  ModelKit::Port* result_ = nullptr;
};

} // namespace

ZMOD_KIT_ENTRY_POINTS(LpmMult)
