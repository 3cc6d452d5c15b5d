// Reading the shared job options.
#include "job/job_options.h"

#include "text/strings.h"

namespace knr {
namespace {

constexpr std::string_view kLogLevel = "/loglevel:";
constexpr std::string_view kLog = "/log:";

}  // namespace

std::optional<std::string_view> LogLevelValue(std::string_view word) {
    // IStartsWith ignores letter case, so "/LOGLEVEL:Target" also matches and gives "Target" as
    // typed.
    if (!IStartsWith(word, kLogLevel)) return std::nullopt;
    // The answer is a view into word and lives only as long as the caller's string.
    return word.substr(kLogLevel.size());
}

std::optional<std::string_view> LogOptionValue(std::string_view word) {
    if (!IStartsWith(word, kLog)) return std::nullopt;
    // "/log:" alone gives an empty value, which is still a value and not none.
    return word.substr(kLog.size());
}

bool HasLogLevel(std::span<const std::string> words, std::string_view level) {
    for (const std::string& word : words) {
        const std::optional<std::string_view> value = LogLevelValue(word);
        // The first matching word answers true; an empty span answers false.
        if (value && IEquals(*value, level)) return true;
    }
    return false;
}

}  // namespace knr
