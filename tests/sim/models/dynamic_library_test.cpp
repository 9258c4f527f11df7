// Loading libraries by path: copies share the handle, look-ups on a library
// that did not load answer null, and a failed load says so on the console.
#include "sim/models/dynamic_library.h"
#include "support/console.h"

#include <string>

#include <gtest/gtest.h>

namespace {

const std::string kRecorder = std::string(TAMSIL_TEST_ROOT) + "/bin/zmod_recorder.so";

TEST(DynamicLibraryTest, ObjectsForOneLibraryShareItsHandle) {
  const DynamicLibrary first(kRecorder, false);
  std::string path = kRecorder;
  DynamicLibrary second(path, true);
  const DynamicLibrary third(kRecorder.c_str(), false);
  ASSERT_NE(first.getLibraryInstance(), nullptr);
  EXPECT_EQ(second.getLibraryInstance(), first.getLibraryInstance());
  EXPECT_EQ(third.getLibraryInstance(), first.getLibraryInstance());

  DynamicLibrary copy(first);
  EXPECT_EQ(copy.getLibraryInstance(), first.getLibraryInstance());
  DynamicLibrary assigned("", false);
  assigned = first;
  EXPECT_EQ(assigned.getLibraryInstance(), first.getLibraryInstance());
  EXPECT_NE(assigned.getSymbolAddress("zmod_create_model"), nullptr);

  std::string name = "zmod_evaluate_model";
  void* const address = first.getSymbolAddress(name.c_str());
  EXPECT_NE(address, nullptr);
  EXPECT_EQ(first.getSymbolAddress(name), address);
  EXPECT_EQ(first.getSymbolAddress(static_cast<const std::string&>(name)), address);
  EXPECT_EQ(first.getSymbolAddress("no_such_entry"), nullptr);
}

// Clearing the instance marks a library unusable without unloading it: a new
// object for the same path gets the same handle back.
TEST(DynamicLibraryTest, ClearedInstanceLooksUpNothingAndTheLibraryStays) {
  DynamicLibrary library(kRecorder, false);
  DynamicLibrary::Instance const handle = library.getLibraryInstance();
  library.setLibraryInstance(nullptr);
  EXPECT_EQ(library.getSymbolAddress("zmod_create_model"), nullptr);
  EXPECT_EQ(DynamicLibrary(kRecorder, false).getLibraryInstance(), handle);
}

TEST(DynamicLibraryTest, FailedLoadPrintsThePathAndHoldsNothing) {
  ConsoleCapture console;
  const DynamicLibrary missing("/nonexistent/100%s.so", false);
  EXPECT_EQ(missing.getLibraryInstance(), nullptr);
  EXPECT_EQ(missing.getSymbolAddress("zmod_create_model"), nullptr);
  const DynamicLibrary empty(static_cast<const char*>(nullptr), false);
  EXPECT_EQ(empty.getLibraryInstance(), nullptr);
  EXPECT_EQ(empty.getSymbolAddress("dlopen"), nullptr);
  EXPECT_EQ(console.Text(), "Couldn't load library '/nonexistent/100%s.so'\nCouldn't load library ''\n");
}

} // namespace
