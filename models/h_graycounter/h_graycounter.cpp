// The Gray-code counter: a binary count b (power-up pvalue) that steps up or
// down at an edge with clk_en and cnt_en (up when updown is 1 or unconnected);
// sclr at an enabled edge and aclr at once clear it. qbin = b, q = b ^ (b >> 1).
#include "kit/model_kit.h"
#include "kit/value_helpers.h"

namespace {

class GrayCounter : public ModelKit::Cell {
protected:
  void Build() override {
    clock_ = &Clock("clock");
    cntEn_ = &Input("cnt_en");
    clkEn_ = &Input("clk_en");
    updown_ = &Input("updown");
    aclr_ = &Input("aclr");
    sclr_ = &Input("sclr");
    q_ = &Output("q", params_.Integer("width", 3));
    qbin_ = &Output("qbin", q_->width);
    const int pvalue = params_.Integer("pvalue", 0);
    binary_.resize(static_cast<unsigned>(q_->width)); // assignments keep this width
    binary_ = ModelKit::Extend(NUVO_UINTEGER(static_cast<uint32_t>(pvalue), 32), q_->width, pvalue < 0);
  }

  void Step() override {
    const int aclr = ReadBit(*aclr_, 0);
    if (aclr != 0)
      binary_ = aclr > 0 ? NUVO_UINTEGER(0u, q_->width) : ModelKit::AllUndefined(q_->width);
    else if (Rising(*clock_))
      Edge();
    qbin_->value = binary_;
    NUVO_UINTEGER half(binary_);
    half >>= 1;
    q_->value = binary_ ^ half;
  }

private:
  void Edge() {
    const int enable = ReadBit(*clkEn_, 1);
    if (enable == 0)
      return;
    const int sclr = ReadBit(*sclr_, 0);
    const int count = ReadBit(*cntEn_, 1);
    const int up = ReadBit(*updown_, 1);
    if (enable < 0 || sclr < 0) {
      binary_ = ModelKit::AllUndefined(q_->width);
    } else if (sclr > 0) {
      binary_ = NUVO_UINTEGER(0u, q_->width);
    } else if (count != 0) {
      if (count < 0 || up < 0 || ModelKit::AnyUndefined(binary_))
        binary_ = ModelKit::AllUndefined(q_->width);
      else if (up > 0)
        ++binary_;
      else
        --binary_;
    }
  }

  ModelKit::Port* clock_ = nullptr;
  ModelKit::Port* cntEn_ = nullptr;
  ModelKit::Port* clkEn_ = nullptr;
  ModelKit::Port* updown_ = nullptr;
  ModelKit::Port* aclr_ = nullptr;
  ModelKit::Port* sclr_ = nullptr;
  ModelKit::Port* q_ = nullptr;
  ModelKit::Port* qbin_ = nullptr;
  NUVO_UINTEGER binary_{0u, 1};
};

} // namespace

ZMOD_KIT_ENTRY_POINTS(GrayCounter)
