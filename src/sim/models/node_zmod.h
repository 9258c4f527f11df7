// The base of every cell whose behaviour an external model library computes.
// The node loads the library (after the six support libraries), creates one
// model instance, hands it the netlist parameters and the port declarations,
// and then moves input values, clock pulses and output values across the
// library's entry points. Clocks exist only in the model; every model input
// and output has a simulator port of the same name and width.
#pragma once

#include "sim/models/dynamic_library.h"
#include "sim/models/model_cell_tables.h"
#include "sim/node_concurrent.h"
#include "sim/nodes/node_frame.h"
#include "sim/value64.h"
#include "support/nuvo_uinteger.h"
#include "support/zmod_interface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Sim {

class Port_Base;
class Port_In;
class Port_Out_Con_Int;
struct NarrowCell;

class Node_ZMOD : public Node_Concurrent {
public:
  struct ClockBinding {
    Node_ZMOD* owner;
    std::string name;
  };
  struct InputBinding {
    Node_ZMOD* owner;
    std::string name;
    Port_Base* port; // owned by the node through its port map
  };
  struct OutputBinding {
    Node_ZMOD* owner;
    std::string name;
    Port_Base* port;
  };

  // The support libraries, in the order they are loaded before a model library.
  static constexpr int kSupportLibraryCount = 6;
  static const char* const kSupportLibraries[kSupportLibraryCount];

  Node_ZMOD();
  // Releases the bindings and the library objects; the model instance and the
  // loaded libraries stay (the libraries keep their instances reachable).
  ~Node_ZMOD() override;

  // The feed-through analysis must not look through a model: what it computes
  // combinationally is unknown here.
  bool IsSequential() const override { return true; }
  void CreatePorts(const NDB::ParamQuery& parameterQuery) override = 0;
  // Sends the inputs that changed since their last send, evaluates and reads
  // every output; true when an output port changed.
  bool Evaluate() override;
  std::unique_ptr<std::string> Describe() const override;
  // The model sees the input declared again, as connected.
  void OnInputConnected(Port_In* port) override;
  void OnInputInverted(Port_In* port) override;
  // Only the read plans follow: the model is sent nothing more.
  void OnReadsMoved() override;
  // Each scheduler build initialises the model (again).
  void PreSchedule() override;
  // Every clock to 1, evaluate, every clock to 0, evaluate, read every output.
  bool ClockHook() override;
  virtual bool IsModelNode() const { return true; }

  bool IsModelUsable() const;
  ZmodHandle GetModelHandle() const { return handle_; }
  const std::vector<std::unique_ptr<ClockBinding>>& Clocks() const { return clocks_; }
  const std::vector<std::unique_ptr<InputBinding>>& InputBindings() const { return inputs_; }
  const std::vector<std::unique_ptr<OutputBinding>>& OutputBindings() const { return outputs_; }
  // The last value sent on the input declared k-th (0 <= k < InputBindings().size()):
  // at the declared width, 0 until something else is sent.
  const NUVO_UINTEGER& LastSent(size_t k) const;

protected:
  // Loads the support libraries and the model library from the model-library
  // directory, resolves the entry points and creates the model instance; each
  // failure is a Fatal Error and leaves the model unusable.
  void LoadModel(const std::string& modelName);
  void AddStringParameter(const std::string& name, const std::string& text);
  void AddIntegerParameter(const std::string& name, int value);
  void AddClockPort(const std::string& name);
  // Widths pass through the frame's clamp; the model is told the clamped width.
  void AddInputPort(const std::string& name, int width, int unconnectedKind);
  void AddOutputPort(const std::string& name, int width);

  void AddPortInformation(const std::string& name, int connected, int width);
  void RegisterConnectedInput(Port_In* port);
  void InitModel();
  void SetModelPortValue(const char* name, const NUVO_UINTEGER* value);
  // Null when the model is unusable or answers null.
  const NUVO_UINTEGER* GetModelPortValue(const char* name) const;
  void EvaluateModel();
  void ClearModelHandle() { handle_ = 0; }

