// A port, parameter or value text stored once per database and shared by
// every object that bears it.
#pragma once

#include <string>

namespace NDB {

struct InternedName {
  explicit InternedName(std::string_view value) : text(value) {}

  std::string text;
  // The name index the text last received while the database is saved: the
  // model file refers to every name by the index it was written with last.
  int saveIndex = 0;
};

} // namespace NDB
