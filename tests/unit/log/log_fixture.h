// Shared by the log tests: texts from a table, a sandbox with its own hives, template and
// log folders, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

#include "log/log_services.h"
#include "log/operation_log.h"
#include "log/report_component.h"

namespace knr::test {

// Texts answered from a map: the id is ignored, so every language gets the same text, and an
// unknown key gives an empty string.
class MapTexts final : public LogTexts {
public:
    // std::less<> makes the map's lookup transparent, so find accepts the string_view key without
    // building a std::string.
    std::map<std::string, std::string, std::less<>> texts;
    std::string TextIn(int32_t, std::string_view key) override {
        const auto it = texts.find(key);
        return it == texts.end() ? std::string() : it->second;
    }
};

// Texts the log tests look up; the two "_ntv" entries also name the settings key in SetSettings,
// and entries holding %d or %s are printf-style patterns.
inline std::map<std::string, std::string, std::less<>> FixtureTexts() {
    return {
        {"knr_shredding_ntv", "Shredder"},
        {"company_ntv", "TestCo"},
        {"knr_shredding", "Shredder"},
        {"dateformat", "%Y-%m-%d"},
        {"Language_codes", "ENU"},
        {"error_shred1", "Shredded"},
        {"error_shred0", "Engine missing"},
        {"error_shred5", "Locked"},
        {"error_shredfree1", "Free space wiped"},
        {"error_shredfree3", "Free space failed"},
        {"error_shredfreeslack1", "Slack wiped"},
        {"error_shredfreeslack2", "Slack failed"},
        {"error_shredfreenames1", "Names wiped"},
        {"error_shredfreenames5", "Names busy"},
        {"error_shredfreenames-1", "Names failed"},
        {"stream_shred_d_files", "%d files shredded"},
        {"stream_d_files", "%d files"},
        {"successful", "All done"},
        {"completed_errors", "Done with errors"},
        {"failed", "Nothing done"},
        {"var_text_hash", "Hash:"},
        {"shred_algo_3", "Three passes"},
        {"previousversions_log", "Previous versions"},
        {"var_text_security_settings_42_yes", "Yes"},
        {"var_text_security_settings_na", "n/a"},
        {"var_text_operation_3", "Shredding"},
        {"var_text_introduction_2", "Files:"},
        {"var_text_title", "Report"},
        {"log_no_logfile", "No template at %s"},
        {"logfile_checksum_correct", "Log unchanged"},
        {"logfile_checksum_incorrect", "Log changed"},
    };
}

// A small template with the placeholders the tests look at, one row between the markers and
// the hash line.
inline constexpr const char* kFixtureTemplate =
    "<html><head><meta charset=\"<!--VAR_META_CHARSET-->\"><title><!--VAR_TEXT_TITLE--></title></head>\n"
    "<body>\n"
    "<p>Operation: <!--VAR_TEXT_OPERATION--></p>\n"
    "<p>Count: <!--VAR_TEXT_INTRODUCTION_2--> <!--VAR_NO_OF_FILES--></p>\n"
    "<p>Summary: <!--VAR_TEXT_SUMMERY_12--></p>\n"
    "<p>Status: <img src=\"<!--DEST_PATH_IMG-->img/<!--IMG_STATUS-->\"> <!--VAR_TEXT_OVERARCHING_STATUS_2--></p>\n"
    "<p>Duration: <!--VAR_TEXT_SUMMERY_52--></p>\n"
    "<p>Previous: <!--VAR_TEXT_SECURITY_SETTINGS_51--> <!--VAR_TEXT_SECURITY_SETTINGS_52--></p>\n"
    "<p>Method: <!--VAR_TEXT_SECURITY_SETTINGS_32--></p>\n"
    "<p>Log: <!--VAR_TEXT_SUMMERY_62--></p>\n"
    "<font face=\"x\">Maker: <!--VAR_TEXT_KELNOR_SECURITY_SOFTWARE--></font>\n"
    "<table>\n"
    "<!--TABLE_ROW_START-->\n"
    "<tr><td><!--IMG_ARROW--><img src=\"<!--DEST_PATH_IMG-->img/<!--IMG_STATUS_SMALL-->\"></td>"
    "<td><!--SRC_FILE_PATH--></td><td><!--DEST_FILE--></td>"
    "<td><!--VAR_TEXT_DETAILED_REPORT_PROCESS_OPERATION_MESSAGE_1--></td></tr>\n"
    "<!--TABLE_ROW_END-->\n"
    "</table>\n"
    "<p class=\"hash\"><!--HASH--><!--VAR_TEXT_HASH--> <!--VAR_HASH--><!--/HASH--></p>\n"
    "</body></html>\n";

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteFile(const std::filesystem::path& path, std::string_view content) {
    // Parent folders are created first so a write into a fresh template or log folder succeeds;
    // the temporary stream is flushed and closed at the end of the statement.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// 2012-06-01 14:05:00 in UTC; the sandbox runs in UTC.
inline constexpr int64_t kStart = 1338559500;

// A temporary folder with the machine and user hives pointing the log at its own template
// and log folders, the clock at kStart, and no report component.
class LogSandbox : public ::testing::Test {
protected:
    void SetUp() override {
        // TZ is set and applied with tzset before any time is formatted, so local time equals UTC.
        setenv("TZ", "UTC", 1);
        tzset();
        // The process id plus this counter gives each sandbox its own folder, within one run and
        // across runs at once.
        static int sandboxes = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("knr-log-" + std::to_string(::getpid()) + "-" + std::to_string(++sandboxes));
        // Clears leftovers from an earlier run that had the same process id and count.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        // Both hive variables point into this sandbox before any settings are written or read.
        setenv("KNR_MACHINE_HIVE", (root_ / "machine.reg").c_str(), 1);
        setenv("KNR_USER_HIVE", (root_ / "user.reg").c_str(), 1);
        // The texts must be set before SetSettings, which takes the company and product names from
        // them to build the key.
        texts_.texts = FixtureTexts();
        SetSettings(TemplateFolder(), LogFolder());
        WriteFile(TemplateFolder() / "logfile.html", kFixtureTemplate);
        services_.texts = &texts_;
        // The factory returns an empty pointer, so logs here have no report component.
        services_.createComponent = [] { return std::unique_ptr<ReportComponent>(); };
        // The clock reads now_ on each call, so a test can move time between calls.
        services_.clock = [this] { return now_; };
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path TemplateFolder() const { return root_ / "template"; }
    std::filesystem::path LogFolder() const { return root_ / "logs"; }

    // Machine settings of the log: template folder, log folder and any further lines.
    void SetSettings(const std::filesystem::path& templates, const std::filesystem::path& logs,
                     const std::string& more = "") {
        // Rewrites the whole machine hive, so lines from an earlier call survive only if passed
        // again in more.
        WriteFile(root_ / "machine.reg",
                  "Windows Registry Editor Version 5.00\n\n"
                  "[HKEY_LOCAL_MACHINE\\Software\\" +
                      texts_.TextIn(0, "company_ntv") + "\\" + texts_.TextIn(0, "knr_shredding_ntv") +
                      "\\Settings]\n"
                      "\"TemplatePath\"=\"" +
                      templates.string() +
                      "\"\n"
                      "\"LogPath\"=\"" +
                      logs.string() + "\"\n" + more);
    }

    std::unique_ptr<OperationLog> MakeLog(LogKind kind, int32_t fileCount = -1, std::string_view path = {}) {
        // Each log gets this sandbox's services, so the texts, empty component and clock above
        // apply; the arguments other than kind, count and path are the same for every test.
        return std::make_unique<OperationLog>(kind, fileCount, 0, 3, false, path, services_);
    }

    std::filesystem::path root_;
    MapTexts texts_;
    LogServices services_;
    // Starts at kStart; tests change it to make time pass.
    int64_t now_ = kStart;
};

}  // namespace knr::test
