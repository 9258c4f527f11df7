/*
 * Tests the numbered log files: opening, indentation, prefixes, selection and a push/pop stack of
 * current files, checking the bytes that land on disk. Log state is process-wide, so the fixture
 * closes every file after each test. A misused call does not stop the program; it returns true and
 * prints a critical-failure banner naming the failed condition, which tests compare through a
 * console capture.
 */
#include "netdb/logfile.h"

#include "common/scratch_dir.h"
#include "common/working_directory.h"
#include "netdb_test_util.h"
#include "support/console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

namespace {

using netdb_test::ReadFileText;
using netdb_test::WriteFileText;

// Builds the exact console text of one refused call, for example Failure("x") is the banner around
// "(x)" with blank lines on both sides.
std::string Failure(const std::string& condition) { return "\n\nCRITICAL LOGFILE FAILURE (" + condition + ")\n\n"; }

class LogFileTest : public ::testing::Test {
protected:
  // Every file path is built from the scratch directory, so a test without one cannot run.
  void SetUp() override { ASSERT_FALSE(scratch.Path().empty()); }
  // The log files are process-wide: leave none open for the next test.
  void TearDown() override { logfile_close_all(); }

  ScratchDir scratch;
};

TEST_F(LogFileTest, LinesCarryTabsCappedIndentAndAPrefixTakenAsText) {
  const std::string first = scratch.File("first.txt");
  ASSERT_FALSE(logfile_open(1, first, false));
  logfile_printf("plain %d", 7);
  for (int i = 0; i < 40; ++i)
    logfile_indent(1);
  logfile_printf("deep");
  // Outdenting more than the current depth leaves depth at zero, not negative.
  logfile_outdent(255);
  logfile_indent(1);
  // The prefix is written as-is, percent signs included, then a space before the line.
  logfile_set_prefix("50%s%n");
  logfile_printf("with prefix");
  logfile_set_prefix("");
  // Depth is 1 here; outdenting by 3 clears it, so the empty line below has no tab.
  logfile_outdent(3);
  logfile_printf("%s", "");
  // Every line is flushed as it is written.
  EXPECT_EQ(ReadFileText(first), "plain 7\n" + std::string(32, '\t') + "deep\n\t50%s%n with prefix\n\n");

  // Opening a number that is open closes the old file first; the new one
  // starts without indentation or prefix.
  logfile_indent(2);
  logfile_set_prefix("old");
  const std::string second = scratch.File("second.txt");
  WriteFileText(second, "stale\n");
  // Opening without append truncates, so "stale" is gone.
  ASSERT_FALSE(logfile_open(1, second, false));
  logfile_printf("fresh");
  EXPECT_EQ(ReadFileText(second), "fresh\n");
  // Opening with append keeps what the earlier open wrote.
  ASSERT_FALSE(logfile_open(1, second, true));
  logfile_printf("more");
  EXPECT_EQ(ReadFileText(second), "fresh\nmore\n");
  EXPECT_EQ(ReadFileText(first), "plain 7\n" + std::string(32, '\t') + "deep\n\t50%s%n with prefix\n\n");
}

TEST_F(LogFileTest, WithNothingOpenLinesAreAppendedToLogTxtInTheWorkingDirectory) {
  WorkingDirectory inside(scratch.Path());
  WriteFileText("log.txt", "earlier run\n");
  logfile_printf("line %d", 1);
  // Closing everything does not stop lines; they still go to log.txt.
  logfile_close_all();
  logfile_printf("line %d", 2);
  EXPECT_EQ(ReadFileText(scratch.File("log.txt")), "earlier run\nline 1\nline 2\n");
}

TEST_F(LogFileTest, MisuseIsReportedAndTheCallReturns) {
  ASSERT_TRUE(std::filesystem::create_directory(scratch.File("dir")));
  const std::string badNumber = "(P_num >= 0) && (P_num < LOGFILE_MAX_FILES)";
  const struct {
    const char* what;
    std::function<bool()> call;
    std::string condition;
  } cases[] = {
      {"open above the last number", [&] { return logfile_open(LOGFILE_MAX_FILES, scratch.File("x"), false); },
       badNumber},
      {"close below 0", [] { return logfile_close(-1); }, badNumber},
      {"select a closed file", [] { return logfile_select(5); }, "log_data.fh[P_num]"},
      {"push a closed file", [] { return logfile_push(5); }, "log_data.fh[P_num]"},
      {"open a directory", [&] { return logfile_open(1, scratch.File("dir"), false); }, "log_data.fh[P_num]"},
      {"open in a missing directory", [&] { return logfile_open(1, scratch.File("none/x"), true); },
       "log_data.fh[P_num]"},
  };
  // Each refused call is checked on its own capture, so one banner per call is expected.
  for (const auto& c : cases) {
    ConsoleCapture console;
    EXPECT_TRUE(c.call()) << c.what;
    EXPECT_EQ(console.Text(), Failure(c.condition)) << c.what;
  }
  // Nothing was created by the refused calls.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 1);
}

TEST_F(LogFileTest, PopToAClosedFileLeavesLinesWithNowhereToGo) {
  ASSERT_FALSE(logfile_open(1, scratch.File("one.txt"), false));
  ASSERT_FALSE(logfile_open(3, scratch.File("three.txt"), false));
  ASSERT_FALSE(logfile_push(1));
  logfile_printf("to one");
  // File 3 was current before the push, so the pop below returns to a closed file.
  ASSERT_FALSE(logfile_close(3));
  ConsoleCapture console;
  EXPECT_TRUE(logfile_pop());
  // With no open current file this line is dropped and reported instead.
  logfile_printf("lost");
  EXPECT_EQ(console.Text(), Failure("log_data.fh[log_data.current]") + Failure("(log_data.current == 0)"));
  EXPECT_EQ(ReadFileText(scratch.File("one.txt")), "to one\n");
  EXPECT_EQ(ReadFileText(scratch.File("three.txt")), "");
}

TEST_F(LogFileTest, PushBeyondTheStackIsRefusedAndPopsUnwindInOrder) {
  ASSERT_FALSE(logfile_open(1, scratch.File("one.txt"), false));
  ASSERT_FALSE(logfile_open(2, scratch.File("two.txt"), false));
  // Alternate so that each pop must restore a different file.
  for (int i = 0; i < LOGFILE_MAX_STACK - 1; ++i)
    ASSERT_FALSE(logfile_push(i % 2 == 0 ? 1 : 2)) << i;
  {
    ConsoleCapture console;
    // The earlier pushes filled every slot but one, so this push is refused.
    EXPECT_TRUE(logfile_push(1));
    EXPECT_EQ(console.Text(), Failure("((log_data.stackptr+1) < LOGFILE_MAX_STACK)"));
  }
  logfile_printf("top"); // the refused push left the last pushed file current: 1
  for (int i = 0; i < LOGFILE_MAX_STACK - 1; ++i) {
    // Each pop restores the file pushed just before, so the output alternates between the two
    // files.
    ASSERT_FALSE(logfile_pop()) << i;
    logfile_printf("%d", i);
  }
  // The stack is empty: a pop reads its bottom entry (file 2) again.
  ASSERT_FALSE(logfile_select(1));
  // File 1 is selected, yet the pop still restores file 2.
  ASSERT_FALSE(logfile_pop());
  logfile_printf("again");
  std::string one = "top\n";
  std::string two;
  for (int i = 0; i < LOGFILE_MAX_STACK - 1; ++i)
    (i % 2 == 0 ? two : one) += std::to_string(i) + "\n";
  two += "again\n";
  EXPECT_EQ(ReadFileText(scratch.File("one.txt")), one);
  EXPECT_EQ(ReadFileText(scratch.File("two.txt")), two);
}

} // namespace
