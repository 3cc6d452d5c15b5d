// The companion's output option and new file names.
#include "report_names.h"

#include <filesystem>
#include <system_error>

#include "foundation/settings_store.h"
#include "foundation/strings.h"
#include "knr/abi/report.h"

namespace knr::report {

namespace {

bool EntryExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

}  // namespace

std::string OutputOption() {
    const std::string key = std::string("CLSID\\") + kReportClassId;
    for (const bool machineWide : {false, true}) {
        const TextRead read = SettingsStore::ReadText(key, "OutputOption", machineWide);
        if (read.found && IEquals(read.text, kNumbered)) return std::string(kNumbered);
        if (read.found && IEquals(read.text, kOverwrite)) return std::string(kOverwrite);
    }
    return std::string(kOverwrite);
}

int TestOutputOption(std::string_view option) { return IEquals(option, kNumbered) ? 0 : 1; }

std::string MakeReportName(std::string_view path, std::string_view format) {
    const size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) dot = path.size();
    const std::string base(path.substr(0, dot));
    const std::string extension = format.empty() ? std::string() : "." + std::string(format);
    std::string name = base + extension;
    for (int n = 1; EntryExists(name); ++n) name = base + "(" + std::to_string(n) + ")" + extension;
    return name;
}

}  // namespace knr::report
