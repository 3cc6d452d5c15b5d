// Reading folders and entries without following links: what a walk over a tree needs to
// decide what to enter and what to count. Nothing here changes anything on disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace knr::platform {

struct EntryStatus {
    bool exists = false;
    bool folder = false;
    bool regularFile = false;
    uint64_t size = 0;
    // Equal for two entries on the same mount (device and mount id).
    uint64_t device = 0;
    uint64_t mountId = 0;
};

// The entry at path itself (a link is not followed).
EntryStatus StatusOf(const std::string& path);

// Calls visit with every name in folder except "." and ".." (names starting with "." are
// included), reading the folder as it goes. Answers false when it cannot be opened.
bool ListFolder(const std::string& folder, const std::function<void(std::string_view name)>& visit);

// Whether name matches a pattern with "*" and "?" ("*" also matches a leading ".").
bool MatchesPattern(std::string_view pattern, std::string_view name);

}  // namespace knr::platform
