/*
 * Runs a cell's behaviour in an external model library. LoadModel loads six support libraries and
 * the model, links eleven entry points and creates a model handle; subclasses then feed it
 * parameters and declare ports through the Add methods. Each port gets a record in one
 * 64-byte-aligned block holding the input records, then the output records with all clocks ahead
 * of plain outputs, then the packed names. Evaluate sends changed inputs, runs the model and
 * copies its outputs into the ports, while ClockHook drives every clock high and then low and
 * copies the outputs again.
 */
#include "sim/models/node_zmod.h"

#include "sim/model_dll_path.h"
#include "sim/nodes/node_frame.h"
#include "sim/port_constant.h"
#include "sim/port_in.h"
#include "sim/port_out.h"
#include "sim/value64.h"
#include "support/message_queue.h"
#include "support/platform.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

namespace Sim {

namespace {

// Indexes kSupportLibraries, so the enumerators must keep the order of the names there.
enum Support { kStl, kQrxUtil, kXmlParser, kVastoInfo, kNuvoInt, kZmodBase };

// The clock levels sent to every clock of a model (built before any model
// node exists, so the pulses need no first-use check).
const NUVO_UINTEGER kClockHigh(1u, 1);
const NUVO_UINTEGER kClockLow(0u, 1);

// Builds the full file name as model directory, separator, name, then the platform suffix, for
// support libraries and models alike.
std::string LibraryPath(const std::string& name) {
  return ModelDllPath() + Platform::kPathSeparator + name + Platform::kLibrarySuffix;
}

// Where a narrow word-only output keeps its word (null for any other port
// and for a clock's entry).
NarrowCell* NarrowWord(Port_Base* port) {
  Port_Out_Con_Int* narrow = Port_Out_Con_Int::Exactly(port);
  return narrow != nullptr ? narrow->Cell() : nullptr;
}

// A library object whose load failed, or whose instance MarkUnusable cleared, counts as not
// loaded.
bool Loaded(const std::unique_ptr<DynamicLibrary>& library) {
  return library != nullptr && library->getLibraryInstance() != nullptr;
}

} // namespace

const char* const Node_ZMOD::kSupportLibraries[kSupportLibraryCount] = {
    "vasto_stl", "qrx_util", "vasto_xml_parser", "vasto_info", "nuvo_int", "zmod_base",
};

Node_ZMOD::Node_ZMOD() = default;

// FreeBlock runs first, while inputCount_ still says how many input records to destroy.
Node_ZMOD::~Node_ZMOD() {
  FreeBlock();
  clockCount_ = 0;
  inputs_.clear();
  outputs_.clear();
  clocks_.clear();
  handle_ = 0;
}

// Both conditions are needed, and MarkUnusable clears both of them together.
bool Node_ZMOD::IsModelUsable() const { return Loaded(model_) && handle_ != 0; }

// Loads every support library before the model without checking each one; MissingLibraryReason
// tests them afterwards. The three checks do not return early, and MarkUnusable clears the model's
// instance, so a missing library is also followed by the link and create messages.
void Node_ZMOD::LoadModel(const std::string& modelName) {
  const std::string modelPath = LibraryPath(modelName);
  QueueMessage(MessageLevel::Trace, "DLL PATH = " + ModelDllPath());
  QueueMessage(MessageLevel::Trace, "LOADING DLL: " + modelPath);
  for (int i = 0; i < kSupportLibraryCount; ++i)
    support_[i] = std::make_unique<DynamicLibrary>(LibraryPath(kSupportLibraries[i]), false);
  model_ = std::make_unique<DynamicLibrary>(modelPath, false);

  const std::string reason = MissingLibraryReason(modelPath);
  if (!reason.empty()) {
    QueueMessage(MessageLevel::FatalError, "Unable to load DLL: " + reason + "dll_path: " + ModelDllPath());
    MarkUnusable();
  }
  if (!ResolveEntryPoints()) {
    QueueMessage(MessageLevel::FatalError, "Unable to link to DLL model: " + modelPath);
    MarkUnusable();
  } else {
    // A handle is created only when all entry points resolved. Otherwise handle_ keeps its earlier
    // value, which is zero after MarkUnusable.
    handle_ = entries_.create();
  }
  if (handle_ == 0) {
    QueueMessage(MessageLevel::FatalError, "DLL failed to create a model: " + modelPath);
    MarkUnusable();
  }
}

// Each failing test replaces the reason, so the last failing library in this
// order is the one named; the optional libraries are not tested.
std::string Node_ZMOD::MissingLibraryReason(const std::string& modelPath) const {
  struct Requirement {
    const DynamicLibrary* library;
    std::string path;
    const char* tag;
  };
  const Requirement requirements[] = {
      {support_[kZmodBase].get(), LibraryPath(kSupportLibraries[kZmodBase]), "(ZMOD req BASE)"},
      {model_.get(), modelPath, " (Function Model)"},
      {support_[kStl].get(), LibraryPath(kSupportLibraries[kStl]), "(ZMOD req STL)"},
      {support_[kXmlParser].get(), LibraryPath(kSupportLibraries[kXmlParser]), "(ZMOD req XML)"},
      {support_[kVastoInfo].get(), LibraryPath(kSupportLibraries[kVastoInfo]), "(ZMOD req VASTO)"},
  };
  std::string reason;
  for (const Requirement& requirement : requirements) {
    if (requirement.library == nullptr || requirement.library->getLibraryInstance() == nullptr)
      reason = requirement.path + requirement.tag;
  }
  return reason;
}

// All or nothing: every symbol is looked up before any is stored, so a missing one leaves entries_
// and the other function pointers untouched.
bool Node_ZMOD::ResolveEntryPoints() {
  if (!Loaded(model_))
    return false;
  void* addresses[Zmod::kEntryPointCount];
  for (int i = 0; i < Zmod::kEntryPointCount; ++i) {
    addresses[i] = model_->getSymbolAddress(Zmod::kEntryPointNames[i]);
    if (addresses[i] == nullptr)
      return false;
  }
  // The order of Zmod::kEntryPointNames.
  entries_.create = reinterpret_cast<zmod_create_model_fn>(addresses[0]);
  entries_.init = reinterpret_cast<zmod_init_model_fn>(addresses[1]);
  entries_.destroy = reinterpret_cast<zmod_delete_model_fn>(addresses[2]);
  entries_.addString = reinterpret_cast<zmod_add_string_parameter_information_fn>(addresses[3]);
  entries_.addInteger = reinterpret_cast<zmod_add_integer_parameter_information_fn>(addresses[4]);
  entries_.addPort = reinterpret_cast<zmod_add_port_information_fn>(addresses[5]);
  getValue_ = reinterpret_cast<zmod_get_port_value_as_nuvo_int_fn>(addresses[6]);
  setValue_ = reinterpret_cast<zmod_set_port_value_by_nuvo_int_fn>(addresses[7]);
  entries_.getWord = reinterpret_cast<zmod_get_port_value_fn>(addresses[8]);
  entries_.setWord = reinterpret_cast<zmod_set_port_value_fn>(addresses[9]);
  evaluate_ = reinterpret_cast<zmod_evaluate_model_fn>(addresses[10]);
  return true;
}

// The library object stays (and the library loaded): only its instance is
// forgotten, which is what the usability test looks at.
void Node_ZMOD::MarkUnusable() {
  handle_ = 0;
  if (model_ != nullptr)
    model_->setLibraryInstance(nullptr);
}

// Each Add call does nothing without a usable model, so a subclass may run its whole declaration
// after a failed load.
void Node_ZMOD::AddStringParameter(const std::string& name, const std::string& text) {
  if (IsModelUsable())
    entries_.addString(handle_, name.c_str(), text.c_str());
}

void Node_ZMOD::AddIntegerParameter(const std::string& name, int value) {
  if (IsModelUsable())
    entries_.addInteger(handle_, name.c_str(), value);
}

void Node_ZMOD::AddPortInformation(const std::string& name, int connected, int width) {
  if (IsModelUsable())
    entries_.addPort(handle_, name.c_str(), connected, width);
}

// Sizes the block for every row of a table at once, on top of what is already there. Any row that
// is not an input, clocks included, takes an output record, and each name takes its length plus a
// terminator. For the sync RAM's ports that gives 18 input records and 5 output records. Only this
// first block is asked to sit near the node.
void Node_ZMOD::ReserveBlock(const ModelCell::Tables& tables) {
  size_t inputs = inputCount_;
  size_t outputs = outputCount_;
  size_t nameBytes = nameBytes_;
  for (const ModelCell::PortRow& row : tables.ports) {
    (row.role == ModelCell::Role::Input ? inputs : outputs) += 1;
    nameBytes += std::strlen(row.name) + 1;
  }
  MakeBlock(inputs, outputs, nameBytes, true);
}

// Remakes the block only when some count exceeds its room. It then grows each dimension just to
// the larger of need and room, on the heap.
void Node_ZMOD::GrowBlock(size_t inputs, size_t outputs, size_t nameBytes) {
  if (inputs > inputRoom_ || outputs > outputRoom_ || nameBytes > nameRoom_)
    MakeBlock(std::max<size_t>(inputs, inputRoom_), std::max<size_t>(outputs, outputRoom_),
              std::max<size_t>(nameBytes, nameRoom_), false);
}

// Lays out inputs at offset 0 in 64-byte records, outputs right after them and names after those,
// then rounds the total up to whole 64-byte lines. With 2 inputs the outputs start at 128; if the
// names start at 200 and take 20 bytes, the 220 bytes round up to 256. Falls back to the heap when
// no near-node memory is requested or none is returned.
void Node_ZMOD::MakeBlock(size_t inputs, size_t outputs, size_t nameBytes, bool nearNode) {
  static_assert(std::is_trivially_copyable<HotOutput>::value, "outputs move by copying their bytes");
  static_assert(sizeof(HotInput) == 64, "an input takes one line");
  const size_t outputsAt = inputs * sizeof(HotInput);
  const size_t namesAt = outputsAt + outputs * sizeof(HotOutput);
  const size_t bytes = (namesAt + nameBytes + 63) / 64 * 64;
  auto* block = static_cast<char*>(nearNode ? AllocateNearNode(bytes, 64) : nullptr);
  const bool onHeap = block == nullptr;
  if (onHeap)
    block = static_cast<char*>(::operator new (bytes, std::align_val_t{64}));
  auto* hotInputs = reinterpret_cast<HotInput*>(block);
  auto* hotOutputs = reinterpret_cast<HotOutput*>(block + outputsAt);
  char* names = block + namesAt;
  // Inputs are move-constructed into the new block because FreeBlock then destroys the old
  // records; outputs and names are plain bytes and are copied. The copies use the current counts,
  // which MakeBlock leaves unchanged.
  for (uint32_t i = 0; i < inputCount_; ++i)
    new (&hotInputs[i]) HotInput(std::move(hotInputs_[i]));
  if (outputCount_ != 0)
    std::memcpy(static_cast<void*>(hotOutputs), hotOutputs_, outputCount_ * sizeof(HotOutput));
  if (nameBytes_ != 0)
    std::memcpy(names, names_, nameBytes_);
  // The old block is freed only after copying, since the copies read from it.
  FreeBlock();
  block_ = block;
  blockOnHeap_ = onHeap;
  inputRoom_ = static_cast<uint32_t>(inputs);
  outputRoom_ = static_cast<uint32_t>(outputs);
  nameRoom_ = static_cast<uint32_t>(nameBytes);
  hotInputs_ = hotInputs;
  hotOutputs_ = hotOutputs;
  names_ = names;
}

// Keeps the counts: MakeBlock fills the new block from them. A block in the
// node's arena lives as long as the arena.
void Node_ZMOD::FreeBlock() {
  if (block_ == nullptr)
    return;
  for (uint32_t i = 0; i < inputCount_; ++i)
    hotInputs_[i].~HotInput();
  if (blockOnHeap_)
    ::operator delete (block_, std::align_val_t{64});
  block_ = nullptr;
}

// Appends the name and its terminator at the current end and returns where it starts: "clk" then
// "d" land at offsets 0 and 4, leaving nameBytes_ at 6. The caller must grow the block first.
uint32_t Node_ZMOD::PackName(const std::string& name) {
  const uint32_t offset = nameBytes_;
  std::memcpy(const_cast<char*>(names_) + offset, name.c_str(), name.size() + 1);
  nameBytes_ += static_cast<uint32_t>(name.size() + 1);
  return offset;
}

// Clocks sit at the front of the output records. The memmove shifts the plain outputs up one slot
// so the new clock lands at index clockCount_, which lets ClockHook walk the first clockCount_
// records and Evaluate the rest. The model is told a clock is connected and one bit wide, and the
// clock has no port target.
void Node_ZMOD::AddClockPort(const std::string& name) {
  clocks_.push_back(std::make_unique<ClockBinding>(ClockBinding{this, name}));
  GrowBlock(inputCount_, outputCount_ + 1, nameBytes_ + name.size() + 1);
  std::memmove(static_cast<void*>(hotOutputs_ + clockCount_ + 1), hotOutputs_ + clockCount_,
               (outputCount_ - clockCount_) * sizeof(HotOutput));
  hotOutputs_[clockCount_++] = HotOutput{nullptr, PackName(name), false, false};
  ++outputCount_;
  AddPortInformation(name, 1, 1);
}

// The width is clamped once, and the same value goes to the model, the port and the last-sent
// record, which starts at zero. The model first hears of the input as unconnected, and
// OnInputConnected reports it again as connected. order is the creation index that LastSent and
// the sorts rely on.
void Node_ZMOD::AddInputPort(const std::string& name, int width, int unconnectedKind) {
  const int clamped = Frame::ClampWidth(width, *this);
  AddPortInformation(name, 0, clamped);
  Port_Base* port = AddPort(NewInputPort(name, clamped, unconnectedKind));
  inputs_.push_back(std::make_unique<InputBinding>(InputBinding{this, name, port}));
  GrowBlock(inputCount_ + 1, outputCount_, nameBytes_ + name.size() + 1);
  const uint32_t order = inputCount_++;
  new (&hotInputs_[order])
      HotInput{{}, NUVO_UINTEGER(0u, clamped), PackName(name), static_cast<uint16_t>(order), false};
  PlanRead(port);
}

// Outputs are appended after every clock and targeted at once; the model learns of them as
// connected.
void Node_ZMOD::AddOutputPort(const std::string& name, int width) {
  const int clamped = Frame::ClampWidth(width, *this);
  AddPortInformation(name, 1, clamped);
  Port_Base* port = AddPort(NewCombOutputPort(name, clamped));
  outputs_.push_back(std::make_unique<OutputBinding>(OutputBinding{this, name, port}));
  GrowBlock(inputCount_, outputCount_ + 1, nameBytes_ + name.size() + 1);
  hotOutputs_[outputCount_++] = HotOutput{nullptr, PackName(name), false, false};
  Target(hotOutputs_[outputCount_ - 1], port);
}

void Node_ZMOD::RegisterConnectedInput(Port_In* port) {
  if (port != nullptr)
    AddPortInformation(port->GetName(), 1, port->GetWidth());
}

// A new connection changes how the input is read, so the read is replanned before the model is
// told the input is connected.
void Node_ZMOD::OnInputConnected(Port_In* port) {
  PlanRead(port);
  RegisterConnectedInput(port);
}

void Node_ZMOD::OnInputInverted(Port_In* port) { PlanRead(port); }

// Finds the record by creation index with a linear scan, since the sorts move records around; k
// must be below inputCount_.
const NUVO_UINTEGER& Node_ZMOD::LastSent(size_t k) const {
  const HotInput* input = hotInputs_;
  while (input->order != k)
    ++input;
  return input->sent;
}

// Picks how ReadOutputs stores a value: into a narrow output's cell, into a word port, or into the
// port itself, tested in that order.
void Node_ZMOD::Target(HotOutput& output, Port_Base* port) {
  NarrowCell* narrow = NarrowWord(port);
  output.narrow = narrow != nullptr;
  output.word = Port_Out_Con::ExactlyWord(port) != nullptr;
  output.target = narrow != nullptr ? static_cast<void*>(narrow) : static_cast<void*>(port);
}

// After ports move, every input read is refreshed and every output retargeted. outputs_[k] pairs
// with record clockCount_ + k because outputs are appended in order behind all clocks.
void Node_ZMOD::OnReadsMoved() {
  for (HotInput& input : Inputs())
    if (Port_Base* port = PortOf(input))
      input.read.Refresh(port);
  for (size_t k = 0; k < outputs_.size(); ++k)
    Target(hotOutputs_[clockCount_ + k], outputs_[k]->port);
}

// Any change to how inputs are read makes the next Evaluate send all inputs and re-sort them. An
// input driven by a Port_Constant is marked constant so it later drops out of the per-cycle loop.
void Node_ZMOD::PlanRead(Port_Base* port) {
  allInputsDue_ = true;
  for (HotInput& input : Inputs()) {
    if (PortOf(input) != port || port == nullptr)
      continue;
    input.read.Refresh(port);
    const auto* in = dynamic_cast<const Port_In*>(port);
    input.constant = in != nullptr && dynamic_cast<const Port_Constant*>(in->GetDriver()) != nullptr;
  }
}

void Node_ZMOD::InitModel() {
  if (IsModelUsable())
    entries_.init(handle_);
}

// Runs the model's init step before scheduling; a cell without a usable model skips it.
void Node_ZMOD::PreSchedule() { InitModel(); }

void Node_ZMOD::SetModelPortValue(const char* name, const NUVO_UINTEGER* value) {
  if (IsModelUsable())
    setValue_(handle_, name, value);
}

const NUVO_UINTEGER* Node_ZMOD::GetModelPortValue(const char* name) const {
  if (!IsModelUsable())
    return nullptr;
  return getValue_(handle_, name);
}

void Node_ZMOD::EvaluateModel() {
  if (IsModelUsable())
    evaluate_(handle_);
}

// A null answer leaves the port as it was: there is nothing to copy.
inline bool Node_ZMOD::ReadOutputs(ZmodHandle handle, const char* names, const HotOutput* first) {
  bool changed = false;
  // Held in locals: the calls out could change members as far as the compiler knows.
  const zmod_get_port_value_as_nuvo_int_fn getValue = getValue_;
  const HotOutput* const end = hotOutputs_ + outputCount_;
  for (const HotOutput* output = first; output != end; ++output) {
    const NUVO_UINTEGER* value = getValue(handle, names + output->name);
    if (value == nullptr)
      continue;
    if (output->narrow)
      changed |= static_cast<NarrowCell*>(output->target)->Store(value->to_uint());
    else if (output->word)
      changed |= static_cast<Port_Out_Con*>(output->target)->StoreWordValue(*value);
    else if (output->target != nullptr)
      changed |= static_cast<Port_Base*>(output->target)->SetValue(*value);
  }
  return changed;
}

void Node_ZMOD::SendWord(HotInput& input, uint32_t word) {
  NUVO_UINTEGER& lastSent = input.sent;
  lastSent.set_planes64(word, 0, 0); // as = word, without the out-of-line zeroing
  setValue_(handle_, Name(input.name), &lastSent);
}

// Values of up to 64 bits go through SendIfChanged64, using a planned read when there is one.
// Wider values are compared whole, and only a change is copied into sent and handed to the model,
// which gets a pointer to that copy.
void Node_ZMOD::SendWideIfChanged(HotInput& input) {
  NUVO_UINTEGER& lastSent = input.sent;
  if (lastSent.width() <= 64)
    return SendIfChanged64(input, input.read.Planned() ? input.read.ReadPlanned() : PortOf(input)->GetValue64());
  const NUVO_UINTEGER& value = PortOf(input)->GetValue();
  if (value == lastSent)
    return;
  lastSent = value;
  setValue_(handle_, Name(input.name), &lastSent);
}

// Moves the entries into the order less gives (unique orders: the same
// every time) by insertion, relocating them: assignment would keep each last
// value's width. Nothing is allocated.
template <typename Less>
void Node_ZMOD::ArrangeInputs(Less less) {
  const auto relocate = [](HotInput& to, HotInput& from) {
    new (&to) HotInput(std::move(from));
    from.~HotInput();
  };
  // Insertion sort: find where record i belongs, hold it, shift the records in between up by one,
  // and put it there. Orders 2, 0, 1 become 0, 2, 1 at i = 1 and 0, 1, 2 at i = 2.
  for (uint32_t i = 1; i < inputCount_; ++i) {
    uint32_t j = i;
    while (j > 0 && less(hotInputs_[i], hotInputs_[j - 1]))
      --j;
    if (j == i)
      continue;
    HotInput held(std::move(hotInputs_[i]));
    hotInputs_[i].~HotInput();
    for (uint32_t k = i; k > j; --k)
      relocate(hotInputs_[k], hotInputs_[k - 1]);
    new (&hotInputs_[j]) HotInput(std::move(held));
  }
}

// Sorts by creation order so every input with a port, constants included, is sent in declaration
// order. Then it puts the live inputs first, still in creation order, and counts them. Inputs a
// (constant), b and c (no port) end as b, a, c, with liveInputs_ at 1.
void Node_ZMOD::SendAllInputs() {
  const auto live = [this](const HotInput& input) { return PortOf(input) != nullptr && !input.constant; };
  ArrangeInputs([](const HotInput& a, const HotInput& b) { return a.order < b.order; });
  for (HotInput& input : Inputs()) {
    if (PortOf(input) != nullptr)
      SendIfChanged(input);
  }
  ArrangeInputs([&](const HotInput& a, const HotInput& b) { return live(a) != live(b) ? live(a) : a.order < b.order; });
  liveInputs_ = static_cast<uint32_t>(std::count_if(hotInputs_, hotInputs_ + inputCount_, live));
  allInputsDue_ = false;
}

// A handle is only ever held while the library is loaded (MarkUnusable drops
// both), so the per-cycle calls test the handle alone. An input driven by a
// constant reads the same for good once sent, so after a pass over every
// input only the others are looked at: the calls are the same.
bool Node_ZMOD::Evaluate() {
  if (handle_ == 0)
    return false;
  if (allInputsDue_) {
    SendAllInputs();
  } else {
    // Held in locals, as in ReadOutputs.
    HotInput* const inputs = hotInputs_;
    const uint32_t live = liveInputs_;
    for (uint32_t i = 0; i < live; ++i)
      SendIfChanged(inputs[i]);
  }
  evaluate_(handle_);
  // Outputs are read from the first non-clock record onward.
  return ReadOutputs(handle_, names_, hotOutputs_ + clockCount_);
}

// Inputs are not sent here: the last Evaluate sent them.
bool Node_ZMOD::ClockHook() {
  if (handle_ == 0)
    return false;
  const zmod_set_port_value_by_nuvo_int_fn setValue = setValue_;
  const zmod_evaluate_model_fn evaluate = evaluate_;
  const ZmodHandle handle = handle_;
  const char* const names = names_;
  const HotOutput* const clocks = hotOutputs_;
  const HotOutput* const clocksEnd = clocks + clockCount_;
  const auto pulse = [&](const NUVO_UINTEGER* level) {
    for (const HotOutput* clock = clocks; clock != clocksEnd; ++clock)
      setValue(handle, names + clock->name, level);
    evaluate(handle);
  };
  pulse(&kClockHigh);
  pulse(&kClockLow);
  return ReadOutputs(handle, names, clocksEnd);
}

// Inputs are listed by creation index through LastSent, so they show what was last sent rather
// than the port's current value. An output shows the model's value, else its port's value, else a
// question mark.
std::unique_ptr<std::string> Node_ZMOD::Describe() const {
  auto text = std::make_unique<std::string>("ZMOD |In ");
  for (size_t k = 0; k < inputs_.size(); ++k)
    *text += " " + inputs_[k]->name + " = " + Frame::HexText(LastSent(k));
  *text += " |Out ";
  for (const std::unique_ptr<OutputBinding>& output : outputs_) {
    const NUVO_UINTEGER* value = GetModelPortValue(output->name.c_str());
    if (value == nullptr && output->port != nullptr)
      value = &output->port->GetValue();
    *text += " " + output->name + " = " + (value != nullptr ? Frame::HexText(*value) : std::string("?"));
  }
  return text;
}

} // namespace Sim
