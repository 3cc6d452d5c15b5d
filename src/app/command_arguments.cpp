// The option words of the shred commands and the targets between them.
#include "app/command_arguments.h"

#include <array>
#include <charconv>

#include "text/strings.h"
#include "log/log_paths.h"
#include "knr/abi/shredding.h"

namespace knr {
namespace {

// Compared exactly, not ignoring case as the slash options are.
constexpr std::string_view kEndOfOptions = "--";

constexpr std::array<std::string_view, kMethodCount> kMethodNames = {
    "fast", "random",  "gost",  "dod",      "hmg",      "army",       "dod-ece",
    "rcmp", "gutmann", "vsitr", "schneier", "pfitzner", "recommended"};

// A whole number written with digits only (no sign, no blank), at most max; none otherwise.
std::optional<int32_t> DigitsNumber(std::string_view word, int32_t max) {
    // The digit check runs first because from_chars would take a leading "-"; "007" reads as 7,
    // and a run of digits too long for int32_t fails in from_chars with an out-of-range error.
    if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value > max) return std::nullopt;
    return value;
}

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

ShredArgumentKind ClassifyShredArgument(std::string_view word) {
    // The options are tried in this order; a word none of them takes is a target.
    if (IEquals(word, "/force")) return ShredArgumentKind::Force;
    if (IEquals(word, "/leave")) return ShredArgumentKind::Leave;
    if (LogLevelValue(word)) return ShredArgumentKind::LogLevel;
    if (LogOptionValue(word)) return ShredArgumentKind::Log;
    if (word == kEndOfOptions) return ShredArgumentKind::EndOfOptions;
    return ShredArgumentKind::Target;
}

ShredArguments ScanShredArguments(std::span<const std::string> words) {
    ShredArguments scanned;
    bool optionsEnded = false;
    for (const std::string& word : words) {
        // Once "--" is seen, every later word is a target, a second "--" included.
        const ShredArgumentKind kind = optionsEnded ? ShredArgumentKind::Target : ClassifyShredArgument(word);
        switch (kind) {
            case ShredArgumentKind::Force:
                scanned.flags |= kKnrShredForce;
                break;
            case ShredArgumentKind::Leave:
                scanned.flags |= kKnrShredLeave;
                break;
            case ShredArgumentKind::LogLevel:
                // Values other than "target" (any case) are accepted but leave targetOnly as it
                // was, so a later "/loglevel:" word never clears it.
                if (IEquals(*LogLevelValue(word), "target")) scanned.targetOnly = true;
                break;
            case ShredArgumentKind::Log:
                // Each "/log:" word overwrites the path, so the last one wins.
                scanned.logPath = std::string(*LogOptionValue(word));
                break;
            case ShredArgumentKind::EndOfOptions:
                optionsEnded = true;
                break;
            case ShredArgumentKind::Target:
                // Only targets after "--" are escaped; before it a "*" in the last component still
                // works as a pattern.
                scanned.targets.push_back(optionsEnded ? LiteralTarget(word) : word);
                break;
        }
    }
    return scanned;
}

std::vector<std::string> DateCommandTargets(std::span<const std::string> words) {
    std::vector<std::string> targets;
    bool skipped = false;
    for (const std::string& word : words) {
        // Only the first "--" is dropped, wherever it stands; a later one is kept as a target, and
        // no target is escaped.
        if (!skipped && word == kEndOfOptions) {
            skipped = true;
            continue;
        }
        targets.push_back(word);
    }
    return targets;
}

std::string AbsoluteTarget(std::string_view target, std::string_view folder) {
    // Empty and already absolute targets, and an empty folder, pass through; "a.txt" with folder
    // "/home/u" gives "/home/u/a.txt", and folder "/" gives "/a.txt" without a doubled slash.
    if (target.empty() || target.front() == '/' || folder.empty()) return std::string(target);
    std::string absolute(folder);
    if (absolute.back() != '/') absolute += '/';
    absolute += target;
    return absolute;
}

std::string LiteralTarget(std::string_view target) {
    size_t end = target.size();
    while (end > 1 && target[end - 1] == '/') --end;
    const size_t slash = end == 0 ? std::string_view::npos : target.rfind('/', end - 1);
    const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    const std::string_view last = target.substr(start, end - start);
    if (last.find_first_of("*?") == std::string_view::npos) return std::string(target);
    std::string literal(target.substr(0, start));
    for (const char c : last) {
        // Only the last component is escaped; the components before it are copied as they are.
        if (c == '*' || c == '?' || c == '[' || c == '\\') literal += '\\';
        literal += c;
    }
    literal += target.substr(end);
    return literal;
}

std::string_view MethodName(int32_t method) {
    return method >= 0 && method < kMethodCount ? kMethodNames[static_cast<size_t>(method)] : std::string_view();
}

std::optional<int32_t> ParseMethod(std::string_view word) {
    // Digits are tried first, so "08" is method 8; names are compared ignoring case.
    if (const std::optional<int32_t> number = DigitsNumber(word, kMethodCount - 1)) return number;
    for (int32_t method = 0; method < kMethodCount; ++method) {
        if (IEquals(word, MethodName(method))) return method;
    }
    return std::nullopt;
}

bool IsCalendarDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    const auto year = DigitsNumber(text.substr(0, 4), 9999);
    const auto month = DigitsNumber(text.substr(5, 2), 12);
    const auto day = DigitsNumber(text.substr(8, 2), 31);
    // Year 0 and month or day 0 are refused; DigitsNumber already forbids signs and caps the year
    // at 9999, the month at 12 and the day at 31.
    if (!year || !month || !day || *year < 1 || *month < 1 || *day < 1) return false;
    constexpr std::array<int32_t, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February gets 29 days in leap years: "2024-02-29" passes, while "2026-02-29" and
    // "2026-02-30" fail.
    const int32_t days = kDays[static_cast<size_t>(*month - 1)] + (*month == 2 && IsLeapYear(*year) ? 1 : 0);
    return *day <= days;
}

std::optional<int32_t> ParseDayCount(std::string_view word) {
    const std::optional<int32_t> days = DigitsNumber(word, kMaxDayCount);
    // Zero is refused, so the range is 1 to kMaxDayCount.
    if (!days || *days < 1) return std::nullopt;
    return days;
}

std::string DateDaysBefore(int64_t now, int32_t days) {
    // days is widened before the multiplication: 100000 x 86400 does not fit in 32 bits.
    return FormatLocalTime(now - static_cast<int64_t>(days) * 86400, "%Y-%m-%d");
}

}  // namespace knr
