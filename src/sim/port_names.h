// Port names are few and repeat across nodes ("datain", "dataout", "in 000",
// "(perimeter io)"), so each distinct name is kept once for the whole process
// and ports refer to it. Lookups by name then compare addresses.
#pragma once

#include <string>

namespace Sim {

// The one stored copy of the name, made on first use; it lives as long as the
// process.
const std::string* InternPortName(const std::string& name);

// The stored copy, or null when no port was ever given the name.
const std::string* FindPortName(const std::string& name);

} // namespace Sim
