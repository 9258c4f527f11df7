// Checks a shared library's file before it is handed to the dynamic loader. The
// loader maps a library's segments straight from the file: a file cut short
// inside a segment faults (SIGBUS) in the loader and takes the whole process
// down, and a FIFO in a library's place blocks it for ever. A library is loaded
// into someone else's process, so it is checked first.
#pragma once

#include <string>

// True when the path names a regular file holding an ELF shared object of this
// process's class and byte order whose program headers, and every segment they
// describe, lie within the file. Otherwise false with the reason.
bool CheckLibraryFile(const std::string& path, std::string* reason);
