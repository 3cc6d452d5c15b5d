// Reading the arguments of the shred commands: which words are options ("/force", "/leave",
// "/loglevel:...", "/log:...", matched ignoring case), "--" after which every word is a target,
// the targets themselves (absolute paths included), and the date of "/ssotnd". Pure: nothing
// here touches the disk or the engine.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace knr {

enum class ShredArgumentKind { Force, Leave, LogLevel, Log, EndOfOptions, Target };

// What a word after the algorithm of "/ss" or "/ssl" is (before any "--").
ShredArgumentKind ClassifyShredArgument(std::string_view word);

// The value of a "/loglevel:" word ("/loglevel:target" gives "target"); none for other words.
std::optional<std::string_view> LogLevelValue(std::string_view word);
// The value of a "/log:" word ("/log:" alone gives ""); none for other words.
std::optional<std::string_view> LogOptionValue(std::string_view word);

struct ShredArguments {
    int32_t flags = 0;         // 1 "/leave", 2 "/force"
    bool targetOnly = false;   // some "/loglevel:" word has the value "target"
    std::string logPath;       // the value of the last "/log:" word
    std::vector<std::string> targets;
};

// Reads the words after the algorithm of "/ss" and "/ssl". Other "/loglevel:" values are
// accepted and change nothing; after "--" every word is a target.
ShredArguments ScanShredArguments(std::span<const std::string> words);

// The targets of the date commands: every word, except a first "--".
std::vector<std::string> DateCommandTargets(std::span<const std::string> words);

// target as an absolute path: relative ones get folder (the current folder) in front, so
// the log names every file unambiguously. Nothing is resolved: a link stays a link.
std::string AbsoluteTarget(std::string_view target, std::string_view folder);

// The local calendar date ("%Y-%m-%d") of the moment days x 86400 seconds before now.
std::string DateDaysBefore(int64_t now, int32_t days);

}  // namespace knr
