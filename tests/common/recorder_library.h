// The test recorder library as a test sees it: the log of every entry-point
// call, output presets, and a reset that makes handles count from 1 again.
// Every load of the recorder file (under any name) shares this one state.
#pragma once

#include "sim/models/dynamic_library.h"
#include "support/nuvo_uinteger.h"

#include <string>

class RecorderLibrary {
public:
  explicit RecorderLibrary(const std::string& directory = std::string(TAMSIL_TEST_ROOT) + "/bin")
      : library_(directory + "/zmod_recorder.so", false) {
    takeLog_ = reinterpret_cast<TakeLogFn>(library_.getSymbolAddress("recorder_take_log"));
    preset_ = reinterpret_cast<PresetFn>(library_.getSymbolAddress("recorder_preset_output"));
    reset_ = reinterpret_cast<ResetFn>(library_.getSymbolAddress("recorder_reset"));
    Reset();
  }
  ~RecorderLibrary() { Reset(); }

  bool Loaded() const { return takeLog_ != nullptr && preset_ != nullptr && reset_ != nullptr; }
  // The lines logged since the last take.
  std::string TakeLog() const { return takeLog_ != nullptr ? takeLog_() : "recorder missing"; }
  // Every output of that name answers the value from now on.
  void Preset(const std::string& output, const NUVO_UINTEGER& value) const {
    if (preset_ != nullptr)
      preset_(output.c_str(), &value);
  }
  // The output answers a null pointer.
  void PresetNull(const std::string& output) const {
    if (preset_ != nullptr)
      preset_(output.c_str(), nullptr);
  }
  void Reset() const {
    if (reset_ != nullptr)
      reset_();
  }

private:
  using TakeLogFn = const char* (*)();
  using PresetFn = void (*)(const char*, const NUVO_UINTEGER*);
  using ResetFn = void (*)();

  DynamicLibrary library_;
  TakeLogFn takeLog_ = nullptr;
  PresetFn preset_ = nullptr;
  ResetFn reset_ = nullptr;
};
