// The disk wipe dialog without a display: the drive rows (CD-ROMs left out, network drives
// only when a hive says so, sizes in GB), the method list and its machine-wide setting, the
// coupled file-name table box, the question before a wipe (what each drive really is,
// refusal of a letter with nothing mounted), message 25000, and a worker that keeps asking
// for the progress window until it exists.
#include "disk/disk_wipe_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "disk/disk_shred_thread.h"
#include "knr/abi/disk_engine.h"
#include "foundation/text_service.h"
#include "platform/message_sink.h"
#include "unit/platform/temp_folder.h"

namespace knr::disk {
namespace {

using View = DiskWipeDialogView;

// Records what the dialog would show instead of drawing it: control texts, visibility, enabled and
// ticked states by control id, the method list with its selection, and every question and refusal.
// Confirm answers with answer, which starts as No, so a test must set it before a wipe can be
// accepted.
class FakeDialogView : public DiskWipeDialogView {
public:
    std::map<int32_t, std::string> texts;
    std::map<int32_t, bool> shown;
    std::map<int32_t, bool> enabled;
    std::map<int32_t, bool> checked;
    std::vector<std::string> methods;
    // Stays -1 until the dialog calls SetMethods.
    int32_t selectedMethod = -1;
    bool answer = false;
    std::vector<std::string> questions;
    std::vector<std::string> refusals;

    void SetTitle(const std::string&) override {}
    void SetControlText(int32_t id, const std::string& text) override { texts[id] = text; }
    void SetColumnTitles(const std::string&, const std::string&, const std::string&) override {}
    void SetLanguagePicture(int32_t, std::string_view) override {}
    void SetResourcePicture(int32_t, std::string_view) override {}
    void ShowControl(int32_t id, bool on) override { shown[id] = on; }
    void EnableControl(int32_t id, bool on) override { enabled[id] = on; }
    void SetChecked(int32_t id, bool on) override { checked[id] = on; }
    void SetMethods(const std::vector<std::string>& names, int32_t selected) override {
        methods = names;
        selectedMethod = selected;
    }
    void DrivesFilled() override {}
    bool Confirm(const std::string&, const std::string& question) override {
        questions.push_back(question);
        return answer;
    }
    void Tell(const std::string&, const std::string& text) override { refusals.push_back(text); }
    void HideDialog() override {}
    void EndDialog(bool) override {}
};

// ListDrives gives letters in table order, so the root, the CD-ROM, the NFS share and the btrfs
// pool become C, D, E and F, which the letter and question checks below rely on.
constexpr const char* kMounts =
    "/dev/sda1 / ext4 rw 0 0\n"
    "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
    "server:/share /mnt/net nfs rw 0 0\n"
    "/dev/sdb1 /srv/pool btrfs rw 0 0\n";

// Gives every drive the same space: 500107862016 bytes divided by 1024^3 is 465.76, and 1.5 times
// 1024^3 free shows as 1.50 GB.
std::optional<platform::DriveSpace> FixedSpace(const platform::Drive&) {
    platform::DriveSpace space;
    space.totalBytes = 500107862016ull;
    space.freeBytes = 1073741824ull * 3 / 2;
    space.blockSize = 4096;
    return space;
}

// The built English texts; the hives of each test name the module folder and the settings.
class DiskDialogTest : public ::testing::Test {
protected:
    // Each test starts from hives with no settings and an English locale; LC_ALL and LC_MESSAGES
    // are removed because either would override LANG, and the text service is created only after
    // the locale is set.
    void SetUp() override {
        Hives("", "");
        ::setenv("LANG", "en_US.UTF-8", 1);
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        TextService::Instance();
    }
    // The text service outlives single tests, so it is destroyed once, after the whole suite.
    static void TearDownTestSuite() { TextService::Destroy(); }

    // Rewrites both hive files and points the environment at them. The machine hive always names
    // the built language module's folder and an engine module path inside the hive folder that is
    // never created, then appends the test's own machine settings.
    void Hives(const std::string& machineSettings, const std::string& userSettings) {
        const std::string head = "Windows Registry Editor Version 5.00\n\n";
        hives_.Write("machine.reg", head +
                                        "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
                                        "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR
                                        "\"\n"
                                        "\"KNRDiskShred.dll\"=\"" +
                                        hives_.Path() + "/none\"\n\n" + machineSettings);
        hives_.Write("user.reg", head + userSettings);
        ::setenv("KNR_MACHINE_HIVE", (hives_ / "machine.reg").c_str(), 1);
        ::setenv("KNR_USER_HIVE", (hives_ / "user.reg").c_str(), 1);
    }

