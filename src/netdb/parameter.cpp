#include "netdb/parameter.h"

#include "netdb/db_writer.h"
#include "netdb/logfile.h"

namespace NDB {

ParamValue Parameter::GetValue() const {
  ParamValue value(number_);
  if (text_ != nullptr)
    value.Assign(number_, text_->text);
  return value;
}

void Parameter::Save(DbWriter& writer) const {
  writer.WriteBool(false); // a parameter follows; true ends the list
  writer.WriteString(name_->text);
  // The value's own form: the number, then the text.
  writer.WriteInt(number_);
  writer.WriteString(text_ != nullptr ? std::string_view(text_->text) : std::string_view());
}

void Parameter::Dump() const {
  logfile_printf("PARAMETER '%s' set to %s ", name_->text.c_str(), GetValue().ToString().c_str());
}

} // namespace NDB
