// Small helpers shared by the kernel's node and port tests.
#pragma once

#include "common/queued_messages.h"
#include "netdb/param_value.h"
#include "sim/node_concurrent.h"
#include "sim/port_in.h"
#include "support/message_queue.h"
#include "support/nuvo_uinteger.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace KernelTest {

// A parameter query that answers every name with one width.
struct WidthQuery {
  // Answer ignores the name it is asked about and always reports this width, returning true.
  int width;
  bool Answer(const char*, NDB::ParamValue* answer) {
    answer->SetInt(width);
    return true;
  }
  // The query holds this object's address, so the WidthQuery must outlive every use of the query.
  NDB::ParamQuery Query() { return NDB::ParamQuery(this, &WidthQuery::Answer); }
};

// An empty query, with which nodes keep their default sizes.
inline NDB::ParamQuery NoQuery() { return NDB::ParamQuery(); }

// A value of the given width built from words, least significant first.
inline NUVO_UINTEGER Value(int width, std::vector<uint32_t> words, std::vector<uint32_t> xWords = {}) {
  NUVO_UINTEGER value(0, width);
  for (size_t i = 0; i < words.size(); ++i)
    value.set_word(static_cast<int>(i), words[i]);
  // Clears any bits above width in the last word before X bits are applied.
  value.mask_top_word();
  for (size_t i = 0; i < xWords.size(); ++i) {
    for (int bit = 0; bit < 32; ++bit) {
      // Bit b of xWords[i] marks bit i*32+b as X; bit 3 of xWords[1] marks bit 35.
      if ((xWords[i] >> bit) & 1u)
        value.set_x_bit(static_cast<int>(i) * 32 + bit);
    }
  }
  return value;
}

// "width:value-words/x-words" for readable comparisons in failures.
inline std::string Show(const NUVO_UINTEGER& value) {
  std::string text = std::to_string(value.width()) + ":";
  // Words are printed most significant first, joined by commas. A 40-bit value of 0x12FFFFFFFE
  // reads "40:18,4294967294/0,0".
  for (int i = value.num_words() - 1; i >= 0; --i)
    text += std::to_string(value.word(i)) + (i ? "," : "");
  text += "/";
  for (int i = value.num_words() - 1; i >= 0; --i)
    text += std::to_string(value.x_word(i)) + (i ? "," : "");
  return text + (value.has_x() ? " X" : "");
}

// A node whose ports the test declares; records the hooks it receives.
class ProbeNode : public Sim::Node_Concurrent {
public:
  struct PortSpec {
    std::string name;
    int width;
    enum Kind { Input, CombOutput, RegOutput } kind;
    // Passed to NewInputPort for Input specs only.
    int unconnected = 0;
  };

  explicit ProbeNode(std::vector<PortSpec> specs = {}, bool flag = false) : specs_(std::move(specs)), flag_(flag) {}

  // Makes the ports in the order of the specs, choosing the constructor by kind.
  void CreatePorts(const NDB::ParamQuery&) override {
    for (const PortSpec& spec : specs_) {
      if (spec.kind == PortSpec::Input)
        AddPort(NewInputPort(spec.name, spec.width, spec.unconnected));
      else if (spec.kind == PortSpec::CombOutput)
        AddPort(NewCombOutputPort(spec.name, spec.width));
      else
        AddPort(NewRegisteredOutputPort(spec.name, spec.width));
    }
  }
  bool Evaluate() override { return false; }
  // Keeps every connected input in the order the connections arrive.
  void OnInputConnected(Sim::Port_In* port) override { connected.push_back(port); }
  void ResetHook() override { ++resets; }
  // Returns whatever the test last stored in clockHookResult.
  bool ClockHook() override { return clockHookResult; }
  bool HashFlag() const override { return flag_; }

  std::vector<Sim::Port_In*> connected;
  int resets = 0;
  bool clockHookResult = false;

private:
  std::vector<PortSpec> specs_;
  bool flag_;
};

} // namespace KernelTest
