// Per-bit bookkeeping of one wire of a netlist: the driver of each bit and the
// sinks it feeds.
#pragma once

#include <memory>
#include <string>
#include <vector>

// What a wire declaration supplies.
struct VerilogWireRecord {
  std::string name;
  int width = 1;
  bool flag1 = false;
  bool flag2 = false;
};

class VerilogWire {
public:
  VerilogWire() = default;
  explicit VerilogWire(const VerilogWireRecord& record);
  virtual ~VerilogWire();
  VerilogWire(const VerilogWire&) = delete;
  VerilogWire& operator=(const VerilogWire&) = delete;

  // Bits outside 0 .. width - 1 (and every bit of a wire without bit entries)
  // are ignored.
  void SetSource(int sourceBit, const std::string& sourceNode, const std::string& sourcePort, int bit);
  void AddSink(int value, const std::string& sinkNode, const std::string& sinkPort, int bit, const int& extra);

  const std::string& GetName() const { return name_; }
  int GetWidth() const { return width_; }
  int BitCount() const { return static_cast<int>(sourceBit_.size()); }
  const std::string& SourceNode(int bit) const { return sourceNode_[bit]; }
  const std::string& SourcePort(int bit) const { return sourcePort_[bit]; }
  int SourceBit(int bit) const { return sourceBit_[bit]; }
  // Sinks of a bit; 0 before the first sink.
  int SinkCount(int bit) const;
  const std::string& SinkNode(int bit, int i) const { return (*sinkNodes_[bit])[i]; }
  const std::string& SinkPort(int bit, int i) const { return (*sinkPorts_[bit])[i]; }
  int SinkValue(int bit, int i) const { return (*sinkValues_[bit])[i]; }
  int SinkExtra(int bit, int i) const { return (*sinkExtras_[bit])[i]; }

private:
  bool HasBit(int bit) const { return bit >= 0 && bit < BitCount(); }

  std::string name_;
  int width_ = 1;
  std::vector<std::string> sourceNode_;
  std::vector<std::string> sourcePort_;
  std::vector<int> sourceBit_;
  // Made on a bit's first sink.
  std::vector<std::unique_ptr<std::vector<std::string>>> sinkNodes_;
  std::vector<std::unique_ptr<std::vector<std::string>>> sinkPorts_;
  std::vector<std::unique_ptr<std::vector<int>>> sinkValues_;
  std::vector<std::unique_ptr<std::vector<int>>> sinkExtras_;
  [[maybe_unused]] bool flag1_ = false; // carried from the record, read by nothing yet
  [[maybe_unused]] bool flag2_ = false; // carried from the record, read by nothing yet
  [[maybe_unused]] bool flag3_ = false; // carried from the record, read by nothing yet
};
