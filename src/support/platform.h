// The few places where this library meets the operating system. The product it
// stands beside ran on another platform; each substitution is named here once.
#pragma once

namespace Platform {

// Shared libraries (the simulator and the model libraries) end in ".so".
inline constexpr const char* kLibrarySuffix = ".so";

// Paths we build use '/'; paths we split accept both '/' and '\\'.
inline constexpr char kPathSeparator = '/';
inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// Environment variable naming the installation root (overrides the library's own path).
inline constexpr const char* kRootOverrideVariable = "KORVEX_ROOTDIR_OVERRIDE";

// Where the simulator library sits under the installation root, and the root's
// directory of model libraries.
inline constexpr const char* kLibraryUnderRoot = "/trellion/bin/libTamsilExport.so";
inline constexpr const char* kModelLibrariesUnderRoot = "/bin";

} // namespace Platform
