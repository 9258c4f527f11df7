// What every built-in cell shares: reading its parameters into holders from a
// table of reads, declaring its ports from a table of port rows, and the small
// helpers for widths, word masks and trace texts. A cell class then holds only
// its tables and its own evaluation.
#pragma once

#include "netdb/param_value.h"
#include "sim/node_base.h"
#include "sim/port_base.h"
#include "sim/port_in.h"
#include "sim/port_out.h"
#include "sim/read64_plan.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Sim {
namespace Frame {

// One call of the parameter query: the named parameter, when the database node
// has it, overwrites the holder. Reads run in table order, so a holder read
// under several names ends with the last name the node has.
struct ParamRead {
  const char* name;
  int holder;
};

// Makes holders from their defaults (numbers) and runs the reads in order. The
// query's answers are not looked at: a missing parameter leaves the holder.
void ReadParameters(const NDB::ParamQuery& query, const ParamRead* reads, size_t readCount, NDB::ParamValue* holders);

template <size_t R, size_t H>
void ReadParameters(const NDB::ParamQuery& query, const ParamRead (&reads)[R], NDB::ParamValue (&holders)[H]) {
  ReadParameters(query, reads, R, holders);
}

// Widths larger than this are taken as this; the model file allows no wider bit
// ranges, so no port of such a node could be linked anyway.
inline constexpr int kMaxWidth = 1 << 24;

// The width a holder gives a port or a value: 0 or less becomes 1, so a bad
// parameter never reaches a mask or an allocation; a huge one is capped with a
// warning naming the node. Products of two parameters arrive in 64 bits, so
// they are never wrapped before this test.
int ClampWidth(int64_t width, const Node_Base& node);

// One port of a cell, in creation order. Outputs have kind kOutput; inputs one
// of the Unconnected kinds. The width is widths[widthSlot] of the cell, or one
// bit when widthSlot is kOneBit.
inline constexpr int kOutput = -1;
inline constexpr int kOneBit = -1;
struct PortRow {
  const char* name;
  int widthSlot;
  int kind;
};

// Creates and files every port of the table in order; ports[i] receives row i's
// port (null when the port could not be made, which AddPort reports).
void DeclarePorts(Node_Base& node, const PortRow* rows, size_t rowCount, const int* widths, Port_Base** ports);

template <size_t N>
void DeclarePorts(Node_Base& node, const PortRow (&rows)[N], const int* widths, Port_Base* (&ports)[N]) {
  DeclarePorts(node, rows, N, widths, ports);
}

// The low min(width, 32) bits set (width already clamped to 1 or more).
inline uint32_t LowMask(int width) { return WidthMask(width); }

// Gives a value the width and makes it 0 (assignment would keep its old width).
void MakeZero(NUVO_UINTEGER& value, int width);

// target := (NOT mask AND target) OR (mask AND source), word by word with the
// undefined-bit rules of AND and OR, target's width kept and nothing allocated.
// Undefined mask bits make the result bit undefined unless both sides are known 0.
void AssignWhere(NUVO_UINTEGER& target, const NUVO_UINTEGER& mask, const NUVO_UINTEGER& source);

// One word of AssignWhere: the new value and undefined planes of the target.
template <typename Word>
void AssignWhereWord(Word mv, Word mx, Word& tv, Word& tx, Word sv, Word sx) {
  // Known ones of each operand, as the AND and OR rules define them.
  const Word km = mv & ~mx, kn = ~mv & ~mx, kt = tv & ~tx, ks = sv & ~sx;
  const Word keptOnes = kn & kt;
  const Word keptX = (mx & (kt | tx)) | (tx & (kn | mx));
  const Word takenOnes = km & ks;
  const Word takenX = (mx & (ks | sx)) | (sx & (km | mx));
  tv = keptOnes | takenOnes;
  tx = (keptX & ~takenOnes) | (takenX & ~keptOnes);
}

// AssignWhere on values of up to 64 bits, the target `width` bits wide: its
// flags other than X kept, X synced to its undefined plane.
inline void AssignWhere64(Value64& target, const Value64& mask, const Value64& source, int width) {
  AssignWhereWord(mask.value, mask.x, target.value, target.x, source.value, source.x);
  target = SyncX64(AtWidth64(target, width));
}

// Sets bits [low, high) of the value plane to one (or zero) and of the undefined
// plane to undefined (or zero); positions outside the width are ignored.
void FillBits(NUVO_UINTEGER& value, int low, int high, bool one, bool undefined);

// Copies source's bits, both planes, into bits [low, low + source width) of
// target, which must read 0 there, word by word; bits beyond target's width are
// dropped. Adds source's whole-value flags Z, L and H; the caller syncs the
// undefined flag once every piece is placed.
void PlaceBits(NUVO_UINTEGER& target, const NUVO_UINTEGER& source, int64_t low);

// Sets or clears the has-X flag so that it says whether the undefined plane holds
// a 1 bit. State built word by word keeps the flag honest this way: a register
// that once held an undefined bit must not read as undefined for ever.
void SyncUndefinedFlag(NUVO_UINTEGER& value);

// True when the input port is linked to an output port of the given node.
bool IsDrivenBy(Port_Base* input, const Node_Base* driver);
// True when the input is linked to a node of the design, not to one of the
// (top) node's constants.
bool IsDrivenByLogic(Port_Base* input);

// Read64Plan lives beside the ports, where the downshifters use it too.
using Sim::Read64Plan;

// SetValue64 on a cell's output; fast is the port again when it is a
// Port_Out_Con64 (Port_Out_Con64::Exactly), stored into without a call.
inline bool Store64(Port_Out_Con64* fast, Port_Base* port, const Value64& value) {
  return fast != nullptr ? fast->Store64(value) : port->SetValue64(value);
}
// SetValueInt on a narrow output the same way (Port_Out_Con_Int::Exactly).
inline bool StoreWord(Port_Out_Con_Int* fast, Port_Base* port, uint32_t value) {
  return fast != nullptr ? fast->SetWord(value) : port->SetValueInt(value);
}

// True when the input's value plane reads 0 for good: a constant driver whose
// value plane is 0, read without inversion.
bool ReadsZeroForGood(Port_Base* input);

// A trace text built printf-style.
std::unique_ptr<std::string> FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The upper-case hexadecimal text of a value (a copy, so callers may be const).
std::string HexText(const NUVO_UINTEGER& value);

} // namespace Frame
} // namespace Sim
