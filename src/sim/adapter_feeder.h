// Walks the slices of a fan-in input and registers each as a field of its adapter.
#pragma once

namespace NDB {
class Slice;
} // namespace NDB

namespace Sim {

class BuildContext;
class Node_Adapter;

struct AdapterFeeder {
  BuildContext* context;
  Node_Adapter* adapter;

  bool AddSlice(NDB::Slice* slice);
};

} // namespace Sim
