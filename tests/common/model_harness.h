// Drives one model library through its entry points the way a model-backed
// node does (declare, init, send, pulse the clocks, read), without the kernel:
// for testing a library's behaviour cycle by cycle.
#pragma once

#include "sim/models/dynamic_library.h"
#include "support/nuvo_uinteger.h"
#include "support/zmod_interface.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ModelHarness {
public:
  // Loads <directory>/<library>.so (the build's model-library directory by
  // default), resolves the eleven entry points and creates one instance.
  explicit ModelHarness(const std::string& library, const std::string& directory = DefaultDirectory())
      : library_(std::make_unique<DynamicLibrary>(directory + "/" + library + ".so", false)) {
    create_ = Entry<zmod_create_model_fn>("zmod_create_model");
    init_ = Entry<zmod_init_model_fn>("zmod_init_model");
    addString_ = Entry<zmod_add_string_parameter_information_fn>("zmod_add_string_parameter_information");
    addInteger_ = Entry<zmod_add_integer_parameter_information_fn>("zmod_add_integer_parameter_information");
    addPort_ = Entry<zmod_add_port_information_fn>("zmod_add_port_information");
    get_ = Entry<zmod_get_port_value_as_nuvo_int_fn>("zmod_get_port_value_as_nuvo_int");
    set_ = Entry<zmod_set_port_value_by_nuvo_int_fn>("zmod_set_port_value_by_nuvo_int");
    evaluate_ = Entry<zmod_evaluate_model_fn>("zmod_evaluate_model");
    if (create_ && init_ && addString_ && addInteger_ && addPort_ && get_ && set_ && evaluate_)
      handle_ = create_();
  }

  static std::string DefaultDirectory() { return std::string(TAMSIL_TEST_ROOT) + "/bin"; }

  // Loaded, every entry point used here found, and an instance created.
  bool Ready() const { return handle_ != 0; }
  ZmodHandle Handle() const { return handle_; }
  void* Symbol(const char* name) const { return library_->getSymbolAddress(name); }

  // Parameters, as the cells pass them.
  void Param(const std::string& name, const char* text) {
    if (Ready())
      addString_(handle_, name.c_str(), text);
  }
  void Param(const std::string& name, int value) {
    if (Ready())
      addInteger_(handle_, name.c_str(), value);
  }

  // Declarations: clocks connected and one bit, inputs unconnected (then
  // declared again as connected, as linking does, unless left floating),
  // outputs connected.
  void Clock(const std::string& name) {
    clocks_.push_back(name);
    Declare(name, 1, 1);
  }
  void Input(const std::string& name, int width, bool connected = true) {
    widths_[name] = width;
    Declare(name, 0, width);
    if (connected)
      Declare(name, 1, width);
  }
  void Output(const std::string& name, int width) {
    widths_[name] = width;
    Declare(name, 1, width);
  }

  void Init() {
    if (Ready())
      init_(handle_);
  }

  // Sends a value at once (at the input's declared width for a number).
  void Set(const std::string& name, const NUVO_UINTEGER& value) {
    if (Ready())
      set_(handle_, name.c_str(), &value);
  }
  void Set(const std::string& name, uint32_t value) { Set(name, NUVO_UINTEGER(value, WidthOf(name))); }
  void SetUndefined(const std::string& name) {
    NUVO_UINTEGER value(0u, WidthOf(name));
    value.set_all_x();
    Set(name, value);
  }

  void Evaluate() {
    if (Ready())
      evaluate_(handle_);
  }
  // One clock step of a node: every clock 1, evaluate, every clock 0, evaluate.
  void Cycle(int cycles = 1) {
    for (int c = 0; c < cycles; ++c) {
      for (uint32_t level : {1u, 0u}) {
        for (const std::string& clock : clocks_)
          Set(clock, NUVO_UINTEGER(level, 1));
        Evaluate();
      }
    }
  }

  // A copy of the output's value; a 1-bit undefined value when the library
  // answers null.
  NUVO_UINTEGER Get(const std::string& name) {
    const NUVO_UINTEGER* value = Ready() ? get_(handle_, name.c_str()) : nullptr;
    if (value != nullptr)
      return *value;
    NUVO_UINTEGER missing(0u, 1);
    missing.set_all_x();
    return missing;
  }
  bool Answers(const std::string& name) { return Ready() && get_(handle_, name.c_str()) != nullptr; }
  // Upper-case hexadecimal with X for digits holding undefined bits.
  std::string Hex(const std::string& name) {
    NUVO_UINTEGER value = Get(name);
    return value.to_hex();
  }
  uint32_t Word(const std::string& name) { return Get(name).word(0); }

private:
  template <typename Fn>
  Fn Entry(const char* name) const {
    return reinterpret_cast<Fn>(library_->getSymbolAddress(name));
  }
  void Declare(const std::string& name, int connected, int width) {
    if (Ready())
      addPort_(handle_, name.c_str(), connected, width);
  }
  int WidthOf(const std::string& name) const {
    const auto found = widths_.find(name);
    return found != widths_.end() ? found->second : 32;
  }

  std::unique_ptr<DynamicLibrary> library_;
  ZmodHandle handle_ = 0;
  zmod_create_model_fn create_ = nullptr;
  zmod_init_model_fn init_ = nullptr;
  zmod_add_string_parameter_information_fn addString_ = nullptr;
  zmod_add_integer_parameter_information_fn addInteger_ = nullptr;
  zmod_add_port_information_fn addPort_ = nullptr;
  zmod_get_port_value_as_nuvo_int_fn get_ = nullptr;
  zmod_set_port_value_by_nuvo_int_fn set_ = nullptr;
  zmod_evaluate_model_fn evaluate_ = nullptr;
  std::vector<std::string> clocks_;
  std::map<std::string, int> widths_;
};
