// What the two D flip-flop classes share: their port table (one bit wide in
// Node_DFFE_Bit, W bits in Node_DFFE), the asynchronous-path test and the way
// they tell the manager whether their next clock edge may change anything.
#pragma once

#include "sim/nodes/node_frame.h"

namespace Sim {

class Manager;

namespace Dffe {

// Port indexes, in creation order.
enum Port { kDatain, kDataout, kAdata, kPreset, kClear, kAload, kEna, kSclr, kSload, kPortCount };

// Unconnected, a flip-flop is enabled and free of asynchronous actions; its
// data reads undefined. sclr and sload are declared for the netlist's sake
// and never read.
inline constexpr Frame::PortRow kPorts[kPortCount] = {
    {"datain", 0, Unconnected::Undefined}, {"dataout", 0, Frame::kOutput},  {"adata", 0, Unconnected::Zero},
    {"preset", 0, Unconnected::Zero},      {"clear", 0, Unconnected::Zero}, {"aload", 0, Unconnected::Zero},
    {"ena", 0, Unconnected::One},          {"sclr", 0, Unconnected::Zero},  {"sload", 0, Unconnected::Zero},
};

// True when the driver node reaches the outputs without a clock: it drives
// preset, clear or aload (adata only matters while aload is set, and then the
// aload driver already counts).
bool IsAsyncFrom(Port_Base* const (&ports)[kPortCount], const Node_Base* driver);
// The driver feeds preset, clear, aload or adata, through which the state may
// change at once.
bool ChangesStateFrom(Port_Base* const (&ports)[kPortCount], const Node_Base* driver);
// Logic drives one of those pins, so a glitch on it may leave its trace.
bool HasAsyncLogic(Port_Base* const (&ports)[kPortCount]);

// Passes a changed pending flag to the manager, which keeps the node's
// clock-pending bit (nothing happens before the scheduler exists).
void NotifyPending(Manager* manager, const Node_Base& node, bool pending);

} // namespace Dffe
} // namespace Sim
