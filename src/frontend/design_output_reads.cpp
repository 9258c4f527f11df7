#include "frontend/design_output_reads.h"

#include "netdb/input.h"
#include "netdb/node.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "support/member_callback.h"
#include "support/message_queue.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// One slice as plain numbers.
struct Field {
  int64_t destLow;
  int64_t width;
  NDB::Port* source;
  int64_t sourceLow;
  bool inverted;
  int depth; // design outputs passed through on the way to the source
};

int64_t LastBit(const Field& field) { return field.destLow + field.width - 1; }

// Every input port of the registered nodes and of (top), in walk order.
struct InputList {
  std::vector<NDB::Input*> inputs;
  bool AddPort(NDB::Port* port) {
    if (NDB::Input* input = port->AsInput())
      inputs.push_back(input);
    return false;
  }
  bool AddNode(NDB::Node* node) {
    node->ForEachPort(MakeMemberCallback(this, &InputList::AddPort));
    return false;
  }
};

struct FieldList {
  std::vector<Field>& fields;
  bool Add(NDB::Slice* slice) {
    int sourceLow = 0;
    NDB::Port* source = slice->GetSource(&sourceLow);
    fields.push_back(
        {slice->DestLow().Get(), slice->Width().Get(), source, sourceLow, slice->Inverted().Get() != 0, 0});
    return false;
  }
};

// Replaces the list's contents with the input's slices.
void FieldsInto(const NDB::Input& input, std::vector<Field>& fields) {
  fields.clear();
  FieldList list{fields};
  input.ForEachSlice(MakeMemberCallback(&list, &FieldList::Add));
}

std::vector<Field> FieldsOf(const NDB::Input& input) {
  std::vector<Field> fields;
  FieldsInto(input, fields);
  return fields;
}

class Redirector {
public:
  explicit Redirector(NDB::SimDB* db) : db_(db) {}

  int Run() {
    InputList list;
    db_->ForEachNode(MakeMemberCallback(&list, &InputList::AddNode));
    db_->ForEachTopPort(MakeMemberCallback(&list, &InputList::AddPort));
    outputCount_ = 0;
    for (const NDB::Input* input : list.inputs)
      outputCount_ += IsDesignOutput(input) ? 1 : 0;

    // All new fields are worked out from the slices as parsed before any input
    // is rewritten, so the order of the inputs does not matter.
    std::vector<std::pair<NDB::Input*, std::vector<Field>>> rewrites;
    std::vector<Field> scratch; // reused: most inputs read no design output
    for (NDB::Input* input : list.inputs) {
      FieldsInto(*input, scratch);
      if (std::none_of(scratch.begin(), scratch.end(), [this](const Field& f) { return IsDesignOutput(f.source); }))
        continue;
      rewrites.emplace_back(input, Redirect(*input, scratch));
    }
    for (auto& [input, fields] : rewrites)
      Rewrite(input, &fields);
    return static_cast<int>(rewrites.size());
  }

private:
  bool IsDesignOutput(const NDB::Port* port) const {
    return port != nullptr && port->GetNode() == db_->GetTop() && port->Direction() == NDB::Port::kInput;
  }

  // The design output's slices sorted by their low bit, made once per output.
  const std::vector<Field>& SortedFieldsOf(const NDB::Port* output) {
    auto found = sorted_.find(output);
    if (found != sorted_.end())
      return found->second;
    std::vector<Field> fields = FieldsOf(*output->AsInput());
    std::stable_sort(fields.begin(), fields.end(),
                     [](const Field& a, const Field& b) { return a.destLow < b.destLow; });
    return sorted_.emplace(output, std::move(fields)).first->second;
  }

  std::vector<Field> Redirect(const NDB::Input& input, const std::vector<Field>& fields) {
    std::vector<Field> result;
    std::vector<Field> pending(fields.rbegin(), fields.rend());
    bool looped = false;
    while (!pending.empty()) {
      const Field field = pending.back();
      pending.pop_back();
      if (!IsDesignOutput(field.source)) {
        result.push_back(field);
        continue;
      }
      // Outputs assigned from one another in a ring have no driver at all.
      if (field.depth >= outputCount_) {
        looped = true;
        continue;
      }
      AppendDrivers(field, &pending);
    }
    if (looped)
      QueueMessage(MessageLevel::Warning, "Design outputs read in a loop leave " +
                                              std::string(input.GetNode()->GetName()) + "." + input.GetName() +
                                              " partly undriven");
    std::stable_sort(result.begin(), result.end(),
                     [](const Field& a, const Field& b) { return a.destLow < b.destLow; });
    return result;
  }

  // The parts of the output's own slices that supply the bits the field reads.
  // Bits of the output that nothing drives stay unfed in the reader too.
  void AppendDrivers(const Field& field, std::vector<Field>* pending) {
    const std::vector<Field>& drivers = SortedFieldsOf(field.source);
    const int64_t low = field.sourceLow;
    const int64_t high = field.sourceLow + field.width - 1;
    auto first = std::upper_bound(drivers.begin(), drivers.end(), low,
                                  [](int64_t bit, const Field& f) { return bit < f.destLow; });
    if (first != drivers.begin())
      --first;
    for (auto it = first; it != drivers.end() && it->destLow <= high; ++it) {
      const int64_t from = std::max(low, it->destLow);
      const int64_t to = std::min(high, LastBit(*it));
      if (from > to)
        continue;
      pending->push_back({field.destLow + (from - low), to - from + 1, it->source, it->sourceLow + (from - it->destLow),
                          field.inverted != it->inverted, field.depth + 1});
    }
  }

  static void Rewrite(NDB::Input* input, std::vector<Field>* fields) {
    input->DeleteSlices();
    for (const Field& field : *fields) {
      NDB::Slice* slice = input->NewSlice(static_cast<int>(field.destLow), static_cast<int>(field.width), field.source,
                                          static_cast<int>(field.sourceLow));
      // Toggled: a wide ones field may already have become an inverted zeros slice.
      if (slice != nullptr && field.inverted)
        slice->Inverted() = slice->Inverted().Get() ^ 1;
    }
  }

  NDB::SimDB* db_;
  int outputCount_ = 0;
  std::unordered_map<const NDB::Port*, std::vector<Field>> sorted_;
};

} // namespace

int RedirectDesignOutputReads(NDB::SimDB* db) {
  if (db == nullptr)
    return 0;
  return Redirector(db).Run();
}
