// A model library for tests: every call is logged as one line of text, and
// outputs answer values preset by the test (undefined bits included). Variants
// built from this file lack one entry point or refuse to create a model.
#include "kit/model_kit.h"

#include <map>
#include <string>

namespace {

struct RecorderState {
  std::string log;
  std::string taken;
  // A preset with no value makes the output answer null.
  std::map<std::string, std::unique_ptr<NUVO_UINTEGER>, std::less<>> presets;
};

RecorderState& State() {
  static RecorderState state;
  return state;
}

std::string Shown(const NUVO_UINTEGER* value) {
  if (value == nullptr)
    return "null";
  NUVO_UINTEGER copy(*value);
  return std::to_string(copy.width()) + "'h" + copy.to_hex();
}

void Record(ZmodHandle handle, const std::string& line) { State().log += std::to_string(handle) + ": " + line + "\n"; }

const char* Text(const char* text) { return text != nullptr ? text : "(null)"; }

class RecorderCell : public ModelKit::Cell {
public:
  int AddStringParameter(const char* name, const char* text) override {
    Log("string " + std::string(Text(name)) + " = \"" + Text(text) + "\"");
    return Cell::AddStringParameter(name, text);
  }
  int AddIntegerParameter(const char* name, int value) override {
    Log("integer " + std::string(Text(name)) + " = " + std::to_string(value));
    return Cell::AddIntegerParameter(name, value);
  }
  int AddPortInformation(const char* name, int connected, int width) override {
    Log("port " + std::string(Text(name)) + " connected " + std::to_string(connected) + " width " +
        std::to_string(width));
    return Cell::AddPortInformation(name, connected, width);
  }
  int InitModel() override {
    Log("init");
    return Cell::InitModel();
  }
  int SetPortValue(const char* name, const NUVO_UINTEGER* value) override {
    Log("set " + std::string(Text(name)) + " = " + Shown(value));
    return Cell::SetPortValue(name, value);
  }
  int EvaluateModel() override {
    Log("evaluate");
    return Cell::EvaluateModel();
  }
  // Presets answer for every instance; the value is this instance's copy, cut
  // or extended to the declared width.
  const NUVO_UINTEGER* GetPortValue(const char* name) override {
    Log("get " + std::string(Text(name)));
    ModelKit::Port* port = name != nullptr ? ports_.Find(name) : nullptr;
    const auto preset = name != nullptr ? State().presets.find(std::string_view(name)) : State().presets.end();
    if (preset == State().presets.end())
      return port != nullptr ? &port->value : nullptr;
    if (preset->second == nullptr || port == nullptr)
      return nullptr;
    port->value = *preset->second;
    return &port->value;
  }
  uint32_t GetPortWord(const char* name) override {
    Log("get word " + std::string(Text(name)));
    return 0;
  }
  int SetPortWord(const char* name, uint32_t value) override {
    Log("set word " + std::string(Text(name)) + " = " + std::to_string(value));
    return 0;
  }

protected:
  void OnCreated() override { Log("create"); }
  void Build() override {}
  void Step() override {}

private:
  void Log(const std::string& line) { Record(Handle(), line); }
};

#ifdef RECORDER_REFUSES_CREATE
std::unique_ptr<ModelKit::Cell> MakeRecorder() {
  Record(0, "create refused");
  return nullptr;
}
#else
std::unique_ptr<ModelKit::Cell> MakeRecorder() { return std::make_unique<RecorderCell>(); }
#endif

} // namespace

ZMOD_KIT_ENTRY_POINTS_WITH_FACTORY(MakeRecorder)

extern "C" {

// The log since the last take; valid until the next take.
ZMOD_EXPORT const char* recorder_take_log() {
  RecorderState& state = State();
  state.taken.swap(state.log);
  state.log.clear();
  return state.taken.c_str();
}

// Every instance's output of that name answers this value from now on; a null
// value makes it answer null.
ZMOD_EXPORT void recorder_preset_output(const char* name, const NUVO_UINTEGER* value) {
  if (name == nullptr)
    return;
  State().presets[name] = value != nullptr ? std::make_unique<NUVO_UINTEGER>(*value) : nullptr;
}

// Forgets the log, the presets and every instance, so that handles count from 1 again.
ZMOD_EXPORT void recorder_reset() {
  State().log.clear();
  State().presets.clear();
  KitHandleTable().Clear();
}

} // extern "C"
