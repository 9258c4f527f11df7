/*
 * Checks the gateway's path helpers. One cuts the last component from a path that may mix '/' and
 * '\\'. Another splits a model path into the top-level name and the design directory. A third
 * finds the model library directory, either from the root override or from the file the library
 * was loaded from. A last test runs nm on the built shared library and checks that each defined
 * dynamic symbol belongs to the exported gateway surface.
 */
#include "common/root_override.h"
#include "support/platform.h"
#include "tamsil/gateway_core.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

namespace {

TEST(GatewayPathsTest, StripLastPathComponent) {
  // Either separator counts and the last one wins, so "a/b\\c" is cut at the backslash. A path
  // with no separator comes back whole, while "/top" loses everything and gives an empty string
  // rather than "/".
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b/c", "/a/b"}, {"C:\\x\\y", "C:\\x"}, {"a/b\\c", "a/b"}, {"a\\b/c", "a\\b"},
      {"name", "name"},   {"/top", ""},          {"", ""},          {"dir/", "dir"},
  };
  for (const auto& [path, expected] : cases)
    EXPECT_EQ(GatewayCore::StripLastPathComponent(path), expected) << path;
}

TEST(GatewayPathsTest, SplitModelPathGivesTopLevelNameAndDesignDirectory) {
  struct Case {
    const char* path;
    const char* top;
    const char* directory; // after this path, starting from "(previous)"
  };
  const Case cases[] = {
      {"C:\\work\\top.vo", "top", "C:\\work"},
      {"/home/u/designs/alu.vo", "alu", "/home/u/designs"},
      {"/home/u/designs/alu.v", "alu", "/home/u/designs"},
      {"C:\\dev\\top", "top", "C:\\dev"}, // no extension: nothing is cut
      {"/srv/v2/cpu", "cpu", "/srv/v2"},
      {"top.vo", "top", "(previous)"}, // no directory: the previous one stays
      {"mixed\\dir/leaf.vo", "leaf", "mixed\\dir"},
      {"/rooted.vo", "rooted", "/"},
      {"name.vox", "name.vox", "(previous)"},
      {"", "", "(previous)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    GatewayCore core;
    // Seeds the design directory with "(previous)" so each case shows whether its own path
    // replaced it. ".vo" and ".v" are cut from the top name, but ".vox" is not.
    core.SplitModelPath("(previous)/x");
    core.SplitModelPath(c.path);
    EXPECT_EQ(core.GetTopLevelName(), c.top);
    EXPECT_EQ(core.GetDesignDirectory(), c.directory);
  }
}

TEST(GatewayPathsTest, ModelLibraryDirectoryFromTheOverride) {
  {
    RootOverride root("/opt/kx");
    EXPECT_EQ(GetThisLibraryPath(), "/opt/kx/trellion/bin/libTamsilExport.so");
    // The library file sits three components below the root (trellion/bin/file). The directory is
    // that path minus three components plus "/bin", so /opt/kx/trellion/bin/libTamsilExport.so
    // gives /opt/kx/bin.
    EXPECT_EQ(GatewayCore::ModelLibraryDirectory(), "/opt/kx/bin");
  }
  RootOverride empty("");
  // An empty override still acts as the root, giving "/bin".
  EXPECT_EQ(GatewayCore::ModelLibraryDirectory(), "/bin");
}

TEST(GatewayPathsTest, ModelLibraryDirectoryFromTheLibrarysOwnFile) {
  // With no override, the root is derived from the library's own file instead.
  RootOverride none(nullptr);
  // Linked statically into this test, the library's file is the test program.
  char self[PATH_MAX];
  ASSERT_NE(realpath("/proc/self/exe", self), nullptr);
  EXPECT_EQ(GetThisLibraryPath(), self);
  std::string root = self;
  // Removes the last three components the same way, so /a/b/c/test becomes /a.
  for (int i = 0; i < 3; ++i)
    root = root.substr(0, root.find_last_of('/'));
  EXPECT_EQ(GatewayCore::ModelLibraryDirectory(), root + "/bin");
}

// The shared library shows a host only the gateway, DynamicLibrary, the MEX entry
// point and the weak sc_main.
TEST(GatewayPathsTest, SharedLibraryExportsOnlyTheGateway) {
  const std::string library = std::string(TAMSIL_TEST_ROOT) + "/trellion/bin/libTamsilExport.so";
  if (!std::ifstream(library))
    GTEST_SKIP() << "shared library not built";
  // nm prints one line per defined dynamic symbol: address, type letter and demangled name. Its
  // stderr is discarded.
  FILE* pipe = popen(("nm -D --defined-only -C " + library + " 2>/dev/null").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string listing;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr)
    listing += buffer;
  pclose(pipe);
  ASSERT_NE(listing.find("ExportTamsilC_Gateway::ExportSetupModels"), std::string::npos) << listing;
  ASSERT_NE(listing.find(" mexFunction"), std::string::npos);
  std::istringstream lines(listing);
  std::string line;
  while (std::getline(lines, line)) {
    // Skips past the second space so the whole demangled name remains, since the name itself may
    // contain spaces.
    const std::string symbol = line.substr(line.find(' ', line.find(' ') + 1) + 1);
    // Demangled helper symbols such as "vtable for DynamicLibrary" pass through the " for
    // DynamicLibrary" substring test.
    const bool allowed = symbol.rfind("ExportTamsilC_Gateway::", 0) == 0 || symbol.rfind("DynamicLibrary::", 0) == 0 ||
                         symbol.find(" for DynamicLibrary") != std::string::npos || symbol == "mexFunction" ||
                         symbol == "sc_main";
    EXPECT_TRUE(allowed) << symbol;
  }
}

} // namespace
