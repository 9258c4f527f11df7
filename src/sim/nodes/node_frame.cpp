/*
 * Implements the helpers every cell shares: table-driven parameter reads and port declaration,
 * width clamping, and edits of two-plane values, a value plane and an undefined plane. The edits
 * write words straight into those planes, so the has-X flag must be brought in line afterwards by
 * SyncUndefinedFlag. AssignWhere does that itself; PlaceBits leaves it to its caller.
 */
#include "sim/nodes/node_frame.h"

#include "sim/node_constant_sngl.h"
#include "sim/port_constant.h"
#include "support/console.h"
#include "support/int_to_string.h"
#include "support/message_queue.h"

#include <algorithm>
#include <cstdarg>
#include <string>

namespace Sim {
namespace Frame {

void ReadParameters(const NDB::ParamQuery& query, const ParamRead* reads, size_t readCount, NDB::ParamValue* holders) {
  for (size_t i = 0; i < readCount; ++i)
    query(reads[i].name, &holders[reads[i].holder]);
}

int ClampWidth(int64_t width, const Node_Base& node) {
  // Zero or negative widths become 1 without any message; only the upper cap warns.
  if (width < 1)
    return 1;
  if (width <= kMaxWidth)
    return static_cast<int>(width);
  QueueMessage(MessageLevel::Warning, "Width " + std::to_string(width) + " of node " + node.GetName() +
                                          " exceeds the limit; using " + IntToString(kMaxWidth));
  return kMaxWidth;
}

void DeclarePorts(Node_Base& node, const PortRow* rows, size_t rowCount, const int* widths, Port_Base** ports) {
  size_t inputs = 0;
  // Inputs are counted first so that ReservePorts can size both lists before any port is added;
  // the latch's five rows give 5 ports and 4 inputs.
  for (size_t i = 0; i < rowCount; ++i)
    inputs += rows[i].kind != kOutput ? 1 : 0;
  node.ReservePorts(rowCount, inputs);
  for (size_t i = 0; i < rowCount; ++i) {
    const PortRow& row = rows[i];
    // kOneBit rows never index widths, so a table made only of one-bit rows may pass null widths.
    const int width = row.widthSlot == kOneBit ? 1 : widths[row.widthSlot];
    std::unique_ptr<Port_Base> port =
        row.kind == kOutput ? node.NewCombOutputPort(row.name, width) : node.NewInputPort(row.name, width, row.kind);
    ports[i] = node.AddPort(std::move(port));
  }
}

void MakeZero(NUVO_UINTEGER& value, int width) {
  value.resize(static_cast<unsigned>(width));
  value = 0u;
}

void AssignWhere(NUVO_UINTEGER& target, const NUVO_UINTEGER& mask, const NUVO_UINTEGER& source) {
  // Values of at most 64 bits take the Value64 path, where set_planes64 writes both planes and the
  // flags in one call.
  if (target.width() <= 64 && mask.width() <= 64 && source.width() <= 64) {
    Value64 t = Read64(target);
    AssignWhere64(t, Read64(mask), Read64(source), target.width());
    target.set_planes64(t.value, t.x, t.flags);
    return;
  }
  const int words = target.num_words();
  for (int i = 0; i < words; ++i) {
    uint32_t tv = target.word(i), tx = target.x_word(i);
    AssignWhereWord(mask.word(i), mask.x_word(i), tv, tx, source.word(i), source.x_word(i));
    target.set_word(i, tv);
    target.set_x_word(i, tx);
  }
  // The word loop bypassed the has-X flag, so it is resynced here.
  SyncUndefinedFlag(target);
}

void FillBits(NUVO_UINTEGER& value, int low, int high, bool one, bool undefined) {
  if (low < 0)
    low = 0;
  if (high > value.width())
    high = value.width();
  // Each pass fills what remains of one word. Low 30 and high 70 give counts 2, 32 and 6. A count
  // of 32 takes the full mask because 1u << 32 is undefined.
  for (int bit = low; bit < high;) {
    const int i = bit / 32, offset = bit % 32;
    const int count = std::min(32 - offset, high - bit);
    const uint32_t mask = (count == 32 ? ~0u : ((1u << count) - 1u)) << offset;
    value.set_word(i, one ? value.word(i) | mask : value.word(i) & ~mask);
    value.set_x_word(i, undefined ? value.x_word(i) | mask : value.x_word(i) & ~mask);
    bit += count;
  }
}

namespace {

// ORs a word into one plane of target at a bit offset.
void OrWordAt(NUVO_UINTEGER& target, bool undefinedPlane, int64_t low, uint32_t word) {
  if (word == 0)
    return;
  // An unaligned word straddles two target words. Low 40 gives index 1 and shift 8: its low 24
  // bits land in word 1 and its top 8 in word 2. Shift 0 skips the second write, whose shift by 32
  // would be undefined.
  const int index = static_cast<int>(low / 32), shift = static_cast<int>(low % 32);
  const auto orInto = [&](int i, uint32_t bits) {
    if (undefinedPlane)
      target.set_x_word(i, target.x_word(i) | bits);
    else
      target.set_word(i, target.word(i) | bits);
  };
  orInto(index, word << shift);
  if (shift != 0)
    orInto(index + 1, word >> (32 - shift));
}

} // namespace

void PlaceBits(NUVO_UINTEGER& target, const NUVO_UINTEGER& source, int64_t low) {
  const int words = source.num_words();
  for (int j = 0; j < words && low + 32 * j < target.width(); ++j) {
    OrWordAt(target, false, low + 32 * j, source.word(j));
    OrWordAt(target, true, low + 32 * j, source.x_word(j));
  }
  // Z, L and H describe the whole value, so any placed piece carrying one marks the whole target.
  if (source.is_z())
    target.set_z();
  if (source.is_l())
    target.set_l();
  if (source.is_h())
    target.set_h();
}

void SyncUndefinedFlag(NUVO_UINTEGER& value) {
  const int words = value.num_words();
  for (int i = 0; i < words; ++i) {
    const uint32_t x = value.x_word(i);
    if (x == 0)
      continue;
    // One undefined bit is enough. When the flag is clear, rewriting the lowest set one raises it;
    // x word 2 holding 0x10 gives bit 68.
    if (!value.has_x())
      value.set_x_bit(i * 32 + __builtin_ctz(x));
    return;
  }
  // No undefined bit: rewriting a defined bit makes the value recompute its flag.
  if (value.has_x())
    value.set_bit(0, value.bit(0));
}

bool IsDrivenBy(Port_Base* input, const Node_Base* driver) {
  const Port_In* in = dynamic_cast<Port_In*>(input);
  return in != nullptr && in->GetDriver() != nullptr && in->GetDriver()->GetOwner() == driver;
}

bool IsDrivenByLogic(Port_Base* input) {
  const Port_In* in = dynamic_cast<Port_In*>(input);
  return in != nullptr && in->GetDriver() != nullptr && in->GetDriver()->GetOwner() != TopNode();
}

bool ReadsZeroForGood(Port_Base* input) {
  const auto* in = dynamic_cast<const Port_In*>(input);
  // Only an input driven directly by a Port_Constant and no wider than 64 bits can be judged;
  // anything else answers false.
  if (in == nullptr || dynamic_cast<const Port_Constant*>(in->GetDriver()) == nullptr || in->GetWidth() > 64)
    return false;
  Read64Plan plan;
  plan.Refresh(input);
  // Without a plan the read may pass through a wide inversion.
  return plan.Planned() && plan.Read(input).value == 0;
}

std::unique_ptr<std::string> FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  auto text = std::make_unique<std::string>(FormatString(format, args));
  va_end(args);
  return text;
}

std::string HexText(const NUVO_UINTEGER& value) {
  NUVO_UINTEGER copy(value);
  return copy.to_hex();
}

} // namespace Frame
} // namespace Sim
