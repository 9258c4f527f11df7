// The parallel adder: operand k is data bits [k*width, (k+1)*width); the
// result is the sum of operand k shifted left by k*shift (the last operand
// subtracted when msw_subtract is YES), its low bits ("LSB") or its top bits
// ("MSB") at the result width, through register stages enabled by clken and
// cleared by aclr.
#include "kit/arith_helpers.h"
#include "kit/pipelined_cell.h"

#include <cstdint>

namespace {

// Sums wider than this are not computed: the result reads undefined.
constexpr int64_t kMaxSumBits = 1 << 20;

class ParallelAdd : public ModelKit::PipelinedCell {
protected:
  void Build() override {
    width_ = params_.Integer("width", 4);
    size_ = params_.Integer("size", 2);
    shift_ = params_.Integer("shift", 0);
    isSigned_ = params_.TextIs("representation", "SIGNED");
    subtractLast_ = params_.TextIs("msw_subtract", "YES");
    alignMsb_ = params_.TextIs("result_alignment", "MSB");
    const int64_t dataWidth = int64_t(width_) * size_;
    data_ = &Input("data", dataWidth > 0 && dataWidth <= INT32_MAX ? static_cast<int>(dataWidth) : 1);
    result_ = &Output("result", params_.Integer("widthr", 4));
    UsePipeline(params_.Integer("pipeline", 0), result_->width);
  }

  NUVO_UINTEGER Compute() const override {
    const int64_t exact = ExactWidth();
    const NUVO_UINTEGER data = Read(*data_, kIdleUndefined);
    if (exact <= 0 || exact > kMaxSumBits || ModelKit::AnyUndefined(data))
      return ModelKit::AllUndefined(result_->width);
    // One sign bit more than the exact sum, so that a signed sum keeps its sign.
    const int work = static_cast<int>(exact) + 1;
    NUVO_UINTEGER sum(0u, work);
    for (int k = 0; k < size_; ++k) {
      NUVO_UINTEGER operand = ModelKit::Extend(ModelKit::Slice(data, k * width_, width_), work, isSigned_);
      operand <<= static_cast<unsigned>(k * shift_);
      if (subtractLast_ && k == size_ - 1)
        sum -= operand;
      else
        sum += operand;
    }
    if (alignMsb_ && exact > result_->width)
      return ModelKit::Slice(sum, static_cast<int>(exact) - result_->width, result_->width);
    // A subtracted operand can make even an unsigned sum negative.
    return ModelKit::Extend(sum, result_->width, isSigned_ || subtractLast_);
  }

  void Show(const NUVO_UINTEGER& output) override { result_->value = output; }

private:
  // The width of the exact sum: the widest shifted operand and a carry bit per
  // doubling of the operand count; 0 for parameters that make no adder.
  int64_t ExactWidth() const {
    if (width_ < 1 || size_ < 1 || shift_ < 0 || int64_t(width_) * size_ != data_->width)
      return 0;
    int carries = 0;
    while ((int64_t(1) << carries) < size_)
      ++carries;
    return int64_t(width_) + int64_t(shift_) * (size_ - 1) + carries;
  }

  int width_ = 4;
  int size_ = 2;
  int shift_ = 0;
  bool isSigned_ = false;
  bool subtractLast_ = false;
  bool alignMsb_ = false;
  ModelKit::Port* data_ = nullptr;
  ModelKit::Port* result_ = nullptr;
};

} // namespace

ZMOD_KIT_ENTRY_POINTS(ParallelAdd)
