// Template and log folders, log file names and the report's time texts.
#include "log/log_paths.h"

#include <atomic>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/engine_module.h"
#include "foundation/format_text.h"
#include "foundation/settings_store.h"
#include "foundation/text_service.h"
#include "job/message_line.h"
#include "log/log_services.h"

namespace knr {

namespace {

// Adds a slash whenever the last character is not one. "logs" becomes "logs/", and an empty path
// becomes "/".
std::string WithTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Whether anything at all is at path; a dangling link counts, so a new log never follows one.
bool EntryExists(const std::string& path) {
    std::error_code error;
    // Uses the error_code overload, so nothing throws. When the status cannot be read, the name
    // counts as free.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

// strftime returns 0 both when the buffer is too small and when the output is empty. The buffer
// grows fourfold (256, 1024, 4096, 16384, 65536 bytes), and after five zero results the text is
// empty.
std::string FormatTime(const std::tm& time, std::string_view format) {
    if (format.empty()) return {};
    const std::string fmt(format);
    std::vector<char> buffer(256);
    while (buffer.size() <= 65536) {
        const size_t n = std::strftime(buffer.data(), buffer.size(), fmt.c_str(), &time);
        if (n > 0) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 4);
    }
    return {};
}

// Said once per run: the folder is computed for every log and by "/l".
void TellUnusableLogPath(LogTexts& texts, const std::string& setting, const std::string& folder) {
    // exchange lets exactly one caller across all threads see false. Every later call returns
    // without printing.
    static std::atomic<bool> told{false};
    if (told.exchange(true)) return;
    // Uses the current language when the text service exists; otherwise falls back to index 0.
    const int32_t language = TextService::Exists() ? TextService::Instance().CurrentLanguage() : 0;
    PrintErrorLine(FormatText(texts.TextIn(language, "log_folder_setting_unusable"), setting, folder));
}

}  // namespace

std::string LogSettingsKey(LogTexts& texts) {
    return FormatText("Software\\%s\\%s\\Settings", texts.TextIn(0, "company_ntv"),
                      texts.TextIn(0, "knr_shredding_ntv"));
}

std::string TemplateFolder(LogTexts& texts, std::string_view productName) {
    // A setting that is present but empty counts as absent and yields the default folder.
    const TextRead setting = SettingsStore::ReadText(LogSettingsKey(texts), "TemplatePath", true);
    std::string folder = setting.found && !setting.text.empty()
                             ? setting.text
                             : WithTrailingSlash(ApplicationFolder(productName)) + "template";
    return CollapseBackslashes(WithTrailingSlash(folder));
}

std::string TemplateFileName(LogTexts& texts) {
    const TextRead setting = SettingsStore::ReadText(LogSettingsKey(texts), "TemplateFileName", true);
    return setting.found && !setting.text.empty() ? setting.text : std::string("logfile.html");
}

std::string LogFolder(LogTexts& texts) {
    const TextRead setting = SettingsStore::ReadText(LogSettingsKey(texts), "LogPath", true);
    std::string folder;
    // Only an absolute path is a folder here: a relative one or a drive path ("C:\Logs")
    // would create folders wherever the program happens to be started.
    const bool usable = setting.found && !setting.text.empty() && setting.text.front() == '/';
    if (usable) {
        folder = setting.text;
    } else {
        folder = WithTrailingSlash(SpecialFolder(kFolderLocalAppData)) + texts.TextIn(0, "company_ntv") + "/" +
                 texts.TextIn(0, "knr_shredding_ntv") + "/Logs";
    }
    folder = CollapseBackslashes(WithTrailingSlash(folder));
    // Complains only about a non-empty setting that was rejected. A missing setting falls back to
    // the default silently, and the message names the folder actually used.
    if (setting.found && !setting.text.empty() && !usable) TellUnusableLogPath(texts, setting.text, folder);
    std::error_code ignored;
    // Runs on every call. Failure is ignored, and the folder is returned even when it could not be
    // created.
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::string LogFolder() { return LogFolder(ServiceTexts()); }

std::string FileExtension(std::string_view fileName) {
    const size_t slash = fileName.rfind('/');
    const size_t dot = fileName.rfind('.');
    // A dot before the last slash belongs to a folder. "a.b/c" has no extension, while "x/.bashrc"
    // yields ".bashrc".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return std::string(fileName.substr(dot));
}

std::string LogFileName(std::string_view folder, int64_t startTime, std::string_view dateFormat,
                        std::string_view extension) {
    const std::string base =
        std::string(folder) + FormatLocalTime(startTime, dateFormat) + FormatLocalTime(startTime, "-%H%M");
    std::string name = base + std::string(extension);
    // Numbers from 1 upwards until no entry of that name exists. For example, "<base>(2).html" is
    // chosen when "<base>.html" and "<base>(1).html" are taken.
    for (int n = 1; EntryExists(name); ++n) name = FormatText("%s(%d)%s", base, n, extension);
    return name;
}

std::string FormatLocalTime(int64_t time, std::string_view format) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    // Returns empty text when the time cannot be converted to local time.
    if (!localtime_r(&t, &local)) return {};
    return FormatTime(local, format);
}

std::string FormatDuration(int64_t seconds) {
    // Negative durations become 0. gmtime_r turns the seconds into a clock time, so the hours wrap
    // at 24.
    const std::time_t t = static_cast<std::time_t>(seconds < 0 ? 0 : seconds);
    std::tm utc{};
    if (!gmtime_r(&t, &utc)) return "00:00:00";
    return FormatTime(utc, "%H:%M:%S");
}

}  // namespace knr
