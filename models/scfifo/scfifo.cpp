// zmod_scfifo: the single-clock FIFO. At an edge sclr empties it; otherwise a
// read on rdreq when not empty and a write on wrreq when not full (or, when
// allowed, while a read frees a place). Without show-ahead q is the word read
// at the edge; with it q shows the head. aclr empties at once.
#include "kit/model_kit.h"
#include "kit/value_helpers.h"
#include "memory/fifo_words.h"

namespace {

using ModelKit::AllUndefined;
using ModelKit::Port;

class ScFifoCell : public ModelKit::Cell {
protected:
  void Build() override;
  void Step() override;
  // Step's work when it may change something.
  [[gnu::noinline]] void Settle();

private:
  void Edge();
  void Empty();
  void ShowOutputs();

  // In the order a Step reads them, from the start of a line, so that the
  // first line holds what every Step reads and the next what an edge adds.
  // Whether the clears are connected, kept here so that a Step does not read
  // the ports of clears left unconnected.
  alignas(64) uint32_t wiring_ = ~0u;
  bool sclrWired_ = false;
  bool aclrWired_ = false;
  bool idle_ = false; // the outputs show the state and no clear is wired: a Step between edges changes nothing
  bool usable_ = false;
  bool unknown_ = false; // an undefined request at an edge: contents unknown until a clear
  bool showAhead_ = false;
  bool underflowChecking_ = true;
  bool overflowChecking_ = true;
  bool readWhileFull_ = false;
  int width_ = 1;
  int64_t capacity_ = 0;
  uint32_t usedwMask_ = 0;  // usedw's width (ShowCountWord)
  int64_t shownCount_ = -1; // the count the flag and count outputs show; -1: not known
  int64_t almostFullValue_ = 0;
  int64_t almostEmptyValue_ = 0;
  Port* clock_ = nullptr;
  Port* q_ = nullptr;
  Port* usedw_ = nullptr;
  Port* full_ = nullptr;
  Port* empty_ = nullptr;
  Port* almostFull_ = nullptr;
  Port* almostEmpty_ = nullptr;
  Port* wrreq_ = nullptr;
  Port* rdreq_ = nullptr;
  Port* data_ = nullptr;
  Port* aclr_ = nullptr;
  MemoryModel::FifoWords words_;
  Port* sclr_ = nullptr;
  NUVO_UINTEGER read_{0u, 1}; // the word q shows without show-ahead
};

void ScFifoCell::Build() {
  SkipRepeatedSteps(); // evaluations between edges only recompute the outputs
  clock_ = &Clock("clock");
  q_ = &Output("q", params_.Integer("lpm_width", 1));
  width_ = q_->width;
  data_ = &Input("data", width_);
  wrreq_ = &Input("wrreq");
  rdreq_ = &Input("rdreq");
  aclr_ = &Input("aclr");
  sclr_ = &Input("sclr");
  usedw_ = &Output("usedw", params_.Integer("lpm_widthu", 1));
  full_ = &Output("full");
  empty_ = &Output("empty");
  almostFull_ = &Output("almost_full");
  almostEmpty_ = &Output("almost_empty");
  capacity_ = params_.Integer("lpm_numwords", 2);
  showAhead_ = params_.TextIs("lpm_showahead", "ON");
  underflowChecking_ = !params_.TextIs("underflow_checking", "OFF");
  overflowChecking_ = !params_.TextIs("overflow_checking", "OFF");
  readWhileFull_ = params_.TextIs("allow_rwcycle_when_full", "ON");
  almostFullValue_ = params_.Integer("almost_full_value", 0);
  almostEmptyValue_ = params_.Integer("almost_empty_value", 0);
  // Assignments keep a value's width: size the stored words and the read register once.
  words_ = MemoryModel::FifoWords(width_);
  read_.resize(static_cast<unsigned>(width_));
  usable_ = MemoryModel::FifoSizeAllowed("zmod_scfifo", capacity_, width_);
}

void ScFifoCell::Empty() {
  words_.Clear();
  unknown_ = false;
  ModelKit::SetUndefined(read_); // nothing has been read since the clear
}

void ScFifoCell::Edge() {
  const int sclr = sclrWired_ ? ReadBit(*sclr_, 0) : 0;
  const int wrreq = ReadBit(*wrreq_, 0);
  const int rdreq = ReadBit(*rdreq_, 1);
  if (sclr == 1) {
    Empty();
    return;
  }
  if (sclr < 0 || wrreq < 0 || rdreq < 0) {
    unknown_ = true;
    return;
  }
  if (unknown_)
    return;
  const int64_t count = words_.Size();
  const bool reading = rdreq == 1 && count > 0;
  if (rdreq == 1 && count == 0 && !underflowChecking_)
    ModelKit::SetUndefined(read_); // reading an empty FIFO unchecked
  const bool roomLeft = count < capacity_ || (readWhileFull_ && reading);
  const bool writing = wrreq == 1 && roomLeft;
  if (wrreq == 1 && !roomLeft && !overflowChecking_)
    unknown_ = true; // an unchecked overflow corrupts the FIFO
  if (reading) {
    read_ = words_.Front();
    words_.PopFront();
  }
  if (writing) {
    words_.PushBack(Read(*data_, 0));
  }
}

void ScFifoCell::ShowOutputs() {
  if (unknown_) {
    for (Port* port : {q_, usedw_, full_, empty_, almostFull_, almostEmpty_})
      port->value = AllUndefined(port->width);
    shownCount_ = -1;
    return;
  }
  const int64_t count = words_.Size();
  if (showAhead_ && count > 0)
    read_ = words_.Front();
  q_->Show(read_);
  if (count == shownCount_)
    return; // the count and flags show it already
  shownCount_ = count;
  usedw_->ShowCountWord(count, usedwMask_);
  full_->ShowWord(count >= capacity_ ? 1u : 0u);
  empty_->ShowWord(count == 0 ? 1u : 0u);
  almostFull_->ShowWord(count >= almostFullValue_ ? 1u : 0u);
  almostEmpty_->ShowWord(count < almostEmptyValue_ ? 1u : 0u);
}

void ScFifoCell::Step() {
  if (idle_ && wiring_ == PortChanges() && !Rising(*clock_))
    return;
  Settle();
}

void ScFifoCell::Settle() {
  if (!usable_) {
    for (Port* port : {q_, usedw_, full_, empty_, almostFull_, almostEmpty_})
      port->value = AllUndefined(port->width);
    return;
  }
  if (wiring_ != PortChanges()) {
    wiring_ = PortChanges();
    shownCount_ = -1; // a declaration may have reset an output
    sclrWired_ = sclr_->connected;
    aclrWired_ = aclr_->connected;
    usedwMask_ = usedw_->WordMask();
  }
  if (Rising(*clock_))
    Edge();
  const int aclr = aclrWired_ ? ReadBit(*aclr_, 0) : 0;
  if (aclr == 1)
    Empty();
  else if (aclr < 0)
    unknown_ = true;
  ShowOutputs();
  idle_ = !aclrWired_; // the words and the count change only at an edge or a clear
}

} // namespace

ZMOD_KIT_ENTRY_POINTS(ScFifoCell)
