/*
 * Implements four node types, two shifters and two rotators, on one Node_Shift class; each
 * constructor picks a ShiftRow with the label, the operation and a Describe format. CreatePorts
 * reads the three widths and the fill mode, declares the ports and sizes the buffers. It also
 * decides once whether Evaluate64 can do the work on Value64 words or whether the NUVO_UINTEGER
 * path with ShiftLeft, ShiftRight and Rotate is needed. Input read plans in reads_ are rebuilt by
 * UpdatePlans whenever an input is connected or inverted, or its reads move. Both paths end the
 * same way: the undefined flag is synced and the result is brought to the output width.
 */
#include "sim/nodes/node_shift.h"

#include "sim/type_labels.h"
#include "sim/value64.h"

#include <algorithm>

namespace Sim {

enum class ShiftOp { Left, Right, RotateLeft, RotateRight };

struct ShiftRow {
  const char* label;
  ShiftOp op;
  const char* describeFormat;
};

namespace {

// Each format takes the input in hex, the amount as an int and the output in hex, in that order.
const ShiftRow kShl = {Labels::Node_SHL, ShiftOp::Left, "%s << %d  -->  %s"};
const ShiftRow kShr = {Labels::Node_SHR, ShiftOp::Right, "%s >> %d  -->  %s"};
const ShiftRow kRol = {Labels::Node_ROL, ShiftOp::RotateLeft, "%s <| %d  -->  %s"};
const ShiftRow kRor = {Labels::Node_ROR, ShiftOp::RotateRight, "%s |> %d  -->  %s"};

bool IsRotator(const ShiftRow& row) { return row.op == ShiftOp::RotateLeft || row.op == ShiftOp::RotateRight; }

// Holder indices 0..2 double as the width slots named in the port rows, so widths[] below is
// indexed by the same names.
enum Holder { kWidthIn, kWidthAmount, kWidthOut, kFillMode, kHolderCount };

// "fill" comes last and only for the shifters.
const Frame::ParamRead kReads[] = {{"width", kWidthIn},    {"width", kWidthAmount},        {"width", kWidthOut},
                                   {"width_in", kWidthIn}, {"width_amount", kWidthAmount}, {"width_out", kWidthOut},
                                   {"fill", kFillMode}};
// The rotators read only the first six entries, so "fill" stays at its default 0 and signedMode_
// stays false for them.
constexpr size_t kRotatorReads = 6;

const Frame::PortRow kShifterPorts[] = {
    {"datain", kWidthIn, Unconnected::Undefined},
    {"amount", kWidthAmount, Unconnected::Undefined},
    {"fill", Frame::kOneBit, Unconnected::Undefined},
    {"dataout", kWidthOut, Frame::kOutput},
};
// There is no fill row here, so CreatePorts maps the rotators' ports by hand.
const Frame::PortRow kRotatorPorts[] = {
    {"datain", kWidthIn, Unconnected::Undefined},
    {"amount", kWidthAmount, Unconnected::Undefined},
    {"dataout", kWidthOut, Frame::kOutput},
};

// The caller picks the word with position / 32; position % 32 then picks the bit inside that word.
uint32_t BitOf(uint32_t word, int position) { return (word >> (position % 32)) & 1u; }

// FillBits on two words: bits [low, high) of a value of `width` bits become
// one (or 0) and undefined (or defined); the flags stay.
void Fill64(Value64& v, int low, int high, int width, bool one, bool undefined) {
  // Example: low 2, high 5 and width 8 give Mask64(5) & ~Mask64(2) = 0b11100, which is bits 2 to
  // 4. high is cut to width first.
  const uint64_t range = Mask64(std::min(high, width)) & ~Mask64(low);
  v.value = one ? v.value | range : v.value & ~range;
  v.x = undefined ? v.x | range : v.x & ~range;
}

// ExtendSign on two words: bit `from` (both planes) copied into [from + 1, width).
void ExtendSign64(Value64& v, int from, int width) {
  // Both planes of bit from are copied, so an undefined sign bit makes the whole extension
  // undefined.
  Fill64(v, from + 1, width, width, ((v.value >> from) & 1u) != 0, ((v.x >> from) & 1u) != 0);
}

} // namespace

Node_SHL::Node_SHL() : Node_Shift(kShl) {}
Node_SHR::Node_SHR() : Node_Shift(kShr) {}
Node_ROL::Node_ROL() : Node_Shift(kRol) {}
Node_ROR::Node_ROR() : Node_Shift(kRor) {}

std::string Node_Shift::TypeLabel() const { return row_.label; }

void Node_Shift::CreatePorts(const NDB::ParamQuery& parameterQuery) {
  // Defaults: each width 6, fill mode 0.
  NDB::ParamValue holders[kHolderCount] = {6, 6, 6, 0};
  const bool rotator = IsRotator(row_);
  Frame::ReadParameters(parameterQuery, kReads, rotator ? kRotatorReads : std::size(kReads), holders);
  const int widths[] = {Frame::ClampWidth(holders[kWidthIn].GetInt(), *this),
                        Frame::ClampWidth(holders[kWidthAmount].GetInt(), *this),
                        Frame::ClampWidth(holders[kWidthOut].GetInt(), *this)};
  widthIn_ = widths[kWidthIn];
  const int fill = holders[kFillMode].GetInt();
  // SHL sign-extends only for fill 1, while SHR is arithmetic for any nonzero fill. So fill 2
  // makes SHR arithmetic but leaves SHL plain.
  signedMode_ = row_.op == ShiftOp::Left ? fill == 1 : fill != 0;
  if (rotator) {
    Port_Base* made[3] = {};
    Frame::DeclarePorts(*this, kRotatorPorts, widths, made);
    ports_[kDatain] = made[0];
    ports_[kAmount] = made[1];
    ports_[kDataout] = made[2];
  } else {
    Frame::DeclarePorts(*this, kShifterPorts, widths, ports_);
  }
  // Shifters work in W = max(in, out) bits, so with in 8 and out 12 a left shift by 3 keeps all
  // eight input bits. Rotators wrap within the input width.
  const int workWidth = rotator ? widthIn_ : std::max(widthIn_, widths[kWidthOut]);
  Frame::MakeZero(work_, workWidth);
  Frame::MakeZero(spare_, workWidth);
  Frame::MakeZero(result_, widths[kWidthOut]);
  widthWork_ = workWidth;
  widthOut_ = widths[kWidthOut];
  // The path is chosen once here, and Evaluate checks fits64_ first on each call.
  fits64_ = workWidth <= 64 && widths[kWidthOut] <= 64;
  out64_ = Port_Out_Con64::Exactly(ports_[kDataout]);
  // The plans are built only after the ports exist.
  UpdatePlans();
}

void Node_Shift::UpdatePlans() {
  // Indices 0..2 are the inputs datain, amount and fill; dataout is never read.
  for (int k = 0; k < 3; ++k)
    reads_[k].Refresh(ports_[k]);
}

bool Node_Shift::Evaluate64() {
  const uint32_t n = reads_[kAmount].ReadWord(ports_[kAmount]);
  const int width = widthWork_;
  // The input is brought to the working width before any step.
  Value64 work = AtWidth64(reads_[0].Read(ports_[kDatain]), width);
  switch (row_.op) {
  case ShiftOp::Left: {
    // The input's top bit is copied into bits widthIn..W-1 before the shift, so those copies move
    // up with the value.
    if (signedMode_)
      ExtendSign64(work, widthIn_ - 1, width);
    const bool fill = reads_[kFill].ReadWord(ports_[kFill]) != 0;
    // Example: W 8 and n 9 shift everything out, so the result is 0, or all ones when fill is set.
    if (n >= static_cast<uint32_t>(width)) {
      work = Value64{};
      if (fill)
        Fill64(work, 0, width, width, true, false);
      break;
    }
    work = AtWidth64(ShiftUp64(work, static_cast<int>(n)), width);
    if (fill)
      Fill64(work, 0, static_cast<int>(n), width, true, false);
    break;
  }
  case ShiftOp::Right: {
    bool one = false, undefined = false;
    if (signedMode_) {
      ExtendSign64(work, widthIn_ - 1, width);
      // Arithmetic mode shifts in copies of the top working bit, and they are undefined if that
      // bit is.
      one = ((work.value >> (width - 1)) & 1u) != 0;
      undefined = ((work.x >> (width - 1)) & 1u) != 0;
    } else {
      one = reads_[kFill].ReadWord(ports_[kFill]) != 0;
    }
    if (n >= static_cast<uint32_t>(width)) {
      work = Value64{};
      Fill64(work, 0, width, width, one, undefined);
      break;
    }
    work = ShiftDown64(work, static_cast<int>(n));
    // The n vacated high bits take the fill; e.g. W 8 and n 3 fill bits 5 to 7.
    Fill64(work, width - static_cast<int>(n), width, width, one, undefined);
    break;
  }
  default: {
    // Example: widthIn 8 and n 11 give k 3. ROL then shifts up by 3 and ROR by 5, and the two
    // halves are OR'd, so the bits pushed past the top come back at the bottom.
    const int k = static_cast<int>(n % static_cast<uint32_t>(widthIn_));
    if (k == 0)
      break;
    const int up = row_.op == ShiftOp::RotateLeft ? k : widthIn_ - k;
    // width equals widthIn_ for the rotators, so the upshift is cut to the input width.
    work = Or64(AtWidth64(ShiftUp64(work, up), width), ShiftDown64(work, widthIn_ - up));
    break;
  }
  }
  // The undefined flag is synced before the value is cut to the output width and stored.
  return Frame::Store64(out64_, ports_[kDataout], AtWidth64(SyncX64(work), widthOut_));
}

bool Node_Shift::Evaluate() {
  if (fits64_)
    return Evaluate64();
  const uint32_t n = reads_[kAmount].ReadWord(ports_[kAmount]);
  work_ = ports_[kDatain]->GetValue();
  switch (row_.op) {
  case ShiftOp::Left: ShiftLeft(n); break;
  case ShiftOp::Right: ShiftRight(n); break;
  default: Rotate(n); break;
  }
  // The sync comes after the shift, so the flag matches the bits that remain.
  Frame::SyncUndefinedFlag(work_);
  result_ = work_;
  return ports_[kDataout]->SetValue(result_);
}

void Node_Shift::ExtendSign(int from, int to) {
  // from / 32 selects the word that holds bit from in each plane.
  Frame::FillBits(work_, from + 1, to, BitOf(work_.word(from / 32), from) != 0,
                  BitOf(work_.x_word(from / 32), from) != 0);
}

// Amounts of W or more are settled before any shift: everything shifted out,
// then the fill ones, if any, cover the whole width.
void Node_Shift::ShiftLeft(uint32_t n) {
  const int width = work_.width();
  if (signedMode_)
    ExtendSign(widthIn_ - 1, width);
  const bool fill = reads_[kFill].ReadWord(ports_[kFill]) != 0;
  if (n >= static_cast<uint32_t>(width)) {
    work_ = 0u;
    if (fill)
      Frame::FillBits(work_, 0, width, true, false);
    return;
  }
  work_ <<= n;
  if (fill)
    Frame::FillBits(work_, 0, static_cast<int>(n), true, false);
}

// Logical mode shifts in zeros, or ones while the fill input is set;
// arithmetic mode shifts in copies of the sign bit and ignores the fill input.
void Node_Shift::ShiftRight(uint32_t n) {
  const int width = work_.width();
  bool one = false, undefined = false;
  if (signedMode_) {
    ExtendSign(widthIn_ - 1, width);
    // The top working bit, after extension, decides both the fill value and whether that fill is
    // undefined.
    one = BitOf(work_.word((width - 1) / 32), width - 1) != 0;
    undefined = BitOf(work_.x_word((width - 1) / 32), width - 1) != 0;
  } else {
    one = reads_[kFill].ReadWord(ports_[kFill]) != 0;
  }
  if (n >= static_cast<uint32_t>(width)) {
    work_ = 0u;
    Frame::FillBits(work_, 0, width, one, undefined);
    return;
  }
  work_ >>= n;
  Frame::FillBits(work_, width - static_cast<int>(n), width, one, undefined);
}

// Within the input width; the amount is taken modulo that width.
void Node_Shift::Rotate(uint32_t n) {
  const uint32_t width = static_cast<uint32_t>(widthIn_);
  // A multiple of the width, including 0, leaves the value unchanged.
  const uint32_t k = n % width;
  if (k == 0)
    return;
  // spare_ keeps the original value, so the part shifted out at one end can return at the other.
  spare_ = work_;
  if (row_.op == ShiftOp::RotateLeft) {
    work_ <<= k;
    spare_ >>= width - k;
  } else {
    work_ >>= k;
    spare_ <<= width - k;
  }
  work_ |= spare_;
}

std::unique_ptr<std::string> Node_Shift::Describe() const {
  const std::string in = Frame::HexText(ports_[kDatain]->GetValue());
  const std::string out = Frame::HexText(ports_[kDataout]->GetValue());
  return Frame::FormatText(row_.describeFormat, in.c_str(), static_cast<int>(ports_[kAmount]->GetValueInt()),
                           out.c_str());
}

} // namespace Sim
