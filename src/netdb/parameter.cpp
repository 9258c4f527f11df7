#include "netdb/parameter.h"

#include "netdb/db_writer.h"
#include "netdb/logfile.h"

namespace NDB {

void Parameter::Save(DbWriter& writer) const {
  writer.WriteBool(false); // a parameter follows; true ends the list
  writer.WriteString(*name_);
  value_.Save(writer);
}

void Parameter::Dump() const { logfile_printf("PARAMETER '%s' set to %s ", name_->c_str(), value_.ToString().c_str()); }

} // namespace NDB