  // The whole of a table-driven CreatePorts: load, stop when unusable, preset
  // and read the parameters, pass them, declare the ports.
  void BuildFromTables(const ModelCell::Tables& tables, const NDB::ParamQuery& parameterQuery);
  // The steps, for cells that must do something between them. Holders are in
  // the order of tables.parameters.
  static std::vector<NDB::ParamValue> PresetParameters(const ModelCell::Tables& tables);
  static void ReadParameters(const ModelCell::Tables& tables, const NDB::ParamQuery& parameterQuery,
                             std::vector<NDB::ParamValue>& holders);
  void PassParameters(const ModelCell::Tables& tables, const std::vector<NDB::ParamValue>& holders);
  void DeclarePorts(const ModelCell::Tables& tables, const std::vector<NDB::ParamValue>& holders);
  // The holder read under a netlist name; null (and an Internal Error) for a
  // name the table lacks.
  static const NDB::ParamValue* FindHolder(const ModelCell::Tables& tables, const std::vector<NDB::ParamValue>& holders,
                                           const char* netlistName);

private:
  struct EntryPoints {
    zmod_create_model_fn create = nullptr;
    zmod_init_model_fn init = nullptr;
    zmod_delete_model_fn destroy = nullptr;
    zmod_add_string_parameter_information_fn addString = nullptr;
    zmod_add_integer_parameter_information_fn addInteger = nullptr;
    zmod_add_port_information_fn addPort = nullptr;
    zmod_get_port_value_fn getWord = nullptr;
    zmod_set_port_value_fn setWord = nullptr;
  };

  std::string MissingLibraryReason(const std::string& modelPath) const;
  bool ResolveEntryPoints();
  void MarkUnusable();
  int64_t PortWidth(const ModelCell::Tables& tables, const std::vector<NDB::ParamValue>& holders,
                    const ModelCell::Width& width) const;

