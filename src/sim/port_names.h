// Port names are few and repeat across nodes ("datain", "dataout", "in 000",
// "(perimeter io)"), so each distinct name is kept once for the whole process
// and ports refer to it. Lookups by name then compare addresses.
#pragma once

#include <cstdint>
#include <string>

namespace Sim {

// The one stored copy of the name, made on first use; it lives as long as the
// process.
const std::string* InternPortName(const std::string& name);

// The stored copy, or null when no port was ever given the name.
const std::string* FindPortName(const std::string& name);

// InternPortName as a number, for a port that keeps its name in four bytes
// instead of a pointer's eight; PortNameAt gives the stored copy back.
uint32_t InternPortNameIndex(const std::string& name);

// The stored copies by number (moves as names are added): read in line, since
// set-up compares many ports' names.
extern const std::string* const* portNamesByIndex;

inline const std::string& PortNameAt(uint32_t index) { return *portNamesByIndex[index]; }

} // namespace Sim
