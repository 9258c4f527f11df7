#include "sim/adapter_feeder.h"

#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/slice.h"
#include "sim/build_context.h"
#include "sim/node_adapter.h"
#include "support/message_queue.h"

namespace Sim {

bool AdapterFeeder::AddSlice(NDB::Slice* slice) {
  int sourceLow = 0;
  NDB::Port* source = slice != nullptr ? slice->GetSource(&sourceLow) : nullptr;
  if (source == nullptr)
    return true;
  if (Port_Base* filed = context->FiledPort(*source)) {
    adapter->AddInput(sourceLow, slice->DestLow().Get(), slice->Width().Get(), filed, slice->Inverted().Get() != 0);
    return true;
  }
  Node_Base* sourceNode = context->EntryOf(*source->GetNode())->Node();
  // Cannot happen for a database whose nodes were all created; the field then
  // stays 0 rather than reading an unknown port.
  if (sourceNode == nullptr) {
    QueueMessage(MessageLevel::Error, "Linker could not find output node " + std::string(source->GetNode()->GetName()));
    return true;
  }
  adapter->AddInput(sourceLow, slice->DestLow().Get(), slice->Width().Get(), context->PortOf(sourceNode, *source),
                    slice->Inverted().Get() != 0);
  return true;
}

} // namespace Sim