  // What each evaluation and clock pulse walks lies in one block, a cache
  // line aligned: the inputs (a line each), the outputs and the names the
  // library is called with, so that a visit touches a few lines side by side.
  struct alignas(64) HotInput {
    // The port's read without the call where its driver keeps the value in
    // one place; refreshed whenever the port is relinked or inverted.
    Frame::Read64Plan read;
    // The last value sent (its address is what the library is sent), at the
    // declared width; 0 until something else is sent. In the input's line,
    // so that telling a change and sending it touch one line.
    NUVO_UINTEGER sent;
    uint32_t name;  // offset in the names
    uint16_t order; // the input's place among the declarations (its binding)
    // Driven by a constant: once sent, it never changes until relinked.
    bool constant;
    // Entries are moved by construction only (ArrangeInputs): assigning
    // would keep the last value's width.
    HotInput(HotInput&&) = default;
    HotInput& operator=(const HotInput&) = delete;
  };
  struct HotOutput {
    // Where the output goes: a narrow word-only output's word (stored into
    // without a call or a look at the port, as its SetValue would store the
    // value's word; follows the word when it moves) or else the port; null
    // for a clock's entry.
    void* target;
    uint32_t name;
    bool narrow;
    // A plain port of 32 bits, stored into without the call
    // (Port_Out_Con::StoreWordValue).
    bool word;
  };
  // Reads every output (the entries from first, just past the clocks' own);
  // in line in both callers, which pass what they already hold.
  __attribute__((always_inline)) inline bool ReadOutputs(ZmodHandle handle, const char* names, const HotOutput* first);
  struct InputRange {
    HotInput* first;
    HotInput* last;
    HotInput* begin() const { return first; }
    HotInput* end() const { return last; }
  };
  InputRange Inputs() { return {hotInputs_, hotInputs_ + inputCount_}; }
  Port_Base* PortOf(const HotInput& input) const { return inputs_[input.order]->port; }
  // Points the entry at the output's word when it is a narrow word-only
  // output, else at the port.
  static void Target(HotOutput& output, Port_Base* port);
  // Room for every port of the tables besides those declared, in the node's
  // arena when it has one, so that the block shares the node's pages.
  void ReserveBlock(const ModelCell::Tables& tables);
  // Makes the block again when the counts outgrow its room, keeping what it
  // held (a port's declaration adds one entry; names grow by nameBytes).
  void GrowBlock(size_t inputs, size_t outputs, size_t nameBytes);
  void MakeBlock(size_t inputs, size_t outputs, size_t nameBytes, bool nearNode);
  void FreeBlock();
  // Appends the name to the names and answers its offset.
  uint32_t PackName(const std::string& name);
  // Refreshes the read plan of the hot input on this port; the next
  // evaluation looks at every input again.
  void PlanRead(Port_Base* port);
  // Sends the input when it changed since its last send.
  // Inline: most inputs are narrow and most evaluations find them unchanged,
  // which costs a read and a comparison here.
  void SendIfChanged(HotInput& input) {
    if (input.sent.width() >= 32) {
      // A planned one-word input (a model's data bus, mostly) in line: what
      // SendWideIfChanged does for it, without the call.
      if (input.sent.width() != 32 || !input.read.Planned())
        return SendWideIfChanged(input);
      return SendIfChanged64(input, input.read.ReadPlanned());
    }
    // A narrow input carries its value plane only, so its word alone tells a
    // change, and the last value sent never holds undefined bits or flags.
    // A narrow input is a Port_In_Int, whose plan once made reads its
    // driver's word without the port: the read GetValueInt makes.
    const uint32_t word = input.read.ReadsWord() ? input.read.ReadPlannedWord()
                          : input.read.Planned() ? static_cast<uint32_t>(input.read.ReadPlanned().value)
                                                 : PortOf(input)->GetValueInt();
    if (word != input.sent.to_uint())
      SendWord(input, word);
  }
  void SendWord(HotInput& input, uint32_t word);
  void SendWideIfChanged(HotInput& input);
  // An input of 32 to 64 bits: its planes and flags compared with the last
  // value sent's, as operator== would compare them with that value.
  [[gnu::always_inline]] void SendIfChanged64(HotInput& input, const Value64& value) {
    if (Equal64(input.sent, value))
      return;
    input.sent.set_planes64(value.value, value.x, value.flags);
    setValue_(handle_, Name(input.name), &input.sent);
  }
  // Every input in declaration order, then the live ones put first.
  void SendAllInputs();
  template <typename Less>
  void ArrangeInputs(Less less);
  const char* Name(uint32_t offset) const { return names_ + offset; }

  // What each evaluation and clock pulse reads of the node comes first, in
  // the node's first two cache lines (a node starts a line).
  ZmodHandle handle_ = 0;
  uint32_t liveInputs_ = 0;
  uint32_t clockCount_ = 0;
  bool allInputsDue_ = true;
  // The entry points called every cycle.
  zmod_get_port_value_as_nuvo_int_fn getValue_ = nullptr;
  zmod_set_port_value_by_nuvo_int_fn setValue_ = nullptr;
  zmod_evaluate_model_fn evaluate_ = nullptr;
  // The block's parts. After a pass over every input in declaration order,
  // the inputs not driven by a constant come first (still in that order):
  // only these (liveInputs_) can change until a relink starts a full pass
  // again.
  HotInput* hotInputs_ = nullptr;
  // The clocks' names (first clockCount_ entries), then the outputs.
  HotOutput* hotOutputs_ = nullptr;
  const char* names_ = nullptr;
  uint32_t inputCount_ = 0;
  uint32_t outputCount_ = 0; // clocks included
  uint32_t nameBytes_ = 0;
  uint32_t inputRoom_ = 0;
  uint32_t outputRoom_ = 0;
  uint32_t nameRoom_ = 0;
  bool blockOnHeap_ = false;
  void* block_ = nullptr;
  std::unique_ptr<DynamicLibrary> model_;
  std::unique_ptr<DynamicLibrary> support_[kSupportLibraryCount];
  EntryPoints entries_;
  std::vector<std::unique_ptr<ClockBinding>> clocks_;
  std::vector<std::unique_ptr<InputBinding>> inputs_;
  std::vector<std::unique_ptr<OutputBinding>> outputs_;
};

} // namespace Sim
