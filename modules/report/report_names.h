// How the companion file is named: the output option chooses between saving over the XML
// path (the default) and a new name with "(1)", "(2)", ... before the extension. The option
// is the text value "OutputOption" ("overwrite" or "numbered") under the component's class
// key "CLSID\{C6659361-1625-4746-931C-36014B146679}", read from the user's hive first and
// then the machine's.
#pragma once

#include <string>
#include <string_view>

namespace knr::report {

inline constexpr std::string_view kOverwrite = "overwrite";
inline constexpr std::string_view kNumbered = "numbered";

// The configured option, "overwrite" when none or an unknown one is set.
std::string OutputOption();
// 0 when the option asks for a new name (MakeReportName), 1 otherwise.
int TestOutputOption(std::string_view option);
// path with its extension replaced by "." + format; when taken, the first free
// "<base>(n).<format>" (any directory entry counts, dangling links too).
std::string MakeReportName(std::string_view path, std::string_view format);

}  // namespace knr::report
