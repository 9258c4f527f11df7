// Saving and loading the design database as a model file.
#include "netdb/db_format.h"
#include "netdb/db_reader.h"
#include "netdb/db_writer.h"
#include "netdb/input.h"
#include "netdb/port.h"
#include "netdb/simdb.h"
#include "netdb/slice.h"
#include "support/message_queue.h"

#include <algorithm>
#include <climits>

namespace NDB {

namespace {

const char* const kSaveError = "SimDB Save Error: Unable to open/write netlist DB file.";
const char* const kCorruptError = "SimDB Load Error: model file is corrupt or truncated. Unable to load netlist.";

// The Save error, followed by the path and the system's reason.
void ReportSaveFailure(const std::string& path, const std::string& reason) {
  QueueMessage(MessageLevel::FatalError,
               std::string(kSaveError) + " " + path + ": " + (reason.empty() ? "write failed" : reason));
}

void ReportMissing(bool isQuintalBlock) {
  QueueMessage(
      MessageLevel::FatalError,
      isQuintalBlock
          ? "The simulation model is missing. The Quintal block needs to be updated or refreshed."
          : "The simulation model is missing. Please open the Ombrel block and recompile the simulation model.");
}

void ReportInvalid(bool isQuintalBlock, bool quiet) {
  if (quiet)
    return;
  QueueMessage(MessageLevel::FatalError,
               isQuintalBlock ? " The simulation model is missing or outdated. The Quintal block needs to be updated "
                                "or refreshed."
                              : " The simulation model could not be found or is outdated. Please ensure all Ombrel or "
                                "Caskel blocks are up-to-date and all of their dialogue boxes are closed.");
}

std::vector<QueuedMessage> TakeQueuedMessages() {
  std::vector<QueuedMessage> taken;
  QueuedMessage message;
  while (PopQueuedMessage(&message.level, &message.text, INT_MIN))
    taken.push_back(message);
  return taken;
}

void RequeueMessages(const std::vector<QueuedMessage>& messages) {
  for (const auto& message : messages)
    QueueMessage(message.level, message.text);
}

bool IsSaneBitPosition(int value) { return value >= 0 && value <= DbFormat::kMaxBitPosition; }

// The index a text has before anything is written: the three fixed names have
// theirs, every other text none (0, which reads back as "(ERROR)").
int FixedNameIndex(std::string_view text) {
  if (text == "(top)")
    return DbFormat::kTopNameIndex;
  if (text == "(one)")
    return DbFormat::kOneNameIndex;
  if (text == "(zero)")
    return DbFormat::kZeroNameIndex;
  return 0;
}

// The slices of the inputs the node's record lists, in the order saving
// counted them.
template <typename Visit>
void ForEachSavedSlice(const Node& node, Visit visit) {
  struct Walker {
    Visit* visit;
    int Call(Port* port) {
      const Input* input = port->AsInput();
      if (input != nullptr && Node::IsSavedPort(port))
        input->ForEachSlice(MakeMemberCallback(this, &Walker::Each));
      return 0;
    }
    int Each(Slice* slice) {
      (*visit)(*slice);
      return 0;
    }
  } walker{&visit};
  node.ForEachPort(MakeMemberCallback(&walker, &Walker::Call));
}

} // namespace

// Nodes and port names hold the indices they were written with. A text written
// more than once (a node named like a port, or like (top)) must refer to its
// last index wherever it is used: indices only grow, so that is the largest.
void SimDB::SettleNameIndices() const {
  const auto settle = [this](std::string_view text, InternedName* interned) {
    int last = interned != nullptr ? interned->saveIndex : FixedNameIndex(text);
    int index = 0;
    Node* node = GetNode(text);
    if (node != nullptr && node->SavedNameIndex(&index))
      last = std::max(last, index);
    const bool isTop = text == top_->GetName();
    if (isTop && top_->SavedNameIndex(&index))
      last = std::max(last, index);
    if (interned != nullptr)
      interned->saveIndex = last;
    if (node != nullptr)
      node->SetSavedNameIndex(last);
    if (isTop)
      top_->SetSavedNameIndex(last);
  };
  interned_.ForEach([&settle](InternedName& name) { settle(name.text, &name); });
  if (interned_.Find(top_->GetName()) == nullptr)
    settle(top_->GetName(), nullptr);
}

int SimDB::NameIndexOfText(std::string_view text) const {
  if (const InternedName* interned = interned_.Find(text))
    return interned->saveIndex;
  int index = 0;
  if (text == top_->GetName() && top_->SavedNameIndex(&index))
    return index;
  const Node* node = GetNode(text);
  if (node != nullptr && node->SavedNameIndex(&index))
    return index;
  return FixedNameIndex(text);
}

int SimDB::NodeNameIndex(const Port* port) const {
  const Node* node = port != nullptr ? port->GetNode() : nullptr;
  if (node == nullptr)
    return 0;
  int index = 0;
  // A node of another database (or one never registered) is found by its name.
  if (node->GetDatabase() == this && node->SavedNameIndex(&index))
    return index;
  return NameIndexOfText(node->GetName());
}

int SimDB::PortNameIndex(const Port* port) const {
  if (port == nullptr)
    return 0;
  const Node* node = port->GetNode();
  if (node != nullptr && node->GetDatabase() == this)
    return port->NameEntry()->saveIndex;
  return NameIndexOfText(port->GetName());
}

bool SimDB::Save(const std::string& path) const {
  DbWriter writer(path);
  if (!writer.IsOpen()) {
    ReportSaveFailure(path, writer.FailureReason());
    return true;
  }
  writer.WriteInt(DbFormat::kMagic);
  writer.WriteInt(DbFormat::kVersion);
  writer.WriteInt(DbFormat::kThirdHeaderWord);
  // Names are numbered as they are written, and a slice refers to each by the
  // last number its text was given. The three fixed names start out numbered.
  interned_.ForEach([](InternedName& name) { name.saveIndex = FixedNameIndex(name.text); });
  int nextIndex = DbFormat::kFirstFreeNameIndex;
  // Counted as the nodes are written, then walked again in the same order:
  // a list of them all would be a large part of the peak of a compile.
  int64_t sliceCount = 0;

  writer.WriteInt(clockCount_);
  writer.WriteInt(NodeCount());
  top_->Save(writer, sliceCount, nextIndex);
  for (const auto& clock : clocks_) {
    writer.WriteInt(clock.second);
    writer.WriteString(clock.first);
  }
  writer.WriteInt(0);
  for (const Node* node : nodes_) {
    writer.WriteBool(true);
    node->Save(writer, sliceCount, nextIndex);
  }
  writer.WriteBool(false);
  SettleNameIndices();
  writer.WriteInt(static_cast<int>(sliceCount));
  const auto save = [this, &writer](const Slice& slice) {
    const int indices[4] = {NodeNameIndex(slice.GetSource()), PortNameIndex(slice.GetSource()),
                            NodeNameIndex(slice.GetDest()), PortNameIndex(slice.GetDest())};
    slice.Save(writer, indices);
  };
  ForEachSavedSlice(*top_, save);
  for (const Node* node : nodes_)
    ForEachSavedSlice(*node, save);
  if (writer.Close()) {
    ReportSaveFailure(path, writer.FailureReason());
    return true;
  }
  return false;
}

bool SimDB::Load(const std::string& path, bool isQuintalBlock, bool quiet) {
  DbReader reader(path);
  if (!reader.IsOpen()) {
    ReportMissing(isQuintalBlock);
    ReportInvalid(isQuintalBlock, quiet);
    return true;
  }
  // A file too short to hold the magic and version reads 0 for them: it is
  // not a model file, so it gets the outdated-model message, not the corrupt one.
  const int magic = reader.ReadInt();
  const int version = reader.ReadInt();
  if (magic != DbFormat::kMagic || version != DbFormat::kVersion) {
    ReportInvalid(isQuintalBlock, quiet);
    return true;
  }
  reader.ReadInt(); // third header word, not checked
  // A corrupt file must leave only its one message, so what loading posts is
  // held back until the whole file has proved readable.
  const std::vector<QueuedMessage> earlier = TakeQueuedMessages();
  const bool corrupt = LoadContents(reader);
  const std::vector<QueuedMessage> posted = TakeQueuedMessages();
  RequeueMessages(earlier);
  if (corrupt) {
    Reset();
    QueueMessage(MessageLevel::FatalError, kCorruptError);
    return true;
  }
  RequeueMessages(posted);
  return false;
}

bool SimDB::LoadContents(DbReader& reader) {
  static const std::string kFixedNames[] = {"(ERROR)", "(top)", "(one)", "(zero)"};
  LoadNames names;
  for (const std::string& fixed : kFixedNames)
    names.AddText(&fixed);
  linkChecks_ = 0;
  linkOverlaps_ = 0;
  clockCount_ = reader.ReadInt();
  if (clockCount_ < 0)
    reader.Fail();
  // The node list carries its own end; the count only sizes the tables,
  // as far as the bytes left could hold that many nodes.
  ReserveNodes(reader.ReadInt(), reader.Remaining());
  names.ReserveFor(reader.Remaining());
  reader.ReadStringView(); // the stored (top) name; our (top) keeps its own
  top_->Load(reader, names);

  for (;;) {
    const int number = reader.ReadInt();
    if (reader.Failed() || number == 0)
      break;
    const std::string name(reader.ReadStringView());
    if (number < 0)
      reader.Fail();
    if (reader.Failed())
      break;
    SetClock(name, number);
  }

  while (reader.ReadBool()) {
    const std::string_view name = reader.ReadStringView();
    if (reader.Failed())
      break;
    NewNode(name)->Load(reader, names);
  }

  const int sliceCount = reader.ReadInt();
  if (sliceCount < 0 || int64_t{sliceCount} * DbFormat::kSliceRecordBytes > reader.Remaining())
    reader.Fail();
  for (int i = 0; i < sliceCount && !reader.Failed(); ++i) {
    FetchLinkSource(reader, names);
    LoadLink(reader, names);
  }
  return reader.Failed();
}

int SimDB::ChargeLinkLimits(const Input& input, int destLow, int width) {
  // A slice above all earlier ones is not scanned, so it costs nothing.
  if (input.StartsAboveAllSlices(destLow))
    return 0;
  linkChecks_ += input.SliceCount();
  if (linkChecks_ > DbFormat::kMaxSliceChecks)
    return -1;
  const int overlaps = input.CountOverlaps(destLow, width);
  linkOverlaps_ += overlaps;
  return linkOverlaps_ > DbFormat::kMaxSliceOverlaps ? -1 : overlaps;
}

Node* SimDB::NodeForLink(std::string_view name) const { return name == top_->GetName() ? top_ : GetNode(name); }

void SimDB::ReserveNodes(int count, int64_t bytesLeft) {
  // A node record takes at least its flag, name block, clock, code and end marker.
  constexpr int64_t kLeastNodeBytes = 20;
  if (count <= 0)
    return;
  const size_t nodes = static_cast<size_t>(std::min<int64_t>(count, bytesLeft / kLeastNodeBytes));
  nodes_.reserve(nodes_.size() + nodes);
  nodeIndex_.Reserve(nodes_.size() + nodes, nodes_);
}

Node* SimDB::LinkNode(const LoadNames& names, size_t entry) const {
  Node* node = names.NodeAt(entry);
  if (node == nullptr)
    return NodeForLink(names.Text(entry));
  // A node the file named like (top) is not the one its name finds.
  return node != top_ && node->GetName() == top_->GetName() ? top_ : node;
}

namespace {

// The port of the node with the entry's text: the entry's own port when it
// belongs to that node.
Port* LinkPort(const LoadNames& names, size_t entry, const Node* node) {
  Port* port = names.PortAt(entry);
  if (port == nullptr)
    return node->GetPort(names.Text(entry));
  // Another node's port of that name, from the same database: by its entry.
  return port->GetNode() == node ? port : node->GetPort(port->NameEntry());
}

} // namespace

// A slice's source node is anywhere in the database and each step of finding
// its port reads what the step before found, so the steps are fetched in a
// pipeline over the records ahead: the name entry of the source node six
// records ahead, the node four ahead, its list of ports two ahead and the
// ports themselves for the next record, each found in the caches.
void SimDB::FetchLinkSource(const DbReader& reader, const LoadNames& names) {
  constexpr size_t kRecordWords = DbFormat::kSliceRecordBytes / 4;
  const auto sourceAhead = [&](size_t records) {
    return static_cast<uint32_t>(reader.PeekInt(records * kRecordWords));
  };
  names.FetchEntry(sourceAhead(6));
  names.FetchBearer(sourceAhead(4));
  if (const Node* node = names.NodeAtIfAny(sourceAhead(2)))
    node->FetchPortList();
  if (const Node* node = names.NodeAtIfAny(sourceAhead(1)))
    node->FetchPorts();
}

void SimDB::LoadLink(DbReader& reader, const LoadNames& names) {
  int record[8];
  for (int& field : record)
    field = reader.ReadInt();
  if (reader.Failed())
    return;
  for (int i = 0; i < 4; ++i) {
    if (record[i] < 0 || static_cast<size_t>(record[i]) >= names.size()) {
      reader.Fail();
      return;
    }
  }
  const int sourceLow = record[4], destLow = record[5], width = record[6];
  if (!IsSaneBitPosition(sourceLow) || !IsSaneBitPosition(destLow) || !IsSaneBitPosition(width)) {
    reader.Fail();
    return;
  }
  const auto entry = [&record](int field) { return static_cast<size_t>(record[field]); };
  Node* sourceNode = LinkNode(names, entry(0));
  Node* destNode = LinkNode(names, entry(2));
  if (sourceNode == nullptr || destNode == nullptr) {
    const std::string_view missing = names.Text(entry(destNode != nullptr ? 0 : 2));
    QueueMessage(MessageLevel::InternalError,
                 "SimDB Load Error: Unable to find node '" + std::string(missing) + "'. Could not link netlist.");
    return;
  }
  Port* destPort = LinkPort(names, entry(3), destNode);
  Input* input = destPort != nullptr ? destPort->AsInput() : nullptr;
  Port* sourcePort = LinkPort(names, entry(1), sourceNode);
  if (input == nullptr || sourcePort == nullptr) {
    const std::string_view missing = names.Text(entry(input != nullptr ? 1 : 3));
    QueueMessage(MessageLevel::InternalError,
                 "SimDB Load Error: Unable to find port '" + std::string(missing) + "'. Could not link netlist.");
    return;
  }
  const int overlaps = ChargeLinkLimits(*input, destLow, width);
  if (overlaps < 0) {
    reader.Fail();
    return;
  }
  // The stored flag combines with the conversion a new slice makes itself: our
  // own files hold converted slices, another writer's may hold wide ones.
  Slice* slice = input->AppendSlice(destLow, width, sourcePort, sourceLow, overlaps);
  slice->Inverted() = slice->Inverted().Get() ^ (record[7] != 0 ? 1 : 0);
}

} // namespace NDB
