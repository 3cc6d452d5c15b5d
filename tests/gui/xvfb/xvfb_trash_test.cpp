// The trash dialog of the built program under a real X server, on a sandboxed trash (its own
// data folder and a fixture drive table): Escape in "/rk" shreds nothing and ends with 100;
// in "/r" Return shreds every item, Return closes the summary, and the trash is empty, each
// item and record shredded by the engine as the log (which verifies) tells.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/xvfb/virtual_display.h"
#include "integration/cli/cli_sandbox.h"

namespace knr {
namespace {

namespace fs = std::filesystem;
using knr::testing::HaveProgram;

class XvfbTrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveProgram("Xvfb") || !HaveProgram("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        sandbox_.UseEngine(test::Engine::Real, sandbox_.Logs());
        Write("mounts", "fixture-c " + sandbox_.Root() + " ext4 rw 0 0\n");
        // The previous-versions step stays out of the way.
        Write("user.reg",
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Tolvane\\"
              "Kelnor Shredder\\Shredding]\n\"LeavePV\"=dword:00000001\n");
        Trashed("report.txt", "/home/user/report.txt");
        Trashed("photos/one.jpg", "");
        Trashed("photos/two.jpg", "");
        Write("data/Trash/info/photos.trashinfo", "[Trash Info]\nPath=/home/user/photos\n");
    }

    std::string Trash() const { return sandbox_.Root() + "/data/Trash"; }
    void Write(const std::string& relative, const std::string& content) const {
        const std::string path = sandbox_.Root() + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    // files/NAME holding its own name, and a record when formerPath is given.
    void Trashed(const std::string& name, const std::string& formerPath) const {
        Write("data/Trash/files/" + name, "trashed " + name);
        if (!formerPath.empty()) {
            Write("data/Trash/info/" + name + ".trashinfo",
                  "[Trash Info]\nPath=" + formerPath + "\nDeletionDate=2024-05-06T07:08:09\n");
        }
    }
    std::vector<std::string> Names(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    pid_t Start(const std::string& word) const {
        return sandbox_.Start({word}, sandbox_.Root() + "/out.txt",
                              {"DISPLAY=" + display_.Name(), "KNR_MOUNT_TABLE=" + sandbox_.Root() + "/mounts"});
    }

    test::CliSandbox sandbox_;
    test::VirtualDisplay display_;
};

TEST_F(XvfbTrashTest, EscapeShredsNothingAndReturnShredsEverything) {
    ASSERT_TRUE(display_.Ready());
    const std::string dialog = "^Kelnor Shredder$";
    pid_t pid = Start("/rk");
    EXPECT_TRUE(display_.Type(dialog, {{"key", "Escape"}}));
    EXPECT_EQ(test::CliSandbox::Wait(pid), 100);
    EXPECT_EQ(Names(Trash() + "/files"), (std::vector<std::string>{"photos", "report.txt"}));
    EXPECT_TRUE(sandbox_.LogFiles().empty());

    pid = Start("/r");
    EXPECT_TRUE(display_.Type(dialog, {{"key", "Return"}}));
    EXPECT_TRUE(display_.Type("^Summary$", {{"key", "Return"}}));
    EXPECT_EQ(test::CliSandbox::Wait(pid), 255);
    EXPECT_TRUE(Names(Trash() + "/files").empty());
    EXPECT_TRUE(Names(Trash() + "/info").empty());
    const std::vector<std::string> logs = sandbox_.LogFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(sandbox_.LogVerifies(logs[0]));
    std::vector<std::string> shredded;
    for (const test::LogRow& row : test::ReadLogRows(logs[0])) {
        EXPECT_TRUE(row.success) << row.text;
        shredded.push_back(fs::path(row.path).filename());
    }
    std::sort(shredded.begin(), shredded.end());
    EXPECT_EQ(shredded, (std::vector<std::string>{"one.jpg", "photos.trashinfo", "report.txt", "report.txt.trashinfo",
                                                  "two.jpg"}));
}

}  // namespace
}  // namespace knr
