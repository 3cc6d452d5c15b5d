// A sandbox for the trash and temporary-files tests: a folder (outside the shared temporary
// folder, so its path holds neither "temp" nor "tmp") with two fixture drives C and D named by a
// fixture mount table, a home with its data and cache folders on drive C, a temporary folder,
// and hives that find the engine and language modules beside the program. Nothing outside
// the sandbox is ever listed or shredded. Also a recorder of the engine's reports.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/drive_table.h"
#include "shred/shred_callback_target.h"
#include "unit/platform/temp_folder.h"

namespace knr::test {

class RecycleSandbox : public ::testing::Test {
protected:
    RecycleSandbox() {
        std::string pattern = std::filesystem::path(KNR_BIN_DIR).parent_path().string() + "/recycle-sandbox-XXXXXX";
        root_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        for (const char* folder : {"c/home/user/.local/share", "c/home/user/.cache", "scratch-tmp", "d"}) {
            std::filesystem::create_directories(root_ + "/" + folder);
        }
        Write("mounts", "fixture-c " + Drive('C') + " ext4 rw 0 0\nfixture-d " + Drive('D') + " ext4 rw 0 0\n");
        Write("machine.reg",
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
              "\"KNRShredding.dll\"=\"" KNR_BIN_DIR "\"\n\"KNRLanguage.dll\"=\"" KNR_BIN_DIR "\"\n");
        Write("user.reg", "Windows Registry Editor Version 5.00\n\n");
        env_.Set("HOME", Home());
        env_.Set("XDG_DATA_HOME", Home() + "/.local/share");
        env_.Set("XDG_CACHE_HOME", Home() + "/.cache");
        env_.Set("TMPDIR", root_ + "/scratch-tmp");
        env_.Set("KNR_MOUNT_TABLE", root_ + "/mounts");
        env_.Set("KNR_MACHINE_HIVE", root_ + "/machine.reg");
        env_.Set("KNR_USER_HIVE", root_ + "/user.reg");
        env_.Set("LC_ALL", std::nullopt);
        env_.Set("LC_MESSAGES", std::nullopt);
        env_.Set("LANG", "en_US.UTF-8");
    }
    ~RecycleSandbox() override {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::string Home() const { return Drive('C') + "/home/user"; }
    std::string HomeTrash() const { return Home() + "/.local/share/Trash"; }
    std::string TempDir() const { return root_ + "/scratch-tmp"; }
    std::string Drive(char letter) const { return root_ + "/" + std::string(1, char(letter - 'A' + 'a')); }
    platform::DriveTable Drives() const { return platform::DriveTable::Load(); }
    static std::string Uid() { return std::to_string(::geteuid()); }

    // Writes content to a path under the sandbox root (folders created); answers the path.
    std::string Write(const std::string& relative, const std::string& content) const {
        return WriteAt(root_ + "/" + relative, content);
    }
    static std::string WriteAt(const std::string& path, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    // Puts an item into a trash folder: files/NAME and, with a record text, info/NAME.trashinfo.
    static void Trash(const std::string& trash, const std::string& name, const std::string& content,
                      const std::string& record) {
        WriteAt(trash + "/files/" + name, content);
        std::filesystem::create_directories(trash + "/info");
        if (!record.empty()) WriteAt(trash + "/info/" + name + ".trashinfo", record);
    }
    static std::string Record(const std::string& path) {
        return "[Trash Info]\nPath=" + path + "\nDeletionDate=2024-05-06T07:08:09\n";
    }
    static bool Exists(const std::string& path) {
        struct stat st;
        return ::lstat(path.c_str(), &st) == 0;
    }
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root_;
    ScopedEnv env_;
};

// Keeps what the shredding engine reports through its callbacks.
class ReportRecorder : public ShredCallbackTarget {
public:
    struct Row {
        std::string path;
        int32_t result;
    };
    std::vector<Row> rows;

    void SetCurrentPercent(int32_t) override {}
    void AttachPauseEvent(platform::Event**) override {}
    void RecordStats(uint64_t, int32_t, int32_t, int32_t) override {}
    int32_t StepTotal() override { return -1; }
    void AddLogEntry(std::string_view path, int32_t result, uint32_t) override {
        rows.push_back({std::string(path), result});
    }
    bool HasLog() const override { return true; }
    int32_t LogFileCount() const override { return -1; }
    void SetLogFileCount(int32_t) override {}
    void AddLogRow(int32_t result, std::string_view source, std::string_view, uint32_t) override {
        rows.push_back({std::string(source), result});
    }
    int32_t Shredded() const {
        int32_t n = 0;
        for (const Row& row : rows) n += row.result == -100 ? 1 : 0;
        return n;
    }
};

}  // namespace knr::test
