// Where the report template and the log files live and how log files are named, and the
// time texts of the report. The folders come from the machine-wide settings "TemplatePath",
// "TemplateFileName" and "LogPath" under "Software\<company>\<product>\Settings", with
// defaults beside the program and in the user's data folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace knr {

class LogTexts;

// "Software\<company>\<product>\Settings", the names from the language-neutral texts.
std::string LogSettingsKey(LogTexts& texts);

// The template folder, ending in "/", doubled "/" collapsed except a leading pair. Default:
// the application folder of the product + "template/".
std::string TemplateFolder(LogTexts& texts, std::string_view productName);
// The template file name; default "logfile.html".
std::string TemplateFileName(LogTexts& texts);
// The log folder, ending in "/"; every level of it is created (failures ignored) each time.
// Default: the user's data folder + "<company>/<product>/Logs/"; also when the setting is not
// an absolute path, which is said once on standard error.
std::string LogFolder(LogTexts& texts);
// The log folder with the process-wide texts, as the "/l" command opens it.
std::string LogFolder();

// The extension of a file name: from the last "." of its last component, dot included;
// empty when there is none.
std::string FileExtension(std::string_view fileName);

// folder + startTime as dateFormat + "-%H%M" + extension, or with "(1)", "(2)", ... before
// the extension when the name is taken (any directory entry counts, dangling links too).
std::string LogFileName(std::string_view folder, int64_t startTime, std::string_view dateFormat,
                        std::string_view extension);

// Local time formatted with strftime conversions.
std::string FormatLocalTime(int64_t time, std::string_view format);
// "%H:%M:%S" of a duration in seconds; whole days are dropped, a negative duration is 0.
std::string FormatDuration(int64_t seconds);

}  // namespace knr
