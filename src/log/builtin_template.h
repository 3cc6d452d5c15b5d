// The log template built into the program: the shipped data/template/logfile.html, copied in
// at build time. A log whose installed template is missing its hash block (or is empty)
// uses it instead, so every log can be verified.
#pragma once

#include <string_view>

namespace knr {

std::string_view BuiltinTemplate();

}  // namespace knr
