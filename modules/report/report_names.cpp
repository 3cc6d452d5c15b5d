// The companion's output option and new file names.
#include "report_names.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "knr/abi/report.h"
#include "platform/hive_file.h"
#include "text/strings.h"

namespace knr::report {

namespace {

// The text value name of key in the machine-wide or the per-user hive, up to its first zero
// character; none when it is missing or not a text.
std::optional<std::string> HiveText(bool machineWide, const std::string& key, std::string_view name) {
    const platform::HiveRoot root = machineWide ? platform::HiveRoot::Machine : platform::HiveRoot::User;
    const auto value = platform::Hive::Load(platform::HivePath(root)).Find(key, name);
    if (!value || value->type != platform::HiveValueType::Text) return std::nullopt;
    return value->text.substr(0, value->text.find('\0'));
}

bool EntryExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

}  // namespace

std::string OutputOption() {
    const std::string key = std::string("CLSID\\") + kReportClassId;
    for (const bool machineWide : {false, true}) {
        const std::optional<std::string> text = HiveText(machineWide, key, "OutputOption");
        if (text && IEquals(*text, kNumbered)) return std::string(kNumbered);
        if (text && IEquals(*text, kOverwrite)) return std::string(kOverwrite);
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
