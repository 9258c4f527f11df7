// Assembles one input from several bit fields of several source ports. Fields
// are ORed into place; output bits no field covers read 0. When the output and
// every field lie below bit 31 the whole assembly runs on 32-bit words, and
// within 64 bits on 64-bit words.
#pragma once

#include "sim/node_concurrent.h"
#include "sim/port_out.h"
#include "support/nuvo_uinteger.h"

#include <memory>
#include <vector>

namespace Sim {

class Node_Adapter : public Node_Concurrent {
public:
  // Unconfigured, each evaluation posts a message.
  bool OrderSensitive() const override { return out_ == nullptr && !wordsOnly_; }
  struct Field {
    int srcLow = 0;           // lowest bit of the field in its source port
    int destLow = 0;          // where that bit lands in the output
    int width = 0;            // bits in the field
    bool narrowField = false; // below bit 31 in the source and in the output
  };

  std::string TypeLabel() const override;
  // The ports come from SetSize and AddInput.
  void CreatePorts(const NDB::ParamQuery&) override {}
  bool IsIdle() const override { return true; }
  bool HashFlag() const override { return !narrow_; }
  bool Evaluate() override;
  // Evaluate without the virtual call, the common shape inline: for a
  // scheduler that evaluates the adapter on its reader's turn.
  bool EvaluateFolded() {
    if (gathersTwo_)
      return outCell_->Store(Gather(wordReads_[0]) | Gather(wordReads_[1]));
    return wordsOnly_ ? outCell_->Store(GatherWords()) : Node_Adapter::Evaluate();
  }
  std::unique_ptr<std::string> Describe() const override;
  // A relinked input reads another word.
  void OnInputConnected(Port_In* port) override;
  void OnReadsMoved() override;
  // The common shape touches its last fields, its plan, its output's word and
  // the words it gathers; its input ports not at all.
  void AddHotAddresses(std::vector<uintptr_t>& addresses, bool called) const override;

  // Room for the given number of inputs and the output "out" of the width.
  void SetSize(int inputs, int width);
  // Adds one field read from source; a source that only delivers zeros adds
  // nothing.
  void AddInput(int srcLow, int destLow, int width, Port_Base* source, bool inverted);

  int GetCount() const { return count_; }
  bool IsNarrow() const { return narrow_; }
  Port_Base* GetOutput() const { return out_; }
  Port_In* GetInput(int i) const;

  // How a narrow field i is gathered on words: from the driver's low word when
  // it keeps one for good (word non-null), else through the input port; the
  // source bits are XORed with invert, shifted down by srcLow, then up by up
  // so that the field's top bit is bit 31 (dropping the bits above it), then
  // down by down to its place in the output. 16 bytes, so a 2-input gate's
  // plan takes half a cache line.
  struct WordRead {
    const uint32_t* word = nullptr;
    uint32_t invert = 0;
    uint8_t srcLow = 0;
    uint8_t up = 0;
    uint8_t down = 0;
  };
  static uint32_t Gather(const WordRead& read) { return Place(*read.word ^ read.invert, read); }
  static uint32_t Place(uint32_t source, const WordRead& read) {
    return ((source >> read.srcLow) << read.up) >> read.down;
  }
  // A 2-input gate's adapter, its two fields read straight from drivers'
  // words into a plain narrow output: its two reads, else null; and that
  // output's cell. For a scheduler that runs it and its reader as one step.
  const WordRead* TwoReads() const { return gathersTwo_ ? wordReads_ : nullptr; }
  NarrowCell* OutCell() const { return outCell_; }

private:
  // How a field of a 64-bit assembly is read: from where its input finds its
  // value for good (a Value64, a value or a word, see Port_In::DirectRead64),
  // else through the input port; both planes shifted down by srcLow, cut by
  // mask and multiplied by place. place is 2^destLow, or for a run of one-bit
  // fields of the same source bit the mask of all their destinations (0 for
  // bits beyond 64, which then give only their flags). 32 bytes, so that the
  // common plans of one or two reads fit a line.
  struct Read64 {
    enum Kind : uint8_t { kCall, kValue64, kValue, kWord };
    union {
      const void* at = nullptr; // the Value64, value or word
      Port_In* input;           // kCall
    };
    Kind kind = kCall;
    uint8_t srcLow = 0; // below 64 on this path
    uint32_t invert = 0;
    uint64_t mask = 0;
    uint64_t place = 0;
  };

