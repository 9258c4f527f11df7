/*
 * Tests pin down ParserUtil's text helpers and file helpers by their visible results: reading the
 * leading number of a string with saturation, stripping quotes, cutting at a semicolon, taking
 * tokens off the front of a string, counted replacement and erasure, and copying, moving and
 * checking files on disk. The file tests use a fixture that gives each test its own ScratchDir,
 * plus small local helpers that read and write raw bytes. Each table-driven case prints its input
 * when it fails.
 */
#include "support/parser_util.h"

#include "common/scratch_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Leading blanks and one sign are accepted, and anything after the digits is ignored. Out-of-range
// values clamp instead of wrapping: "2147483648" is one past INT_MAX and still yields INT_MAX. "-
// 5" gives 0 because a sign must touch its digits, and "0x1F" stops after the leading 0.
TEST(ParserUtilTest, StringToIntReadsTheLeadingNumberAndSaturates) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"12abc", 12},
      {" -7", -7},
      {"\t\n+5", 5},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"- 5", 0},
      {"0x1F", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParserUtil::StringToInt(c.text), c.value) << '"' << c.text << '"';
}

// Exponent notation is read, so " -2.5e1x" is -2.5 times 10, which is -25, and the trailing x is
// ignored.
TEST(ParserUtilTest, StringToDoubleReadsTheLeadingNumber) {
  EXPECT_DOUBLE_EQ(ParserUtil::StringToDouble(" -2.5e1x"), -25.0);
  EXPECT_DOUBLE_EQ(ParserUtil::StringToDouble("3"), 3.0);
  EXPECT_DOUBLE_EQ(ParserUtil::StringToDouble("none"), 0.0);
}

// StripQuotes keeps what lies between the first and the last double quote, so inner quotes
// survive. With fewer than two quotes the text comes back unchanged. IntToString must handle
// INT_MIN, which has no positive counterpart.
TEST(ParserUtilTest, StringShaping) {
  EXPECT_EQ(ParserUtil::StripQuotes("VName=\"and2\""), "and2");
  EXPECT_EQ(ParserUtil::StripQuotes("Num=\"3\"/>"), "3");
  EXPECT_EQ(ParserUtil::StripQuotes("a\"b"), "a\"b");
  EXPECT_EQ(ParserUtil::StripQuotes("x=\"\""), "");
  EXPECT_EQ(ParserUtil::StripQuotes("\"a\"b\"c\""), "a\"b\"c");
  EXPECT_EQ(ParserUtil::StripQuotes("plain"), "plain");

  EXPECT_EQ(ParserUtil::CutAtSemicolon("no semicolon"), "no semicolon");
  EXPECT_EQ(ParserUtil::CutAtSemicolon(";rest"), "");
  EXPECT_EQ(ParserUtil::CutAtSemicolon("a;b;c"), "a");

  EXPECT_EQ(ParserUtil::IntToString(-42), "-42");
  EXPECT_EQ(ParserUtil::IntToString(INT_MIN), "-2147483648");
}

// NextToken consumes the string it is given: it drops leading delimiters, returns the word, and
// also drops the delimiters after it. A string of only delimiters therefore comes back empty.
TEST(ParserUtilTest, NextTokenTakesOneWordAtATime) {
  std::string text = " \t first  second\r\n";
  EXPECT_EQ(ParserUtil::NextToken(text, " \r\n\t"), "first");
  EXPECT_EQ(text, "second\r\n");
  EXPECT_EQ(ParserUtil::NextToken(text, " \r\n\t"), "second");
  EXPECT_EQ(text, "");
  EXPECT_EQ(ParserUtil::NextToken(text, " \r\n\t"), "");
  EXPECT_EQ(text, "");

  std::string blanks = "   ";
  EXPECT_EQ(ParserUtil::NextToken(blanks, " "), "");
  EXPECT_EQ(blanks, "");
  std::string last = "only";
  EXPECT_EQ(ParserUtil::NextToken(last, " "), "only");
  EXPECT_EQ(last, "");
}

// Both functions return the number of matches. Scanning resumes after the inserted text, so
// replacing "a" with "ba" in "aa" stops at 2 instead of looping. Erased text is not rescanned
// either: in "xaabb", erasing "ab" leaves a new "ab" that stays.
TEST(ParserUtilTest, ReplaceAllAndEraseAll) {
  const struct {
    const char* text;
    const char* needle;
    const char* replacement; // null: EraseAll
    const char* result;
    int count;
  } cases[] = {
      {"aaa", "a", "b", "bbb", 3},
      {"abab", "ab", "x", "xx", 2},
      // A replacement that holds the needle is not matched again.
      {"aa", "a", "ba", "baba", 2},
      {"xyz", "", "q", "xyz", 0},
      {"abc", "ab", "", "c", 1},
      {"xaabb", "ab", nullptr, "xab", 1},
      {"abcabc", "bc", nullptr, "aa", 2},
      {"abc", "", nullptr, "abc", 4},
      {"", "a", nullptr, "", 0},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    // A null replacement in the table selects EraseAll, so one loop drives both functions.
    const int count = c.replacement != nullptr ? ParserUtil::ReplaceAll(text, c.needle, c.replacement)
                                               : ParserUtil::EraseAll(text, c.needle);
    EXPECT_EQ(text, c.result) << c.text << " / " << c.needle;
    EXPECT_EQ(count, c.count) << c.text << " / " << c.needle;
  }
}

