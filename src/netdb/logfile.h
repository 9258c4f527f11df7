// Numbered log files: indented text lines written to up to LOGFILE_MAX_FILES
// files at once, one of them current. The design database writes its dump
// through these.
//
// Misuse (a bad file number, a file that is not open, a full stack) prints a
// "CRITICAL LOGFILE FAILURE" text on the console and the call returns: a
// library must never end its host. Calls that can fail answer true then.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int LOGFILE_MAX_FILES = 16;
// A push needs a free entry beyond the one it fills, so 63 are usable.
inline constexpr int LOGFILE_MAX_STACK = 64;
inline constexpr int LOGFILE_MAX_INDENT = 32;

// Closes file num when open, then opens path, appending or truncating; the
// opened file becomes current.
bool logfile_open(int num, const std::string& path, bool append);
// Closes file num when open (its indentation and prefix go with it).
bool logfile_close(int num);
void logfile_close_all();
bool logfile_select(int num);
// Makes file num current, remembering the current one for logfile_pop.
bool logfile_push(int num);
bool logfile_pop();
// Amounts are taken modulo 256; indentation stays within 0 .. LOGFILE_MAX_INDENT tabs.
void logfile_indent(std::uint8_t amount);
void logfile_outdent(std::uint8_t amount);
// The current file's lines begin with this text and a blank; "" removes it.
void logfile_set_prefix(const std::string& text);
// Writes one line (tabs, prefix, the formatted text, a newline) to the current
// file and flushes it. With no file open, "log.txt" in the working directory
// is opened for appending as file 0.
void logfile_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
