#include "netdb/parameter.h"

#include "netdb/db_writer.h"

namespace NDB {

void Parameter::Save(DbWriter& writer) const {
  writer.WriteBool(false);  // a parameter follows; true ends the list
  writer.WriteString(name_);
  value_.Save(writer);
}

} // namespace NDB