// A missing file reads as an empty string, which the move tests rely on.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is flushed and closed at the end of the statement, before the code under
// test reads the file.
void WriteAll(const std::string& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

bool Exists(const std::string& path) {
  struct stat info;
  // lstat is used so that a symbolic link counts as existing in its own right.
  return ::lstat(path.c_str(), &info) == 0;
}

class ParserUtilFileTest : public ::testing::Test {
protected:
  ScratchDir dir;
};

// A non-empty copy gains exactly one "\n". An empty source empties an existing target rather than
// leaving its old content.
TEST_F(ParserUtilFileTest, CopyAppendsOneLineEndToANonEmptyFile) {
  WriteAll(dir.File("two"), "one\ntwo");
  ParserUtil::CopyFile(dir.File("two"), dir.File("copy"));
  EXPECT_EQ(ReadAll(dir.File("copy")), "one\ntwo\n");

  WriteAll(dir.File("empty"), "");
  WriteAll(dir.File("old"), "old content");
  ParserUtil::CopyFile(dir.File("empty"), dir.File("old"));
  EXPECT_TRUE(Exists(dir.File("old")));
  EXPECT_EQ(ReadAll(dir.File("old")), "");

  const std::string big(100000, 'x');
  WriteAll(dir.File("big"), big);
  ParserUtil::CopyFile(dir.File("big"), dir.File("bigcopy"));
  EXPECT_EQ(ReadAll(dir.File("bigcopy")), big + "\n");
}

TEST_F(ParserUtilFileTest, CopyAndMoveRefuseWhatWouldLoseData) {
  WriteAll(dir.File("src"), "keep");
  WriteAll(dir.File("target"), "untouched");
  ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(dir.File("src").c_str(), dir.File("link").c_str()), 0);
  // A hard link shares the file itself, so a plain comparison of path strings would not catch
  // copying src onto "hard".
  ASSERT_EQ(::link(dir.File("src").c_str(), dir.File("hard").c_str()), 0);

  // Onto itself, by its own path, a symbolic link or a hard link.
  for (const char* same : {"src", "link", "hard"}) {
    ParserUtil::CopyFile(dir.File("src"), dir.File(same));
    ParserUtil::MoveFile(dir.File("src"), dir.File(same));
    // If the target were truncated before the source was read, src would end up empty here.
    EXPECT_EQ(ReadAll(dir.File("src")), "keep") << same;
  }
  // A missing or non-regular source leaves the target as it was.
  for (const char* source : {"missing", "folder"}) {
    ParserUtil::CopyFile(dir.File(source), dir.File("target"));
    ParserUtil::MoveFile(dir.File(source), dir.File("target"));
    EXPECT_EQ(ReadAll(dir.File("target")), "untouched") << source;
    ParserUtil::CopyFile(dir.File(source), dir.File("new"));
    // A missing source or a directory as the source must not create the target at all.
    EXPECT_FALSE(Exists(dir.File("new"))) << source;
  }
  // A target that cannot be written keeps the source where it is.
  ParserUtil::MoveFile(dir.File("src"), dir.File("folder"));
  // A directory or a path under a missing folder cannot be written, so the move must not delete
  // src.
  ParserUtil::MoveFile(dir.File("src"), dir.File("no/such/dir"));
  EXPECT_EQ(ReadAll(dir.File("src")), "keep");
}

// The copy step adds the line end, and the source is removed only afterwards.
TEST_F(ParserUtilFileTest, MoveCopiesThenRemovesTheSource) {
  WriteAll(dir.File("src"), "data");
  ParserUtil::MoveFile(dir.File("src"), dir.File("dst"));
  EXPECT_FALSE(Exists(dir.File("src")));
  EXPECT_EQ(ReadAll(dir.File("dst")), "data\n");
}

// Only readable regular files count. Directories, pipes and the empty path are all rejected.
TEST_F(ParserUtilFileTest, FileExistsOnlyForReadableRegularFiles) {
  WriteAll(dir.File("file"), "content");
  ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
  // Opening a pipe without a writer for reading would block a plain fopen.
  ASSERT_EQ(::mkfifo(dir.File("pipe").c_str(), 0600), 0);

  EXPECT_TRUE(ParserUtil::FileExists(dir.File("file")));
  EXPECT_EQ(ReadAll(dir.File("file")), "content");
  EXPECT_FALSE(ParserUtil::FileExists(dir.File("missing")));
  EXPECT_FALSE(ParserUtil::FileExists(dir.File("folder")));
  EXPECT_FALSE(ParserUtil::FileExists(dir.File("pipe")));
  EXPECT_FALSE(ParserUtil::FileExists(""));
}

} // namespace
