// zmod_dcfifo: the dual-clock FIFO. The write side sees its own writes at
// once; the read side sees a word one read-side edge after it was written.
// Both clocks pulse together here, so each edge first makes the last edge's
// writes visible, then reads, then writes. Words are never lost or duplicated.
#include "kit/model_kit.h"
#include "kit/value_helpers.h"
#include "memory/fifo_words.h"

namespace {

using ModelKit::AllUndefined;
using ModelKit::Port;

class DcFifoCell : public ModelKit::Cell {
protected:
  void Build() override;
  void Step() override;
  // Step's work when it may change something.
  [[gnu::noinline]] void Settle();

private:
  void Edge();
  void Empty();
  void ShowOutputs();
  bool Rose() const { return Rising(*rdclk_) || Rising(*wrclk_); }

  // In the order a Step reads them, from the start of a line, so that the
  // first lines hold what every Step reads.
  // Whether aclr is connected, kept here so that a Step does not read its
  // port when it is not.
  alignas(64) uint32_t wiring_ = ~0u;
  bool aclrWired_ = false;
  bool idle_ = false; // the outputs show the state and no clear is wired: a Step between edges changes nothing
  bool usable_ = false;
  bool unknown_ = false;
  bool showAhead_ = false;
  int64_t capacity_ = 0;
  int64_t visible_ = 0; // the oldest words the read side can see
  // The counts the flag and count outputs show; -1: not known.
  int64_t shownWritten_ = -1;
  int64_t shownVisible_ = -1;
  uint32_t wrusedwMask_ = 0; // the counts' widths (ShowCountWord)
  uint32_t rdusedwMask_ = 0;
  Port* rdclk_ = nullptr;
  Port* wrclk_ = nullptr;
  Port* q_ = nullptr;
  Port* wrusedw_ = nullptr;
  Port* wrfull_ = nullptr;
  Port* wrempty_ = nullptr;
  Port* rdusedw_ = nullptr;
  Port* rdfull_ = nullptr;
  Port* rdempty_ = nullptr;
  Port* aclr_ = nullptr;
  Port* rdreq_ = nullptr;
  Port* wrreq_ = nullptr;
  Port* data_ = nullptr;
  bool underflowChecking_ = true;
  bool overflowChecking_ = true;
  int width_ = 1;
  MemoryModel::FifoWords words_;
  NUVO_UINTEGER read_{0u, 1};
  Port* outputs_[7] = {};
};

void DcFifoCell::Build() {
  SkipRepeatedSteps(); // evaluations between edges only recompute the outputs
  rdclk_ = &Clock("rdclk");
  wrclk_ = &Clock("wrclk");
  q_ = &Output("q", params_.Integer("lpm_width", 1));
  width_ = q_->width;
  data_ = &Input("data", width_);
  aclr_ = &Input("aclr");
  rdreq_ = &Input("rdreq");
  wrreq_ = &Input("wrreq");
  const int widthu = params_.Integer("lpm_widthu", 1);
  rdfull_ = &Output("rdfull");
  wrfull_ = &Output("wrfull");
  rdempty_ = &Output("rdempty");
  wrempty_ = &Output("wrempty");
  rdusedw_ = &Output("rdusedw", widthu);
  wrusedw_ = &Output("wrusedw", widthu);
  Port* all[7] = {rdfull_, wrfull_, rdempty_, wrempty_, rdusedw_, wrusedw_, q_};
  for (int i = 0; i < 7; ++i)
    outputs_[i] = all[i];
  capacity_ = params_.Integer("lpm_numwords", 2);
  showAhead_ = params_.TextIs("lpm_showahead", "ON");
  underflowChecking_ = !params_.TextIs("underflow_checking", "OFF");
  overflowChecking_ = !params_.TextIs("overflow_checking", "OFF");
  // Assignments keep a value's width: size the stored words and the read register once.
  words_ = MemoryModel::FifoWords(width_);
  read_.resize(static_cast<unsigned>(width_));
  usable_ = MemoryModel::FifoSizeAllowed("zmod_dcfifo", capacity_, width_);
}

void DcFifoCell::Empty() {
  words_.Clear();
  visible_ = 0;
  unknown_ = false;
  ModelKit::SetUndefined(read_);
}

void DcFifoCell::Edge() {
  const int wrreq = ReadBit(*wrreq_, 0);
  const int rdreq = ReadBit(*rdreq_, 1);
  if (wrreq < 0 || rdreq < 0)
    unknown_ = true;
  if (unknown_)
    return;
  visible_ = words_.Size();
  if (rdreq == 1 && visible_ > 0) {
    read_ = words_.Front();
    words_.PopFront();
    --visible_;
  } else if (rdreq == 1 && !underflowChecking_) {
    ModelKit::SetUndefined(read_);
  }
  if (wrreq == 1 && words_.Size() < capacity_) {
    words_.PushBack(Read(*data_, 0));
  } else if (wrreq == 1 && !overflowChecking_) {
    unknown_ = true;
  }
}

void DcFifoCell::ShowOutputs() {
  if (unknown_) {
    for (Port* port : outputs_)
      port->value = AllUndefined(port->width);
    shownWritten_ = -1;
    return;
  }
  const int64_t written = words_.Size();
  if (showAhead_ && visible_ > 0)
    read_ = words_.Front();
  q_->Show(read_);
  if (written == shownWritten_ && visible_ == shownVisible_)
    return; // the counts and flags show these already
  shownWritten_ = written;
  shownVisible_ = visible_;
  wrusedw_->ShowCountWord(written, wrusedwMask_);
  wrfull_->ShowWord(written >= capacity_ ? 1u : 0u);
  wrempty_->ShowWord(written == 0 ? 1u : 0u);
  rdusedw_->ShowCountWord(visible_, rdusedwMask_);
  rdfull_->ShowWord(visible_ >= capacity_ ? 1u : 0u);
  rdempty_->ShowWord(visible_ == 0 ? 1u : 0u);
}

void DcFifoCell::Step() {
  if (idle_ && wiring_ == PortChanges() && !Rose())
    return;
  Settle();
}

void DcFifoCell::Settle() {
  if (!usable_) {
    for (Port* port : outputs_)
      port->value = AllUndefined(port->width);
    return;
  }
  if (wiring_ != PortChanges()) {
    wiring_ = PortChanges();
    shownWritten_ = -1; // a declaration may have reset an output
    aclrWired_ = aclr_->connected;
    wrusedwMask_ = wrusedw_->WordMask();
    rdusedwMask_ = rdusedw_->WordMask();
  }
  if (Rose())
    Edge();
  const int aclr = aclrWired_ ? ReadBit(*aclr_, 0) : 0;
  if (aclr == 1)
    Empty();
  else if (aclr < 0)
    unknown_ = true;
  ShowOutputs();
  idle_ = !aclrWired_; // the words and counts change only at an edge or a clear
}

} // namespace

ZMOD_KIT_ENTRY_POINTS(DcFifoCell)
