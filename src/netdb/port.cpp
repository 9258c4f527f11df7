#include "netdb/port.h"

#include "netdb/db_format.h"
#include "netdb/db_reader.h"
#include "netdb/db_writer.h"
#include "netdb/input.h"
#include "netdb/logfile.h"

namespace NDB {

Port::Port(const InternedName* name, Node* owner) : owner_(owner), name_(name) {}

Port::~Port() = default;

void Port::Save(DbWriter& writer, std::vector<Slice*>& /*slices*/) const {
  writer.WriteInt(DbFormat::kOutputPortMarker);
  writer.WriteString(name_->text);
  writer.WriteInt(width_.Get());
}

void Port::Load(DbReader& reader) { width_ = reader.ReadInt(); }

void Port::Dump() const {
  logfile_printf("OUTPUT '%s'   port width: %d     fanout: %d", name_->text.c_str(), width_.Get(), fanout_);
}

Input* Port::AsInput() { return Direction() == kInput ? static_cast<Input*>(this) : nullptr; }

const Input* Port::AsInput() const { return Direction() == kInput ? static_cast<const Input*>(this) : nullptr; }

} // namespace NDB
