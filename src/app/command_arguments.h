// Reading the arguments of the shred commands: which words are options ("/force", "/leave",
// "/loglevel:...", "/log:...", matched ignoring case), "--" after which every word is a target
// taken literally, the targets themselves (absolute paths included), the shredding method
// (number or name), the date of "/ssotd" and the day count of "/ssotnd". Pure: nothing here
// touches the disk or the engine.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "job/job_options.h"

namespace knr {

enum class ShredArgumentKind { Force, Leave, LogLevel, Log, EndOfOptions, Target };

// What a word after the algorithm of "/ss" or "/ssl" is (before any "--").
ShredArgumentKind ClassifyShredArgument(std::string_view word);

struct ShredArguments {
    int32_t flags = 0;        // kKnrShredLeave "/leave", kKnrShredForce "/force"
    bool targetOnly = false;  // some "/loglevel:" word has the value "target"
    std::string logPath;      // the value of the last "/log:" word
    std::vector<std::string> targets;
};

// Reads the words after the algorithm of "/ss" and "/ssl". Other "/loglevel:" values are
// accepted and change nothing; after "--" every word is a target, its last component a name
// rather than a pattern (see LiteralTarget).
ShredArguments ScanShredArguments(std::span<const std::string> words);

// The targets of the date commands: every word, except a first "--".
std::vector<std::string> DateCommandTargets(std::span<const std::string> words);

// target as an absolute path: relative ones get folder (the current folder) in front, so
// the log names every file unambiguously. Nothing is resolved: a link stays a link.
std::string AbsoluteTarget(std::string_view target, std::string_view folder);

// target with its last component made to match only itself: when that component holds "*"
// or "?", the engine would read it as a pattern, so "*", "?", "[" and "\" in it are escaped
// with "\" (the engine's patterns follow fnmatch). "dir/*" becomes "dir/\*", which names
// the one entry called "*". Other targets are answered unchanged.
std::string LiteralTarget(std::string_view target);

// The shredding methods: numbers 0..12, each with a one-word name that the command line also
// accepts ("gutmann" for 8), ignoring letter case.
inline constexpr int32_t kMethodCount = 13;
std::string_view MethodName(int32_t method);
// The method a word names: a whole number from 0 to 12 (digits only) or a method's name;
// none for anything else ("13", "-1", "3x", "gutman", "").
std::optional<int32_t> ParseMethod(std::string_view word);

// Whether text is a calendar date written "YYYY-MM-DD" (a real day: no 2026-02-30).
bool IsCalendarDate(std::string_view text);
// The day count of "/ssotnd": a whole number from 1 to kMaxDayCount (digits only); none
// for anything else.
inline constexpr int32_t kMaxDayCount = 100000;
std::optional<int32_t> ParseDayCount(std::string_view word);

// The local calendar date ("%Y-%m-%d") of the moment days x 86400 seconds before now.
std::string DateDaysBefore(int64_t now, int32_t days);

}  // namespace knr
