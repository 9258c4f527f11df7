// Where the installation is, and what a model path names.
#include "tamsil/gateway_core.h"

#include "support/model_path.h"
#include "support/platform.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

namespace {

// Any function of this library serves to find the library's own file.
void LibraryAnchor() {}

// The position of the last '/' or '\', or npos.
size_t LastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

} // namespace

std::string GetThisLibraryPath() {
  if (const char* root = std::getenv(Platform::kRootOverrideVariable))
    return std::string(root) + Platform::kLibraryUnderRoot;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryAnchor), &info) == 0 || info.dli_fname == nullptr)
    return std::string();
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(info.dli_fname, nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string(info.dli_fname);
}

std::string GatewayCore::StripLastPathComponent(const std::string& path) {
  const size_t separator = LastSeparator(path);
  if (separator == std::string::npos)
    return path;
  return path.substr(0, separator);
}

// <root>/trellion/bin/<library> less three components is the root.
std::string GatewayCore::ModelLibraryDirectory() {
  std::string root = GetThisLibraryPath();
  for (int i = 0; i < 3; ++i)
    root = StripLastPathComponent(root);
  return root + Platform::kModelLibrariesUnderRoot;
}

void GatewayCore::SplitModelPath(const std::string& path) {
  const ModelPathParts parts = SplitModelPathParts(path);
  if (parts.hasDirectory)
    designDirectory_ = parts.directory;
  topLevelName_ = parts.topLevelName;
}
