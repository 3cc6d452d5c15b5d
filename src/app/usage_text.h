// The help text of "--help": every row of the command table with its arguments and its
// description, the options of the shred commands, the shredding methods and the exit codes.
// Built from the table, so it lists exactly what the dispatcher runs, and from the catalog's
// texts of the engine's result codes, so it lists every failure code a shred command can
// end with.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace knr {

// text answers the catalog text of a key in the user's language.
std::string UsageText(const std::function<std::string(std::string_view)>& text);

// An argument syntax of the command table ("<algorithm> [/force] <target>...") with each
// placeholder in angle brackets in the user's language: "<drive letters>" is the text of
// "cmd_help_arg_drive_letters"; a placeholder without a text stays as it is.
std::string LocalizedArguments(std::string_view syntax, const std::function<std::string(std::string_view)>& text);

}  // namespace knr
