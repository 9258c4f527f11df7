// Small string and file utilities shared by the netlist front end and the
// model-backed cells. None of them posts messages or throws: a file that cannot
// be opened simply leaves things as they were.
#pragma once

#include <string>

class ParserUtil {
public:
  ParserUtil() = default;
  virtual ~ParserUtil() = default;

  // The decimal integer at the start of text, as a formatted stream read takes it
  // (leading white space, an optional sign, digits up to the first other
  // character). Saturates at INT_MAX / INT_MIN; 0 when no number starts the text.
  static int StringToInt(std::string text);
  // The same with a floating-point number; 0 when none starts the text.
  static double StringToDouble(std::string text);

  // The characters strictly between the first and the last double quote; the
  // text unchanged when it has fewer than two.
  static std::string StripQuotes(std::string text);

  // Replaces every occurrence of needle, scanning on after each inserted
  // replacement, and returns the count. An empty needle changes nothing.
  static int ReplaceAll(std::string& text, std::string needle, std::string replacement);
  // Erases occurrences of needle, searching again one character past each
  // erasure (so "ab" out of "xaabb" leaves "xab"), and returns the count.
  static int EraseAll(std::string& text, std::string needle);

  // Copies from to to and appends one '\n' when from is not empty. Refuses a
  // missing or non-regular source and a target that is the source itself.
  static void CopyFile(std::string from, std::string to);
  // Copies, then removes the source only when the copy was written completely.
  static void MoveFile(std::string from, std::string to);

  // The text before its first ';' (all of it when there is none).
  static std::string CutAtSemicolon(std::string text);
  static std::string IntToString(const int& value);

  // True when path names a regular file that can be opened for reading.
  static bool FileExists(std::string path);

  // Takes the next token off the front of text: leading delimiters are skipped,
  // the token runs to the next delimiter, and the delimiters after it go too.
  // Empty (and text emptied) when only delimiters remain.
  static std::string NextToken(std::string& text, const std::string& delimiters);
};
