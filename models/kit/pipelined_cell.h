// A combinational function behind a register pipeline: the cells whose result
// is computed from the inputs and then delayed by N stages (N = 0:
// combinational), enabled by clken and cleared at once by aclr.
#pragma once

#include "kit/model_kit.h"
#include "kit/value_helpers.h"

#include <memory>

namespace ModelKit {

class PipelinedCell : public Cell {
protected:
  // For Build: the clock, clear and enable ports, and the stages of one width.
  void UsePipeline(int stages, int width) {
    clock_ = &Clock("clock");
    aclr_ = &Input("aclr");
    clken_ = &Input("clken");
    pipeline_ = std::make_unique<Pipeline>(stages, width);
  }
  // The function of the current inputs, at the pipeline's width.
  virtual NUVO_UINTEGER Compute() const = 0;
  // Shows the pipeline's output on the cell's outputs.
  virtual void Show(const NUVO_UINTEGER& output) = 0;

  void Step() override {
    const NUVO_UINTEGER value = Compute();
    const int aclr = ReadBit(*aclr_, 0);
    if (aclr > 0)
      pipeline_->Clear();
    else if (aclr < 0)
      pipeline_->Clock(value, -1); // an undefined clear spoils every stage
    else if (Rising(*clock_))
      pipeline_->Clock(value, ReadBit(*clken_, 1));
    Show(pipeline_->Output(value));
  }

private:
  Port* clock_ = nullptr;
  Port* aclr_ = nullptr;
  Port* clken_ = nullptr;
  std::unique_ptr<Pipeline> pipeline_;
};

} // namespace ModelKit