  // The common shape: every field read straight from its driver's word.
  uint32_t GatherWords() const {
    uint32_t acc = 0;
    for (const WordRead *read = wordReads_, *end = read + count_; read != end; ++read)
      acc |= Gather(*read);
    return acc;
  }
  bool EvaluateNarrow();
  bool EvaluateWide();
  bool EvaluateWide64();
  uint32_t FieldWord(int i) const;
  void AllocateWordReads();
  void AllocateNearReads64();
  void AllocateFieldTables();
  void AllocateFields();
  Field FieldAt(int i) const;
  void UpdateWordRead(int i);
  void UpdateWordsOnly();
  void AppendRead64(int i);
  void RebuildReads64();

  int capacity_ = 0;
  bool narrow_ = false;
  // Not narrow, but the output and every input within 64 bits: assembled on
  // two words with their undefined bits (value64.h).
  bool wide64_ = false;
  // out_ is a plain narrow output (OutWord) or a Port_Out_Con64 (Out64),
  // stored into without a virtual call. Flags rather than typed pointers: a
  // 2-input gate's adapter (104 bytes), its plan and its three ports fill
  // exactly five cache lines, and a field more here would take six.
  bool outIsWord_ = false;
  bool outIs64_ = false;
  // The input ports, capacity_ entries (AllocateFieldTables), or null when
  // they are the node's own input list, in field order: every adapter sized
  // before it filed any port (all but one sized again), whose inputs are
  // then filed only by AddInput, one per counted field.
  Port_In** inputs_ = nullptr;
  Port_In* InputAt(int i) const;
  Port_Base* out_ = nullptr;
  // What only wide adapters and adapters made without an arena use, apart
  // so that the many narrow ones of a large design stay small.
  struct Cold {
    // Room for the first two reads of the 64-bit plan in the node's arena
    // just after the node (made for outputs of 33 to 64 bits), or null; and
    // the plan's block on the heap when it holds more or the node has no arena.
    Read64* nearReads64 = nullptr;
    std::unique_ptr<Read64[]> heapReads64;
    // Scratch values of the wide assembly, sized once so evaluation allocates nothing.
    NUVO_UINTEGER assembly;
    std::vector<NUVO_UINTEGER> fieldScratch;
    // The fields, only in an adapter with a field beyond the words (until
    // then each narrow field is read from its word plan, FieldAt).
    Field* fields = nullptr;
    // The tables and wordReads_, for an adapter made without an arena.
    std::unique_ptr<Port_In*[]> heapInputs;
    std::unique_ptr<Field[]> heapFields;
    std::unique_ptr<WordRead[]> heapReads;
  };
  std::unique_ptr<Cold> cold_;
  // The cold fields, made on first need (the assembly at the output's width).
  Cold& ColdFields();
  Port_Out_Con_Int* OutWord() const { return outIsWord_ ? static_cast<Port_Out_Con_Int*>(out_) : nullptr; }
  Port_Out_Con64* Out64() const { return outIs64_ ? static_cast<Port_Out_Con64*>(out_) : nullptr; }

  // What the 64-bit plan reads, just before the common shape's fields.
  int width_ = 0;             // the output's, which the 64-bit assembly cuts to
  uint32_t reads64Count_ = 0; // reads in reads64_
  // The plan of EvaluateWide64 (null when the adapter has none; never without
  // an output, nor for a narrow adapter): one block, the cold fields'
  // nearReads64 while two reads suffice, else their heapReads64, whose room
  // is the next power of two from the count.
  Read64* reads64_ = nullptr;

public:
  // What the common shape reads, last, so that it lies next to the word plan
  // made in the node's arena just after the node. These bytes begin a cache
  // line (Node_Base::MakeIn), so a 2-input gather reads them and its 32-byte
  // plan from that line alone.
  static constexpr size_t kHotTailBytes = 24;

private:
  int count_ = 0;
  // Narrow, with every field read from a driver's word and a plain narrow output.
  bool wordsOnly_ = false;
  // wordsOnly_ with two fields, a 2-input gate's adapter: gathered without
  // the loop.
  bool gathersTwo_ = false;
  // The cell of out_ when it is a plain narrow output, stored into without a
  // look at the port.
  NarrowCell* outCell_ = nullptr;
  WordRead* wordReads_ = nullptr; // capacity_ entries
};

} // namespace Sim
