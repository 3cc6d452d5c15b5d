// The option words of the shred commands and the targets between them.
#include "app/command_arguments.h"

#include "foundation/strings.h"
#include "log/log_paths.h"

namespace knr {
namespace {

constexpr std::string_view kLogLevel = "/loglevel:";
constexpr std::string_view kLog = "/log:";
constexpr std::string_view kEndOfOptions = "--";

}  // namespace

ShredArgumentKind ClassifyShredArgument(std::string_view word) {
    if (IEquals(word, "/force")) return ShredArgumentKind::Force;
    if (IEquals(word, "/leave")) return ShredArgumentKind::Leave;
    if (IStartsWith(word, kLogLevel)) return ShredArgumentKind::LogLevel;
    if (IStartsWith(word, kLog)) return ShredArgumentKind::Log;
    if (word == kEndOfOptions) return ShredArgumentKind::EndOfOptions;
    return ShredArgumentKind::Target;
}

std::optional<std::string_view> LogLevelValue(std::string_view word) {
    if (!IStartsWith(word, kLogLevel)) return std::nullopt;
    return word.substr(kLogLevel.size());
}

std::optional<std::string_view> LogOptionValue(std::string_view word) {
    if (!IStartsWith(word, kLog)) return std::nullopt;
    return word.substr(kLog.size());
}

ShredArguments ScanShredArguments(std::span<const std::string> words) {
    ShredArguments scanned;
    bool optionsEnded = false;
    for (const std::string& word : words) {
        const ShredArgumentKind kind = optionsEnded ? ShredArgumentKind::Target : ClassifyShredArgument(word);
        switch (kind) {
            case ShredArgumentKind::Force:
                scanned.flags |= 2;
                break;
            case ShredArgumentKind::Leave:
                scanned.flags |= 1;
                break;
            case ShredArgumentKind::LogLevel:
                if (IEquals(*LogLevelValue(word), "target")) scanned.targetOnly = true;
                break;
            case ShredArgumentKind::Log:
                scanned.logPath = std::string(*LogOptionValue(word));
                break;
            case ShredArgumentKind::EndOfOptions:
                optionsEnded = true;
                break;
            case ShredArgumentKind::Target:
                scanned.targets.push_back(word);
                break;
        }
    }
    return scanned;
}

std::vector<std::string> DateCommandTargets(std::span<const std::string> words) {
    std::vector<std::string> targets;
    bool skipped = false;
    for (const std::string& word : words) {
        if (!skipped && word == kEndOfOptions) {
            skipped = true;
            continue;
        }
        targets.push_back(word);
    }
    return targets;
}

std::string AbsoluteTarget(std::string_view target, std::string_view folder) {
    if (target.empty() || target.front() == '/' || folder.empty()) return std::string(target);
    std::string absolute(folder);
    if (absolute.back() != '/') absolute += '/';
    absolute += target;
    return absolute;
}

std::string DateDaysBefore(int64_t now, int32_t days) {
    return FormatLocalTime(now - static_cast<int64_t>(days) * 86400, "%Y-%m-%d");
}

}  // namespace knr
