// What a drop on the shred list puts into it. A file manager drops "text/uri-list": one URI
// a line, of which the local "file:" URIs name files and folders. A dropped shortcut gives
// its target instead of itself: a ".desktop" file of "Type=Link" its "URL=", a symbolic link
// the real path it leads to, so the list shows what will really be shredded. Of what remains,
// only regular files and folders are taken. Nothing here changes the disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace knr {

// The local path a URL names: "file:///p", "file://localhost/p" or "file:/p", percent-
// decoded, or an absolute path as it stands. None for other hosts, other schemes and
// malformed escapes.
std::optional<std::string> LocalPathOfUrl(std::string_view url);

// The local paths of a text/uri-list, in its order ("#" lines are comments; other URIs are
// left out).
std::vector<std::string> LocalPathsOfUriList(std::string_view text);

// The target of a shortcut: the local path in the "URL=" of a ".desktop" file whose
// "[Desktop Entry]" has "Type=Link", or the real path a symbolic link leads to (also the
// link a desktop file names). None when path is not a shortcut or names no local target.
std::optional<std::string> ShortcutTarget(const std::string& path);

// What a dropped item adds to the list: its shortcut target or itself, when that is a
// regular file or a folder (links followed); none otherwise.
std::optional<std::string> AcceptedDropPath(const std::string& dropped);

}  // namespace knr
