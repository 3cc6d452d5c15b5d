// The manual page knrshred(1) in roff. Its command, option, method and exit-code sections
// are the help text of "--help" (UsageText) set in roff, so the two cannot tell different
// stories; the sections a manual adds (files, environment, examples, notes) follow.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace knr {

// text answers the catalog text of a key in the page's language; version is "a.b.c.d".
std::string ManPage(const std::function<std::string(std::string_view)>& text, std::string_view version);

// Escapes text for roff: backslashes and hyphens, and a leading "." or "'".
std::string RoffEscape(std::string_view text);

}  // namespace knr
