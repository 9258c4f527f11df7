// The operator codes: the number a model file stores for each cell, named
// after the cell's module name in the mapping file.
#pragma once

namespace Sim::OpCode {

// Model files store these numbers, so a value that has been written ties those files to its cell.
// Renumbering a constant makes existing files name a different cell, or no cell at all.
// FindOperatorCode takes only the number, so no two constants may share a value.
inline constexpr int kDffe = 1;
inline constexpr int kMux2 = 2;
inline constexpr int kOrReduce = 3;
inline constexpr int kAdder = 4;
inline constexpr int kMultiplier = 5;
inline constexpr int kXorReduce = 6;
inline constexpr int kAndReduce = 7;
inline constexpr int kAddSub = 8;
inline constexpr int kSelector = 9;
inline constexpr int kCompareLe = 10;
inline constexpr int kTriBuffer = 11;
inline constexpr int kBitMux = 12;
inline constexpr int kDivider = 13;
inline constexpr int kModulo = 14;
inline constexpr int kShiftLeft = 15;
inline constexpr int kShiftRight = 16;
inline constexpr int kRotateLeft = 17;
inline constexpr int kRotateRight = 18;
inline constexpr int kOpenDrain = 19;
// The numbering skips 20.
inline constexpr int kDecoder = 21;
inline constexpr int kBusMux2 = 22;
inline constexpr int kLatch = 23;
// A second range of codes starts at 100.
inline constexpr int kSyncRam = 100;
inline constexpr int kLpmMult = 101;
inline constexpr int kAccumulator = 102;
inline constexpr int kLpmCompare = 103;
inline constexpr int kLpmAddSub = 104;
inline constexpr int kShiftTaps = 105;
inline constexpr int kParallelAdd = 106;
inline constexpr int kLpmCounter = 107;
inline constexpr int kLpmRamDp = 108;
inline constexpr int kMultAdd = 109;
inline constexpr int kGrayCounter = 110;
inline constexpr int kAbsolute = 111;
inline constexpr int kLpmMux = 112;
inline constexpr int kScfifo = 113;
inline constexpr int kDcfifo = 114;

} // namespace Sim::OpCode
