// The 8-character type label of every node class. Two classes may share one
// label; shorter words are padded with blanks. The labels only appear in the
// port-lookup message, so they are plain process-wide constants.
#pragma once

namespace Sim {
namespace Labels {

// Kernel classes.
inline constexpr char Node_Base[] = "UNKNOWN!";
// Node_Concurrent has the same label as Node_Base, so the port-lookup message cannot tell these
// two classes apart.
inline constexpr char Node_Concurrent[] = "UNKNOWN!";
// Node_Perimeter_In, Node_Perimeter_Out and Node_Constant_Sngl all carry this one label, so a
// message showing it leaves open which of the three classes it came from.
inline constexpr char Node_Perimeter_In[] = "PERIM IO";
inline constexpr char Node_Perimeter_Out[] = "PERIM IO";
inline constexpr char Node_Constant_Sngl[] = "PERIM IO";
// Both kernel labels here begin with an asterisk, which sets them apart from every library label
// below, since each of those begins with a letter.
inline constexpr char Node_Adapter[] = "*ADAPTER";
inline constexpr char Node_Downshifter[] = "*DNSHIFT";

// Built-in node library.
inline constexpr char Node_Mux2to1[] = "MUX 2to1";
// The three two-input multiplexer labels differ only in their fourth character (blank, hyphen,
// underscore), so editing one must keep all three distinct if the message is to tell them apart.
inline constexpr char Node_MuxSimple[] = "MUX-2to1";
inline constexpr char Node_MuxSmall[] = "MUX_2to1";
inline constexpr char Node_UnsnAdd[] = "UNSN ADD";
inline constexpr char Node_SignAdd[] = "SIGN ADD";
// Each _Sm class except Node_Selector_Sm puts a hyphen where its full-size label has its first
// blank.
inline constexpr char Node_UnsnAdd_Sm[] = "UNSN-ADD";
inline constexpr char Node_UnsnMul[] = "UNSN MUL";
inline constexpr char Node_SignMul[] = "SIGN MUL";
inline constexpr char Node_CombOr[] = "COMB OR ";
inline constexpr char Node_CombOr_Sm[] = "COMB-OR ";
inline constexpr char Node_CombAnd[] = "COMB AND";
inline constexpr char Node_CombAnd_Sm[] = "COMB-AND";
inline constexpr char Node_CombXor[] = "COMB XOR";
inline constexpr char Node_CombXor_Sm[] = "COMB-XOR";
inline constexpr char Node_DFFE[] = "DFFE REG";
inline constexpr char Node_DFFE_Bit[] = "DFFE BIT";
inline constexpr char Node_UnsnAddSub[] = "UNSN +/-";
inline constexpr char Node_SignAddSub[] = "SIGN +/-";
inline constexpr char Node_Selector[] = "SELECTOR";
// SELECTOR fills all eight characters and has no blank to replace, so the small class repeats the
// full-size label.
inline constexpr char Node_Selector_Sm[] = "SELECTOR";
inline constexpr char Node_UnsnCmpLE[] = "UNSN <= ";
inline constexpr char Node_SignCmpLE[] = "SIGN <= ";
inline constexpr char Node_BufTri[] = "BUF TRI ";
// Trailing blanks pad the word to eight characters, and the array then holds nine chars with the
// terminator.
inline constexpr char Node_Mux[] = "MUX     ";
inline constexpr char Node_Mux_Sm[] = "MUX-    ";
inline constexpr char Node_UnsnDiv[] = "UNSN DIV";
inline constexpr char Node_SignDiv[] = "SIGN DIV";
inline constexpr char Node_UnsnMod[] = "UNSN MOD";
inline constexpr char Node_SignMod[] = "SIGN MOD";
inline constexpr char Node_SHL[] = "SHL BITS";
inline constexpr char Node_SHR[] = "SHR BITS";
inline constexpr char Node_ROL[] = "ROL BITS";
inline constexpr char Node_ROR[] = "ROR BITS";
inline constexpr char Node_BufDrn[] = "BUFDRAIN";
inline constexpr char Node_Decoder[] = "DECODER ";
inline constexpr char Node_Latch[] = "LATCH CC";
inline constexpr char Node_LpmCompare[] = "LPM COMP";
// The piped comparator shares the LPM COMP label with Node_LpmCompare.
inline constexpr char Node_LpmComparePiped[] = "LPM COMP";
inline constexpr char Node_HemShiftTaps[] = "SHIFTAPS";
inline constexpr char Node_Abs[] = "ABSOLUTE";
inline constexpr char Node_MuxConc[] = "MUX CONC";
inline constexpr char Node_MuxPiped[] = "MUX PIPE";
inline constexpr char Node_BusMux2[] = "BUS MUX ";

// Model-backed nodes.
inline constexpr char Node_ZMOD[] = "UNKNOWN!";
// Node_ZMOD shows UNKNOWN!, but each model-backed class from here down has a label of its own.
inline constexpr char Node_HemSyncRam[] = "SYNC RAM";
inline constexpr char Node_LpmMult[] = "LPM MULT";
inline constexpr char Node_HemAccumulate[] = "HEMACCUM";
inline constexpr char Node_LpmAddSub[] = "LPM +/- ";
inline constexpr char Node_ParallelAdd[] = "PARALADD";
inline constexpr char Node_Counter[] = "COUNTER ";
inline constexpr char Node_RamDP[] = "DUAL RAM";
inline constexpr char Node_HemMultAdd[] = "MULT ADD";
inline constexpr char Node_GrayCounter[] = "GRAY CNT";
// The two FIFO labels differ only in their first letter.
inline constexpr char Node_SnglFifo[] = "SC FIFO ";
inline constexpr char Node_DualFifo[] = "DC FIFO ";

} // namespace Labels
} // namespace Sim
