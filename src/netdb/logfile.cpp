/*
 * Keeps one process-wide table of numbered log files, each with its own tab indentation and line
 * prefix, plus a current file number and a stack of earlier current numbers. Open, select, push
 * and pop change which slot is current, and indent, prefix and printf act on that slot only. A bad
 * number or a closed slot is reported on the console, and the call answers true instead of
 * stopping the process. Printing with nothing open opens the default file as slot 0.
 */
#include "netdb/logfile.h"

#include "support/console.h"
#include "support/regular_file.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <memory>

namespace {

// A relative path, so the file lands in the process's working directory.
const char* const kDefaultLogFile = "log.txt";

// The deleter of each slot: resetting or destroying a slot closes its stream.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Every array is indexed by file number; one instance is shared by all the functions here.
struct LogData {
  std::array<std::unique_ptr<std::FILE, FileCloser>, LOGFILE_MAX_FILES> fh;
  std::array<int, LOGFILE_MAX_FILES> indent{};
  std::array<std::string, LOGFILE_MAX_FILES> prefix; // empty: none
  // The current numbers saved by pushes; stackptr is the next free entry.
  std::array<std::uint8_t, LOGFILE_MAX_STACK> stack{};
  int stackptr = 0;
  int current = 0;
};

// A function-local static is built on first use, so a call made during another static initializer
// still finds it ready.
LogData& Data() {
  static LogData log_data;
  return log_data;
}

// Reports misuse with the condition that failed. Nothing more: the host
// process must go on.
bool CriticalFailure(const char* condition) {
  ConsoleWrite(std::string("\n\nCRITICAL LOGFILE FAILURE (") + condition + ")\n\n");
  // Answers true so it can end an && chain whose result tells the caller the call failed.
  return true;
}

bool IsBadNumber(int num) { return num < 0 || num >= LOGFILE_MAX_FILES; }

// True, after reporting, only for an out-of-range number.
bool CheckNumber(int num) { return IsBadNumber(num) && CriticalFailure("(P_num >= 0) && (P_num < LOGFILE_MAX_FILES)"); }

// The || stops before indexing fh, so a bad number never reads outside the array.
bool CheckOpen(int num) { return CheckNumber(num) || (!Data().fh[num] && CriticalFailure("log_data.fh[P_num]")); }

// The file lines go to, opening the default log when nothing was selected.
std::FILE* CurrentFile() {
  LogData& log_data = Data();
  if (log_data.fh[log_data.current])
    return log_data.fh[log_data.current].get();
  // Only slot 0 is opened on demand; a closed nonzero current slot is misuse.
  if (log_data.current != 0) {
    CriticalFailure("(log_data.current == 0)");
    return nullptr;
  }
  // logfile_open answers true on failure, and the line is then dropped.
  if (logfile_open(0, kDefaultLogFile, true))
    return nullptr;
  return log_data.fh[0].get();
}

} // namespace

bool logfile_open(int num, const std::string& path, bool append) {
  // Also validates num, answering true on a bad one, and clears the slot's indentation and prefix,
  // so a reopened file starts flush left with no prefix.
  if (logfile_close(num))
    return true;
  LogData& log_data = Data();
  // The slot takes ownership of the stream; it is null when opening failed.
  log_data.fh[num].reset(OpenRegularFile(path, append ? FileAccess::CreateOrAppend : FileAccess::CreateOrTruncate));
  if (!log_data.fh[num])
    return CriticalFailure("log_data.fh[P_num]");
  log_data.current = num;
  return false;
}

bool logfile_close(int num) {
  if (CheckNumber(num))
    return true;
  LogData& log_data = Data();
  if (log_data.fh[num]) {
    log_data.fh[num].reset();
    log_data.indent[num] = 0;
    log_data.prefix[num].clear();
  }
  // Falls back to slot 0 even when slot 0 is closed; the next printf then opens the default file
  // there.
  if (log_data.current == num)
    log_data.current = 0;
  return false;
}

void logfile_close_all() {
  Data().current = 0;
  for (int num = 0; num < LOGFILE_MAX_FILES; ++num)
    logfile_close(num);
}

bool logfile_select(int num) {
  if (CheckOpen(num))
    return true;
  Data().current = num;
  return false;
}

bool logfile_push(int num) {
  if (CheckOpen(num))
    return true;
  LogData& log_data = Data();
  // With stackptr at 62 the test is 63 >= 64, so the push goes ahead and stackptr becomes 63; the
  // next push fails.
  if (log_data.stackptr + 1 >= LOGFILE_MAX_STACK)
    return CriticalFailure("((log_data.stackptr+1) < LOGFILE_MAX_STACK)");
  // Fits in a byte because file numbers are below LOGFILE_MAX_FILES.
  log_data.stack[log_data.stackptr++] = static_cast<std::uint8_t>(log_data.current);
  log_data.current = num;
  return false;
}

bool logfile_pop() {
  LogData& log_data = Data();
  // An empty stack gives its bottom entry again.
  if (log_data.stackptr > 0)
    --log_data.stackptr;
  // Current changes before the check, so a failing pop still leaves the popped number current.
  log_data.current = log_data.stack[log_data.stackptr];
  if (!log_data.fh[log_data.current])
    return CriticalFailure("log_data.fh[log_data.current]");
  return false;
}

void logfile_indent(std::uint8_t amount) {
  // Each file keeps its own depth, so switching files switches indentation.
  int& indent = Data().indent[Data().current];
  // The sum is computed as an int before clamping: indent 30 plus 5 gives 35, stored as 32.
  indent = std::min(indent + amount, LOGFILE_MAX_INDENT);
}

void logfile_outdent(std::uint8_t amount) {
  int& indent = Data().indent[Data().current];
  // Indent 2 minus 5 gives -3, stored as 0.
  indent = std::max(indent - amount, 0);
}

void logfile_set_prefix(const std::string& text) { Data().prefix[Data().current] = text; }

void logfile_printf(const char* format, ...) {
  std::FILE* file = CurrentFile();
  if (file == nullptr)
    return;
  const LogData& log_data = Data();
  for (int i = 0; i < log_data.indent[log_data.current]; ++i)
    std::fputc('\t', file);
  const std::string& prefix = log_data.prefix[log_data.current];
  if (!prefix.empty()) {
    // Written as it stands: a '%' in a prefix is only a character.
    std::fwrite(prefix.data(), 1, prefix.size(), file);
    std::fputc(' ', file);
  }
  va_list args;
  va_start(args, format);
  std::vfprintf(file, format, args);
  va_end(args);
  std::fputc('\n', file);
  // Each line is pushed out of the stdio buffer as soon as it is written.
  std::fflush(file);
}
