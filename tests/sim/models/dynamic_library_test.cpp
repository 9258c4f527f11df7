// Loading libraries by path: copies share the handle, look-ups on a library
// that did not load answer null, and a failed load says so on the console.
#include "sim/models/dynamic_library.h"
#include "support/console.h"

#include <algorithm>
#include <cstring>
#include <elf.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

#include "common/scratch_dir.h"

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
  EXPECT_EQ(console.Text(),
            "Couldn't load library '/nonexistent/100%s.so'\n    No such file or directory\nCouldn't load library ''\n");
}

// Files the loader would fault or block on are refused before it sees them,
// with the reason; the loader's own refusals carry its reason.
TEST(DynamicLibraryTest, DamagedAndIrregularFilesAreRefusedWithTheReason) {
  ScratchDir dir;
  std::ifstream source(kRecorder, std::ios::binary);
  const std::string library((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  ASSERT_GT(library.size(), 8192u);
  // Cut in the middle of what the loadable segments take from the file (the
  // debugging sections after them are never mapped).
  Elf64_Ehdr header;
  std::memcpy(&header, library.data(), sizeof header);
  size_t mapped = 0;
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    std::memcpy(&segment, library.data() + header.e_phoff + i * sizeof segment, sizeof segment);
    if (segment.p_type == PT_LOAD)
      mapped = std::max<size_t>(mapped, segment.p_offset + segment.p_filesz);
  }
  const size_t cut = mapped / 2;
  const std::string truncated = dir.File("truncated.so");
  std::ofstream(truncated, std::ios::binary) << library.substr(0, cut);
  const std::string headerOnly = dir.File("header.so");
  std::ofstream(headerOnly, std::ios::binary) << library.substr(0, 40);
  const std::string fifo = dir.File("fifo.so");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string text = dir.File("text.so");
  std::ofstream(text) << "INPUT(libc.so.6)\n";
  const std::string object = dir.File("object.so");
  std::string relocatable = library.substr(0, 64);
  relocatable[16] = ET_REL; // e_type, little-endian
  std::ofstream(object, std::ios::binary) << relocatable;
  const std::string wrongMachine = dir.File("machine.so");
  std::string otherMachine = library;
  otherMachine[18] = static_cast<char>(EM_AARCH64); // e_machine: only the loader checks it
  std::ofstream(wrongMachine, std::ios::binary) << otherMachine;

  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {truncated, "file cut short: " + std::to_string(cut) + " bytes, a segment needs "},
      {headerOnly, "file too short for an ELF header"},
      {fifo, "not a regular file"},
      {dir.Path(), "not a regular file"},
      {text, "not an ELF file"},
      {object, "not an ELF shared object"},
      {wrongMachine, wrongMachine + ": "}, // the loader's own text follows
  };
  for (const auto& c : cases) {
    ConsoleCapture console;
    const DynamicLibrary refused(c.path, false);
    EXPECT_EQ(refused.getLibraryInstance(), nullptr) << c.path;
    const std::string start = "Couldn't load library '" + c.path + "'\n    " + c.reason;
    EXPECT_EQ(console.Text().substr(0, start.size()), start) << console.Text();
  }
}

} // namespace
