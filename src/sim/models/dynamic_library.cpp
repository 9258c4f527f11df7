#include "sim/models/dynamic_library.h"

#include "support/console.h"
#include "support/library_file.h"

#include <dlfcn.h>

DynamicLibrary::DynamicLibrary(const std::string& path, bool flag) : path_(path) { mConstructorImplementation(flag); }

DynamicLibrary::DynamicLibrary(std::string& path, bool flag) : path_(path) { mConstructorImplementation(flag); }

DynamicLibrary::DynamicLibrary(const char* path, bool flag) : path_(path != nullptr ? path : "") {
  mConstructorImplementation(flag);
}

DynamicLibrary::DynamicLibrary(const DynamicLibrary& other) = default;

DynamicLibrary& DynamicLibrary::operator=(const DynamicLibrary& other) = default;

DynamicLibrary::~DynamicLibrary() = default;

void DynamicLibrary::mConstructorImplementation(bool /*flag*/) {
  instance_ = nullptr;
  // An empty path would give the main program's handle.
  if (path_.empty()) {
    ConsolePrintf("Couldn't load library '%s'\n", path_.c_str());
    return;
  }
  std::string reason;
  if (CheckLibraryFile(path_, &reason)) {
    // Local binding keeps one model library's names from answering for
    // another's; the libraries it needs are found beside it through its own
    // run path.
    instance_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (instance_ == nullptr) {
      const char* loaderReason = ::dlerror();
      reason = loaderReason != nullptr ? loaderReason : "the loader refused it";
    }
  }
  if (instance_ == nullptr)
    ConsolePrintf("Couldn't load library '%s'\n    %s\n", path_.c_str(), reason.c_str());
}

void* DynamicLibrary::getSymbolAddress(const char* name) const {
  // dlsym with a null handle would search the whole process.
  if (instance_ == nullptr || name == nullptr)
    return nullptr;
  return ::dlsym(instance_, name);
}

void* DynamicLibrary::getSymbolAddress(const std::string& name) const { return getSymbolAddress(name.c_str()); }

void* DynamicLibrary::getSymbolAddress(std::string& name) const { return getSymbolAddress(name.c_str()); }

DynamicLibrary::Instance DynamicLibrary::getLibraryInstance() const { return instance_; }

void DynamicLibrary::setLibraryInstance(Instance instance) { instance_ = instance; }
