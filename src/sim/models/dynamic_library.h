// A library loaded at run time by path, with look-ups of its entry points by
// name. Part of the simulator library's exported interface. Copies share the
// loaded library; nothing ever unloads it, because model instances created by
// a library live as long as the process.
#pragma once

#include <string>

#define TAMSIL_DYNAMIC_LIBRARY_EXPORT __attribute__((visibility("default")))

class TAMSIL_DYNAMIC_LIBRARY_EXPORT DynamicLibrary {
public:
  // The operating system's handle of a loaded library; null when none.
  using Instance = void*;

  // Each loads the library at once; the flag is accepted and not used. A load
  // that fails prints the path and, on a second line, the reason on the
  // console, and leaves a null instance.
  DynamicLibrary(const std::string& path, bool flag);
  DynamicLibrary(std::string& path, bool flag);
  DynamicLibrary(const char* path, bool flag);
  // Copies path and instance; loads nothing.
  DynamicLibrary(const DynamicLibrary& other);
  DynamicLibrary& operator=(const DynamicLibrary& other);
  // Forgets the path only: the library stays loaded.
  virtual ~DynamicLibrary();

  // The address of an exported name; null when the library lacks it or no
  // library is held.
  void* getSymbolAddress(const char* name) const;
  void* getSymbolAddress(const std::string& name) const;
  void* getSymbolAddress(std::string& name) const;

  Instance getLibraryInstance() const;
  // Replaces the instance without releasing the old one.
  void setLibraryInstance(Instance instance);

private:
  void mConstructorImplementation(bool flag);

  std::string path_;
  Instance instance_ = nullptr;
};
