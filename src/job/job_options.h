// The options several jobs share on their command lines: "/loglevel:<value>" and
// "/log:<file>", matched ignoring letter case. Pure: nothing here touches the disk.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace knr {

// The value of a "/loglevel:" word ("/loglevel:target" gives "target"); none for other words.
std::optional<std::string_view> LogLevelValue(std::string_view word);
// The value of a "/log:" word ("/log:" alone gives ""); none for other words.
std::optional<std::string_view> LogOptionValue(std::string_view word);

// Whether some word is "/loglevel:<level>" (the value compared ignoring letter case).
bool HasLogLevel(std::span<const std::string> words, std::string_view level);

}  // namespace knr