    // The dialog over the fixture's mount table and the letters of the machine hive.
    std::unique_ptr<CKNRDiskShred> Open() {
        ::setenv("KNR_MOUNT_TABLE", hives_.Write("mounts", kMounts).c_str(), 1);
        // The job callback only records the choice, so tests read jobs_ to see what Shred would
        // start; the drive list is built in OnInitDialog, which is why the mount table variable is
        // removed right after it.
        auto dialog = std::make_unique<CKNRDiskShred>(
            view_, 0, [this](CKNRDiskShred&, const DiskJobChoice& c) { jobs_.push_back(c); });
        dialog->OnInitDialog();
        ::unsetenv("KNR_MOUNT_TABLE");
        return dialog;
    }

    test::TempFolder hives_;
    FakeDialogView view_;
    std::vector<DiskJobChoice> jobs_;
};

TEST_F(DiskDialogTest, TheListLeavesOutCdRomsAndShowsNetworkDrivesOnlyWhenAHiveSaysSo) {
    const platform::DriveTable table = platform::DriveTable::Build(kMounts, {});
    // Joins the letters of the rows ListDrives keeps, with network drives left out or let in.
    auto letters = [&table](bool network) {
        std::string shown;
        for (const DriveRow& row : ListDrives(table, network, FixedSpace)) shown += row.drive.letter;
        return shown;
    };
    EXPECT_EQ(letters(false), "CF");  // D is the CD-ROM, E the network share
    EXPECT_EQ(letters(true), "CEF");
    const std::vector<DriveRow> rows = ListDrives(table, false, FixedSpace);
    // The first kept row is drive C, which still starts unticked.
    EXPECT_EQ(rows[0].total, "465.76 GB");
    EXPECT_EQ(rows[0].free, "1.50 GB");
    EXPECT_FALSE(rows[0].checked);
    // A drive whose space cannot be read still gets a row, with its total shown as 0 GB.
    EXPECT_EQ(ListDrives(table, false, [](const platform::Drive&) { return std::nullopt; })[0].total, "0 GB");

    const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Settings]\n";
    const std::string userKey = "[HKEY_CURRENT_USER\\Software\\Tolvane\\Kelnor Shredder\\Settings]\n";
    struct Case {
        std::string machine, user;
        bool shown;
    };
    // Either hive can turn network drives on, and only the value 1 does; a value of 2 counts as
    // off.
    const Case cases[] = {
        {"", "", false},
        {key + "\"ShowNetworkDrives\"=dword:00000001\n", "", true},
        {"", userKey + "\"ShowNetworkDrives\"=dword:00000001\n", true},
        {key + "\"ShowNetworkDrives\"=dword:00000002\n", "", false},
    };
    for (const Case& c : cases) {
        Hives(c.machine, c.user);
        EXPECT_EQ(ShowNetworkDrives(), c.shown) << c.machine << c.user;
    }
}

TEST_F(DiskDialogTest, AMachineWideMethodIsShownAndCannotBeChanged) {
    auto dialog = Open();
    // With no machine setting there are thirteen methods and the list can be changed.
    EXPECT_EQ(view_.methods.size(), 13u);
    EXPECT_TRUE(dialog->MethodListEnabled());
    // A machine-wide ShredAlgo of 8 preselects method 8 and disables the list in the dialog opened
    // next.
    Hives("[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Shredding]\n\"ShredAlgo\"=dword:00000008\n", "");
    dialog = Open();
    EXPECT_EQ(view_.selectedMethod, 8);
    EXPECT_FALSE(view_.enabled.at(View::kMethodList));
    EXPECT_EQ(view_.texts[View::kMethodDescription], TextService::Instance().Text("shred_algo_description_8"));
    // The description still follows a method change sent to the dialog, even with the list
    // disabled.
    dialog->OnMethodChanged(3);
    EXPECT_EQ(view_.texts[View::kMethodDescription], TextService::Instance().Text("shred_algo_description_3"));
}

TEST_F(DiskDialogTest, TheFileNameTableBoxStaysHiddenAndFollowsTheFreeSpaceBox) {
    auto dialog = Open();
    // The file-name table box starts hidden, while free space and slack start ticked.
    EXPECT_FALSE(view_.shown.at(View::kFileTableBox));
    EXPECT_TRUE(view_.checked.at(View::kFreeSpaceBox));
    EXPECT_TRUE(view_.checked.at(View::kSlackBox));
    dialog->OnFreeSpaceClicked(false);
    EXPECT_FALSE(view_.enabled.at(View::kFileTableBox));
    dialog->OnFreeSpaceClicked(true);
    // Ticking free space again does not tick the table box, since nothing has ticked it yet.
    EXPECT_FALSE(dialog->FileTableTicked());
    EXPECT_FALSE(view_.checked.at(View::kFileTableBox));
    dialog->OnFileTableClicked(true);  // the box's state travels while free space is cleared
    dialog->OnFreeSpaceClicked(false);
    // While free space is cleared the table reads as not ticked, and the tick given earlier
    // returns with free space.
    EXPECT_FALSE(dialog->FileTableTicked());
    dialog->OnFreeSpaceClicked(true);
    EXPECT_TRUE(dialog->FileTableTicked());
}

TEST_F(DiskDialogTest, ShredAsksWithWhatEachDriveIsBeforeAnythingIsTouched) {
    // The machine hive maps letter Q to a folder that is not a mount point, so Shred must refuse Q
    // by name before it asks anything.
    Hives("[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\Drives]\n\"Q\"=\"" + (hives_ / "not-a-mount") + "\"\n", "");
    auto dialog = Open();
    dialog->OnOK();  // nothing marked
    EXPECT_TRUE(view_.questions.empty());
    // Finds a row's index by its letter; 99 means the letter has no row.
    const auto row = [&dialog](char letter) {
        for (size_t i = 0; i < dialog->Rows().size(); ++i)
            if (dialog->Rows()[i].drive.letter == letter) return i;
        return size_t{99};
    };
    dialog->SetRowChecked(row('Q'), true);
    dialog->OnOK();
    ASSERT_EQ(view_.refusals.size(), 1u);
    EXPECT_NE(view_.refusals[0].find("not-a-mount"), std::string::npos);
    EXPECT_TRUE(view_.questions.empty());
    // Q is unmarked again so the refusal does not block the wipe questions below.
    dialog->SetRowChecked(row('Q'), false);

    dialog->SetRowChecked(row('C'), true);
    dialog->SetRowChecked(row('F'), true);
    dialog->OnFreeSpaceClicked(false);
    dialog->OnSlackClicked(false);
    dialog->OnOK();  // no operation chosen
    EXPECT_TRUE(view_.questions.empty());
    dialog->OnFreeSpaceClicked(true);
    dialog->OnOK();  // answered No
    ASSERT_EQ(view_.questions.size(), 1u);
    EXPECT_TRUE(jobs_.empty());
    const std::string& question = view_.questions[0];
    // The question names each marked drive's file system and mount point, and F adds the
    // error_shredfree4 text on an indented line of its own.
    EXPECT_NE(question.find("Drive C: ext4 file system mounted at /"), std::string::npos) << question;
    EXPECT_NE(question.find("Drive F: btrfs file system mounted at /srv/pool\n    " +
                            TextService::Instance().Text("error_shredfree4")),
              std::string::npos)
        << question;

    // Answering Yes hands exactly one job to the callback, with the marked letters in row order
    // and the operations as they were ticked.
    view_.answer = true;
    dialog->OnOK();
    ASSERT_EQ(jobs_.size(), 1u);
    EXPECT_EQ(std::string(jobs_[0].letters.begin(), jobs_[0].letters.end()), "CF");
    EXPECT_TRUE(jobs_[0].freeSpace);
    EXPECT_FALSE(jobs_[0].slack);
}

TEST_F(DiskDialogTest, AWorkerAsksForTheProgressWindowUntilItExistsThenReportsEachResult) {
    auto dialog = Open();
    EXPECT_EQ(dialog->GetProgressWindow(), -1);  // before "Shred"
    std::vector<std::pair<uint32_t, intptr_t>> reports;
    // Records each message the progress window receives together with its l value.
    platform::MessageSink window([&reports](uint32_t message, uintptr_t, intptr_t l) -> intptr_t {
        reports.emplace_back(message, l);
        return 0;
    });
    int asked = 0;
    // Answers the worker's progress-window request with -1 twice and with window's handle on the
    // third request, so the worker has to keep asking.
    platform::MessageSink owner([&](uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        if (message != KNR_MSG_GET_PROGRESS_WINDOW) return 0;
        ++asked;
        return asked < 3 ? -1 : reinterpret_cast<intptr_t>(window.Handle());
    });
    DiskShredThreadData data;
    data.freeSpace = data.slack = true;
    data.owner = owner.Handle();
    // The drive letters are passed as text, here the single drive C with both operations.
    std::vector<std::thread> workers = StartDiskWorkers(" C:", data);
    const auto start = std::chrono::steady_clock::now();
    // Pumps both sinks on this thread until two results have arrived, so owner's answers and
    // window's records run here.
    while (reports.size() < 2) {
        owner.Pump(std::chrono::milliseconds(10));
        window.Pump(std::chrono::milliseconds(10));
    }
    workers[0].join();
    EXPECT_EQ(asked, 3);
    // Three requests must take at least 300 ms, so the worker has to wait between attempts instead
    // of asking in a tight loop.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    // The engine module cannot be found: result 0 for each operation, with the letter.
    ASSERT_EQ(reports.size(), 2u);
    // The letter is in the bits from 16 up and the result, 0 here, in the low bits.
    EXPECT_EQ(reports[0], std::make_pair(uint32_t{KNR_MSG_FREE_SPACE_DONE}, intptr_t{'C' << 16}));
    EXPECT_EQ(reports[1], std::make_pair(uint32_t{KNR_MSG_SLACK_DONE}, intptr_t{'C' << 16}));
}

}  // namespace
}  // namespace knr::disk
