// Helpers shared by the design database tests: hex fixtures, scratch files,
// the message queue as a list, and a text form of a whole database.
#pragma once

#include "common/scratch_dir.h"
#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/parameter.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "support/int_to_string.h"
#include "support/message_queue.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace netdb_test {

using Bytes = std::vector<unsigned char>;

// Hex digits to bytes; blanks are ignored.
inline Bytes HexToBytes(const std::string& hex) {
  Bytes bytes;
  std::string digits;
  for (char c : hex) {
    if (c != ' ')
      digits += c;
  }
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

inline Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A port of the given width on the node.
inline NDB::Input* NewInput(NDB::Node* node, const std::string& name, int width) {
  NDB::Input* input = node->NewPort(name, NDB::Port::kInput)->AsInput();
  input->Width() = width;
  return input;
}

inline NDB::Port* NewOutput(NDB::Node* node, const std::string& name, int width) {
  NDB::Port* port = node->NewPort(name, NDB::Port::kOutput);
  port->Width() = width;
  return port;
}

inline std::string ReadFileText(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

inline void WriteFileText(const std::string& path, const std::string& text) {
  WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

inline std::vector<QueuedMessage> TakeMessages() {
  std::vector<QueuedMessage> messages;
  QueuedMessage message;
  while (PopQueuedMessage(&message.level, &message.text, INT_MIN))
    messages.push_back(message);
  return messages;
}

inline std::string MessagesText(const std::vector<QueuedMessage>& messages) {
  std::string text;
  for (const auto& message : messages)
    text += IntToString(message.level) + " " + message.text + "\n";
  return text;
}

// Every field of a database as text, walking it the way its users do.
class Describer {
public:
  static std::string Of(const NDB::SimDB& db, const std::vector<std::string>& clockNames = {}) {
    Describer describer;
    describer.text_ = "clocks " + IntToString(db.ClockCount()) + "\n";
    for (const auto& name : clockNames)
      describer.text_ += "clock " + name + " " + IntToString(db.GetClockNumber(name)) + "\n";
    describer.NodeText(db.GetTop());
    db.ForEachNode(MakeMemberCallback(&describer, &Describer::NodeText));
    return describer.text_;
  }

private:
  int NodeText(NDB::Node* node) {
    text_ += "node " + std::string(node->GetName()) + " clock " + IntToString(node->ClockDomain().Get()) + " code " +
             IntToString(node->OperatorCode().Get()) + "\n";
    node->ForEachPort(MakeMemberCallback(this, &Describer::PortText));
    node->ForEachParameter(MakeMemberCallback(this, &Describer::ParameterText));
    return 0;
  }
  int PortText(NDB::Port* port) {
    text_ += " port " + port->GetName() + " dir " + IntToString(port->Direction()) + " width " +
             IntToString(port->Width().Get()) + " fanout " + IntToString(port->GetFanout());
    if (NDB::Input* input = port->AsInput()) {
      text_ += " spare " + IntToString(input->GetSpare()) + "\n";
      input->ForEachSlice(MakeMemberCallback(this, &Describer::SliceText));
      return 0;
    }
    text_ += "\n";
    return 0;
  }
  int SliceText(NDB::Slice* slice) {
    int sourceLow = 0;
    const NDB::Port* source = slice->GetSource(&sourceLow);
    text_ += "  slice from " + std::string(source->GetNode()->GetName()) + "." + source->GetName() + "[" +
             IntToString(sourceLow) + "] to [" + IntToString(slice->DestLow().Get()) + "] width " +
             IntToString(slice->Width().Get()) + " inverted " + IntToString(slice->Inverted().Get()) + "\n";
    return 0;
  }
  int ParameterText(NDB::Parameter* parameter) {
    const NDB::ParamValue value = parameter->GetValue();
    text_ += " param " + parameter->GetName() + " = " + IntToString(value.GetInt()) + " '" + value.GetText() + "'\n";
    return 0;
  }

  std::string text_;
};

} // namespace netdb_test
