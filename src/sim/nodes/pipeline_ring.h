// The stages of a pipelined cell. A cell samples its inputs while it evaluates
// and shifts the sample in at the clock step, so no stage ever takes a value
// that another register changed at the same edge. The stages form a ring: a
// shift overwrites the oldest stage and moves the head, so nothing is copied
// from stage to stage and nothing is allocated after Build.
#pragma once

#include "support/nuvo_uinteger.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Sim {

// The most bits of state a pipeline may hold; a larger one is refused at build.
inline constexpr int64_t kMaxPipelineBits = int64_t{1} << 26;

// True when `depth` stages of `bitsPerStage` bits are allowed: at least one
// stage and no more than kMaxPipelineBits in all. Callers pass their sizes in
// 64 bits, so no product of parameters can overflow on the way here.
inline bool PipelineSizeAllowed(int64_t depth, int64_t bitsPerStage) {
  return depth >= 1 && bitsPerStage >= 1 && depth <= kMaxPipelineBits / bitsPerStage;
}

// The bits one stage holding a value of `width` bits occupies: the value itself
// and, above one word, its two planes. Lines of values are checked against
// this rather than the width alone, so a long line of narrow values cannot take
// gigabytes.
inline int64_t ValueStageBits(int width) {
  const int64_t planes = NUVO_UINTEGER::fits_word(width) ? 0 : int64_t{64} * NUVO_UINTEGER::num_words(width);
  return int64_t{8} * static_cast<int64_t>(sizeof(NUVO_UINTEGER)) + planes;
}

template <typename T>
class PipelineRing {
public:
  // `depth` stages (at least 1), each a copy of `blank`.
  void Build(int depth, const T& blank) {
    stages_.assign(static_cast<size_t>(depth), blank);
    newest_ = 0;
  }
  bool Empty() const { return stages_.empty(); }
  int Depth() const { return static_cast<int>(stages_.size()); }

  // One enabled clock edge on a built ring: `value` becomes the newest stage and
  // the oldest drops out.
  void Shift(const T& value) {
    newest_ = newest_ == 0 ? stages_.size() - 1 : newest_ - 1;
    stages_[newest_] = value;
  }

  // The stage shifted in `age` edges before the newest one: 0 is the newest,
  // Depth() - 1 the oldest, which is what a pipeline's output shows.
  const T& At(int age) const {
    size_t i = newest_ + static_cast<size_t>(age);
    if (i >= stages_.size())
      i -= stages_.size();
    return stages_[i];
  }
  const T& Oldest() const { return At(Depth() - 1); }

  // Every stage := value (an asynchronous clear).
  void Fill(const T& value) {
    for (T& stage : stages_)
      stage = value;
  }

private:
  std::vector<T> stages_;
  size_t newest_ = 0;
};

} // namespace Sim
