#include "sim/node_adapter.h"

#include "sim/plan_generation.h"
#include "sim/port_in.h"
#include "sim/type_labels.h"
#include "support/int_to_string.h"
#include "support/message_queue.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <deque>
#include <memory>
#include <new>
#include <typeinfo>

namespace Sim {

namespace {

// True for a source whose field can only read zeros.
bool DeliversZeros(const Port_Base* source, bool inverted) {
  const std::string& name = source->GetName();
  return (name == "(zero)" && !inverted) || (name == "(one)" && inverted);
}

std::string SourceName(const Port_In* input) {
  const Node_Base* owner = input->GetDriver()->GetOwner();
  return owner != nullptr ? owner->GetName() : std::string();
}

// "in 000", "in 001", ...: every adapter asks for the same few, so each is
// formatted once and kept (a deque, so the references handed out stay valid).
const std::string& InputName(int index) {
  static std::deque<std::string> names;
  while (names.size() <= static_cast<size_t>(index)) {
    char text[16];
    std::snprintf(text, sizeof text, "in %03d", static_cast<int>(names.size()));
    names.emplace_back(text);
  }
  return names[static_cast<size_t>(index)];
}

} // namespace

std::string Node_Adapter::TypeLabel() const { return Labels::Node_Adapter; }

void Node_Adapter::SetSize(int inputs, int width) {
  capacity_ = inputs < 0 ? 0 : inputs;
  count_ = 0;
  AllocateFieldTables();
  width_ = width < 1 ? 1 : width;
  AllocateNearReads64();
  AllocateWordReads();
  ReservePorts(static_cast<size_t>(capacity_) + 1, static_cast<size_t>(capacity_));
  // Only wide fields need a scratch value; it is made with the first one.
  if (cold_ != nullptr)
    cold_->fieldScratch.clear();
  out_ = AddPort(NewCombOutputPort("out", width_));
  outIsWord_ = Port_Out_Con_Int::Exactly(out_) != nullptr;
  outCell_ = outIsWord_ ? OutWord()->Cell() : nullptr;
  outIs64_ = Port_Out_Con64::Exactly(out_) != nullptr;
  narrow_ = width_ <= 32;
  wide64_ = width_ <= 64;
  if (cold_ != nullptr)
    ResetValue(cold_->assembly, width_, false);
  else if (!narrow_)
    ColdFields();
  RebuildReads64();
  UpdateWordsOnly();
}

void Node_Adapter::AddInput(int srcLow, int destLow, int width, Port_Base* source, bool inverted) {
  if (capacity_ == 0) {
    QueueMessage(MessageLevel::InternalError,
                 "Attempted to define a Node_Adapter input before sizing. Action could not complete.");
    return;
  }
  if (count_ >= capacity_) {
    QueueMessage(MessageLevel::InternalError,
                 "Attempted to add more inputs to a Node_Adapter than it was sized for. Action could not complete.");
    return;
  }
  if (srcLow < 0 || destLow < 0 || width < 1 || srcLow > INT_MAX - width || destLow > INT_MAX - width) {
    QueueMessage(MessageLevel::InternalError,
                 "Attempted to define a Node_Adapter input with an invalid bit range. Action could not complete.");
    return;
  }
  if (source != nullptr && DeliversZeros(source, inverted))
    return;

  Field field;
  field.srcLow = srcLow;
  field.destLow = destLow;
  field.width = width;
  field.narrowField = srcLow + width < 32 && destLow + width < 32;
  if (!field.narrowField) {
    narrow_ = false;
    wordsOnly_ = false;
    gathersTwo_ = false;
    if (cold_ == nullptr || cold_->fields == nullptr)
      AllocateFields();
    PlanGeneration::Bump();
  }
  if (cold_ != nullptr && cold_->fields != nullptr)
    cold_->fields[count_] = field;
  // Only narrow fields are gathered on words; their plan is their whole
  // record until the adapter has a wider one (FieldAt).
  WordRead& read = wordReads_[count_];
  read.srcLow = static_cast<uint8_t>(field.narrowField ? srcLow : 0);
  read.up = static_cast<uint8_t>(field.narrowField ? 32 - width : 0);
  read.down = static_cast<uint8_t>(field.narrowField ? 32 - width - destLow : 0);
  if (srcLow + width > 64)
    wide64_ = false;

  // Input and not output is a Port_In (constant ports answer both); the test
  // spares a dynamic_cast per field, which set-up of a large design feels.
  Port_Base* const added = AddPort(NewInputPort(InputName(count_), srcLow + width, Unconnected::Undefined));
  auto* input = added != nullptr && added->IsInput() && !added->IsOutput() ? static_cast<Port_In*>(added) : nullptr;
  if (input == nullptr) {
    QueueMessage(MessageLevel::InternalError, "Dynamic cast or memory allocation failed in Node_Adapter");
    return;
  }
  input->SetDriver(source);
  if (inverted)
    input->SetInversion(nullptr);
  if (inputs_ != nullptr)
    inputs_[count_] = input;
  UpdateWordRead(count_);
  // Wide enough for the whole input and for the output, so the field can be
  // moved into place by in-place shifts without losing bits.
  if (!field.narrowField) {
    std::vector<NUVO_UINTEGER>& scratch = ColdFields().fieldScratch;
    if (scratch.empty())
      scratch.assign(capacity_, NUVO_UINTEGER());
    scratch[count_].resize(static_cast<unsigned>(std::max(srcLow + width, width_)));
  }
  ++count_;
  // Now with the field just counted.
  UpdateWordsOnly();
  // The plan grows with the fields, or is made whole when the adapter has
  // just left the narrow path.
  if (reads64_ != nullptr && !narrow_ && wide64_)
    AppendRead64(count_ - 1);
  else
    RebuildReads64();
}

Node_Adapter::Cold& Node_Adapter::ColdFields() {
  if (cold_ == nullptr) {
    cold_ = std::make_unique<Cold>();
    ResetValue(cold_->assembly, width_, false);
  }
  return *cold_;
}

Port_In* Node_Adapter::InputAt(int i) const {
  return inputs_ != nullptr ? inputs_[i] : static_cast<Port_In*>(Inputs()[static_cast<size_t>(i)]);
}

Port_In* Node_Adapter::GetInput(int i) const { return i >= 0 && i < count_ ? InputAt(i) : nullptr; }

// The inputs are read while the adapter is linked and on the wide paths: the
// node's own input list when it has filed no port yet, else (sized again, the
// earlier inputs still filed) a block in its detail arena, or a heap block for
// an adapter made without one.
void Node_Adapter::AllocateFieldTables() {
  if (cold_ != nullptr) {
    cold_->fields = nullptr;
    cold_->heapFields.reset();
    cold_->heapInputs.reset();
  }
  inputs_ = nullptr;
  if (PortEntries().empty())
    return;
  const size_t n = static_cast<size_t>(capacity_);
  if (Arena* arena = DetailArena()) {
    inputs_ = static_cast<Port_In**>(arena->Allocate(n * sizeof(Port_In*), alignof(Port_In*)));
  } else {
    Cold& cold = ColdFields();
    cold.heapInputs = std::make_unique<Port_In*[]>(n);
    inputs_ = cold.heapInputs.get();
  }
  std::uninitialized_fill_n(inputs_, n, nullptr);
}

// The field table of an adapter with a field beyond the words, made when it
// gets the first: the narrow fields counted so far come from their plans.
void Node_Adapter::AllocateFields() {
  const size_t n = static_cast<size_t>(capacity_);
  Field* fields = nullptr;
  if (Arena* arena = DetailArena()) {
    fields = static_cast<Field*>(arena->Allocate(n * sizeof(Field), alignof(Field)));
    std::uninitialized_fill_n(fields, n, Field());
  } else {
    Cold& cold = ColdFields();
    cold.heapFields = std::make_unique<Field[]>(n);
    fields = cold.heapFields.get();
  }
  for (int i = 0; i < count_; ++i)
    fields[i] = FieldAt(i);
  ColdFields().fields = fields;
}

Node_Adapter::Field Node_Adapter::FieldAt(int i) const {
  if (cold_ != nullptr && cold_->fields != nullptr)
    return cold_->fields[i];
  const WordRead& read = wordReads_[i];
  Field field;
  field.srcLow = read.srcLow;
  field.destLow = read.up - read.down;
  field.width = 32 - read.up;
  field.narrowField = true;
  return field;
}

// The plan goes to the node's arena, between the node and the output port
// made next, where gathering finds the three together.
void Node_Adapter::AllocateWordReads() {
  if (cold_ != nullptr)
    cold_->heapReads.reset();
  wordReads_ = nullptr;
  if (capacity_ == 0)
    return;
  void* place = AllocateNearNode(sizeof(WordRead) * static_cast<size_t>(capacity_), alignof(WordRead));
  if (place == nullptr) {
    Cold& cold = ColdFields();
    cold.heapReads = std::make_unique<WordRead[]>(static_cast<size_t>(capacity_));
    wordReads_ = cold.heapReads.get();
    return;
  }
  wordReads_ = static_cast<WordRead*>(place);
  for (int i = 0; i < capacity_; ++i)
    new (wordReads_ + i) WordRead();
}

void Node_Adapter::AllocateNearReads64() {
  if (cold_ != nullptr)
    cold_->nearReads64 = nullptr;
  if (width_ <= 32 || width_ > 64)
    return;
  void* place = AllocateNearNode(2 * sizeof(Read64), alignof(Read64));
  if (place == nullptr)
    return;
  Read64* const near = static_cast<Read64*>(place);
  for (int i = 0; i < 2; ++i)
    new (near + i) Read64();
  ColdFields().nearReads64 = near;
}

void Node_Adapter::UpdateWordRead(int i) {
  WordRead& read = wordReads_[i];
  const Port_In* input = InputAt(i);
  // Only a narrow field is ever gathered on words; a narrow input's word
  // path is exact (it reads no undefined bits and cuts to its width, which
  // the field's own mask covers).
  const bool direct = FieldAt(i).narrowField && input != nullptr && typeid(*input) == typeid(Port_In_Int);
  read.word = direct ? input->DriverWordAddress() : nullptr;
  read.invert = direct ? input->InversionWord() : 0;
  UpdateWordsOnly();
}

void Node_Adapter::OnInputConnected(Port_In* port) {
  // AddInput links a port before it counts as a field; that needs nothing here.
  bool field = false;
  for (int i = 0; i < count_; ++i) {
    if (InputAt(i) == port) {
      UpdateWordRead(i);
      field = true;
    }
  }
  if (field)
    RebuildReads64();
}

void Node_Adapter::OnReadsMoved() {
  outCell_ = outIsWord_ ? OutWord()->Cell() : nullptr;
  for (int i = 0; i < count_; ++i)
    UpdateWordRead(i);
  RebuildReads64();
}

// A one-bit field of the source bit the last read takes joins it.
void Node_Adapter::AppendRead64(int i) {
  const Field field = FieldAt(i);
  Port_In* input = InputAt(i);
  const Port_In::Direct64 direct = input->DirectRead64();
  Read64 read;
  if (direct.value64 != nullptr) {
    read.kind = Read64::kValue64;
    read.at = direct.value64;
  } else if (direct.value != nullptr) {
    read.kind = Read64::kValue;
    read.at = direct.value;
  } else if (direct.word != nullptr) {
    read.kind = Read64::kWord;
    read.at = direct.word;
  } else {
    read.input = input;
  }
  read.invert = direct.invert;
  read.srcLow = static_cast<uint8_t>(field.srcLow);
  read.mask = Mask64(field.width);
  read.place = field.destLow < 64 ? uint64_t{1} << field.destLow : 0;
  if (reads64Count_ != 0) {
    Read64& last = reads64_[reads64Count_ - 1];
    if (read.kind != Read64::kCall && read.mask == 1 && last.mask == 1 && last.kind == read.kind &&
        last.at == read.at && last.invert == read.invert && last.srcLow == read.srcLow) {
      last.place |= read.place;
      return;
    }
  }
  // Full when the count has reached a power of two from 2: the room doubles,
  // on the heap.
  if (reads64Count_ >= 2 && (reads64Count_ & (reads64Count_ - 1)) == 0) {
    auto grown = std::make_unique<Read64[]>(2 * size_t{reads64Count_});
    std::copy(reads64_, reads64_ + reads64Count_, grown.get());
    Cold& cold = ColdFields();
    cold.heapReads64 = std::move(grown);
    reads64_ = cold.heapReads64.get();
  }
  reads64_[reads64Count_++] = read;
}

// Only the 64-bit assembly has a plan, made apart so narrow adapters stay small.
void Node_Adapter::RebuildReads64() {
  if (cold_ != nullptr)
    cold_->heapReads64.reset();
  reads64_ = nullptr;
  reads64Count_ = 0;
  if (narrow_ || !wide64_ || out_ == nullptr)
    return;
  // Made even without fields: a plan is what chooses EvaluateWide64.
  Cold& cold = ColdFields();
  if (cold.nearReads64 == nullptr)
    cold.heapReads64 = std::make_unique<Read64[]>(2);
  reads64_ = cold.nearReads64 != nullptr ? cold.nearReads64 : cold.heapReads64.get();
  for (int i = 0; i < count_; ++i)
    AppendRead64(i);
}

void Node_Adapter::UpdateWordsOnly() {
  wordsOnly_ = narrow_ && outIsWord_;
  for (int i = 0; i < count_ && wordsOnly_; ++i)
    wordsOnly_ = wordReads_[i].word != nullptr;
  gathersTwo_ = wordsOnly_ && count_ == 2;
  PlanGeneration::Bump();
}

void Node_Adapter::AddHotAddresses(std::vector<uintptr_t>& addresses, bool called) const {
  if (!wordsOnly_) {
    Node_Base::AddHotAddresses(addresses, called);
    return;
  }
  if (called)
    addresses.push_back(reinterpret_cast<uintptr_t>(this));
  addresses.push_back(reinterpret_cast<uintptr_t>(&count_));
  addresses.push_back(reinterpret_cast<uintptr_t>(&wordReads_));
  addresses.push_back(reinterpret_cast<uintptr_t>(wordReads_));
  addresses.push_back(reinterpret_cast<uintptr_t>(wordReads_ + count_) - 1);
  addresses.push_back(reinterpret_cast<uintptr_t>(OutWord()->LowWordAddress()));
  for (int i = 0; i < count_; ++i)
    addresses.push_back(reinterpret_cast<uintptr_t>(wordReads_[i].word));
}

uint32_t Node_Adapter::FieldWord(int i) const {
  const WordRead& read = wordReads_[i];
  return Place(read.word != nullptr ? *read.word ^ read.invert : InputAt(i)->GetValueInt(), read);
}

bool Node_Adapter::Evaluate() {
  // The common shape first: every field read straight from its driver's word
  // into a plain narrow output.
  if (wordsOnly_)
    return outCell_->Store(GatherWords());
  // Then the 64-bit plan, read from the node's last fields like the above.
  if (reads64_ != nullptr)
    return EvaluateWide64();
  if (out_ == nullptr) {
    QueueMessage(MessageLevel::InternalError, "Attempted to use Node_Adapter before size and inputs set.");
    return false;
  }
  if (narrow_)
    return EvaluateNarrow();
  return EvaluateWide();
}

bool Node_Adapter::EvaluateNarrow() {
  uint32_t acc = 0;
  for (int i = 0; i < count_; ++i)
    acc |= FieldWord(i);
  return outIsWord_ ? OutWord()->SetWord(acc) : out_->SetValueInt(acc);
}

bool Node_Adapter::EvaluateWide() {
  // Fields below bit 31 are gathered as words and ORed in once; undefined bits
  // travel only with the wide fields.
  uint32_t narrowBits = 0;
  Cold& cold = ColdFields();
  NUVO_UINTEGER& assembly = cold.assembly;
  assembly = 0u;
  for (int i = 0; i < count_; ++i) {
    const Field field = FieldAt(i);
    if (field.narrowField) {
      narrowBits |= FieldWord(i);
      continue;
    }
    NUVO_UINTEGER& t = cold.fieldScratch[i];
    t = InputAt(i)->GetValue();
    t >>= field.srcLow;
    t <<= field.destLow;
    assembly |= t;
  }
  if (narrowBits != 0)
    assembly |= NUVO_UINTEGER(narrowBits, 32);
  return out_->SetValue(assembly);
}

// EvaluateWide on two words. Every field is a value read at its input's
// width, moved into place and ORed in with the undefined-bit rules, which per
// bit are: 1 when some field has a known 1 there, else undefined when some
// field has an undefined bit there, else 0; the flags of every field. So the
// fields can be read in any order and folded into known ones and undefined
// bits. Bits above the output's width fall away at the end.
bool Node_Adapter::EvaluateWide64() {
  uint64_t known = 0, undefined = 0;
  int32_t flags = 0;
  for (const Read64 *read = reads64_, *end = read + reads64Count_; read != end; ++read) {
    uint64_t value, x = 0;
    if (read->kind == Read64::kWord) {
      value = *static_cast<const uint32_t*>(read->at) ^ read->invert;
    } else if (read->kind == Read64::kValue64) {
      const auto* v = static_cast<const Value64*>(read->at);
      value = v->value;
      x = v->x;
      flags |= v->flags;
    } else if (read->kind == Read64::kValue) {
      const auto* v = static_cast<const NUVO_UINTEGER*>(read->at);
      value = v->value64();
      x = v->x64();
      flags |= v->state();
    } else {
      const Value64 v = read->input->GetValue64();
      value = v.value;
      x = v.x;
      flags |= v.flags;
    }
    value = ((value >> read->srcLow) & read->mask) * read->place;
    x = ((x >> read->srcLow) & read->mask) * read->place;
    known |= value & ~x;
    undefined |= x;
  }
  const uint64_t mask = Mask64(width_);
  if (outIsWord_)
    return OutWord()->SetWord(static_cast<uint32_t>(known & mask));
  const Value64 result{known & mask, undefined & ~known & mask, flags};
  return outIs64_ ? Out64()->Store64(result) : out_->SetValue64(result);
}

std::unique_ptr<std::string> Node_Adapter::Describe() const {
  auto text = std::make_unique<std::string>();
  for (int i = 0; i < count_; ++i) {
    const Field field = FieldAt(i);
    NUVO_UINTEGER value = InputAt(i)->GetValue() >> field.srcLow;
    *text += " [" + IntToString(field.destLow) + ":" + IntToString(field.destLow + field.width - 1) +
             "]=" + SourceName(InputAt(i)) + ":0x" + value.to_hex();
  }
  NUVO_UINTEGER out = out_ != nullptr ? out_->GetValue() : NUVO_UINTEGER();
  *text += "  -->  " + IntToString(static_cast<int>(out.to_uint())) + "(0x" + out.to_hex() + ")";
  return text;
}

} // namespace Sim
