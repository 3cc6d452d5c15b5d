// The previous-versions step: the drive list's order and limit, when "LeavePV" counts as set,
// and the call of the module with a fake whose answer the test forces (1 notes the log, -2
// writes the per-user value, a missing module or export only prints its line).
#include <gtest/gtest.h>

#include <string>

#include "foundation/settings_store.h"
#include "recycle/previous_versions.h"
#include "shred/callback_dialog.h"
#include "unit/log/log_fixture.h"
#include "unit/platform/temp_folder.h"

namespace knr {
namespace {

TEST(PreviousVersionsList, KeepsEachLetterOnceInOrderOfFirstUseUpTo25) {
    struct Case {
        std::string added;
        std::string expected;
    };
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Letters are taken in either case and kept upper-case, so "cDdC" gives "CD"; the full
    // alphabet loses Z at the limit of 25, later letters are ignored, and NUL, '/' and '1' are
    // skipped.
    for (const Case& c : {Case{"CDC", "CD"}, Case{"cDdC", "CD"}, Case{alphabet, alphabet.substr(0, 25)},
                          Case{alphabet.substr(0, 25) + "ZA", alphabet.substr(0, 25)},
                          Case{std::string("E\0/1E", 5), "E"}, Case{"", ""}}) {
        CKNRTKelnorCallBackDialog parent(false, 0);
        PreviousVersionsList list(parent);
        for (char letter : c.added) list.AddDrive(letter);
        EXPECT_EQ(list.Letters(), c.expected) << c.added;
        // DriveLetters answers a fixed block of KNR_PVG_DRIVE_SLOTS bytes: the letters, then NUL
        // up to the end.
        std::string slots(list.DriveLetters(), KNR_PVG_DRIVE_SLOTS);
        EXPECT_EQ(slots, c.expected + std::string(KNR_PVG_DRIVE_SLOTS - c.expected.size(), '\0')) << c.added;
    }
}

// A log sandbox whose machine hive also names the language modules and the module folder.
class PreviousVersionsTest : public test::LogSandbox {
protected:
    void SetUp() override {
        LogSandbox::SetUp();
        // The log shows these texts for snapshot rows with results 1 and 3.
        texts_.texts["previousversions_row1"] = "Snapshot removed";
        texts_.texts["previousversions_row3"] = "Snapshot not removed";
        UseModuleFolder(KNR_FAKE_PVG_DIR);
        // The fake module writes the drive slots it got to this file.
        env_.Set("KNR_FAKE_PVG_RECORD", (root_ / "letters").string());
    }
    // The machine hive names the language module beside the program and the given folder for
    // KNRPVG.dll; leavePV is appended text, such as a Shredding key with its value.
    void UseModuleFolder(const std::string& folder, const std::string& leavePV = "") {
        SetSettings(TemplateFolder(), LogFolder(),
                    "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n\"KNRLanguage.dll\"=\"" KNR_BIN_DIR
                    "\"\n\"KNRPVG.dll\"=\"" +
                        folder + "\"\n" + leavePV);
    }
    // The section header of the Shredding key, in the machine hive when machineWide and in the
    // user hive otherwise.
    static std::string ShreddingKey(bool machineWide) {
        return std::string(machineWide ? "[HKEY_LOCAL_MACHINE" : "[HKEY_CURRENT_USER") +
               "\\Software\\Tolvane\\Kelnor Shredder\\Shredding]\n";
    }
    // Runs OfferRemoval for drives C, D, C with the forced answer; answers its stdout.
    std::string Offer(const char* answer, OperationLog* log, int32_t* result) {
        // The fake module reads this variable at the call, so each Offer can force a different
        // answer.
        env_.Set("KNR_FAKE_PVG_ANSWER", std::string(answer));
        CKNRTKelnorCallBackDialog parent(false, 0);
        PreviousVersionsList list(parent);
        // C, D, C makes the list "CD", which the fake records.
        for (char letter : {'C', 'D', 'C'}) list.AddDrive(letter);
        testing::internal::CaptureStdout();
        *result = OfferRemoval(list, 3, log);
        return testing::internal::GetCapturedStdout();
    }

    test::ScopedEnv env_;
};

TEST_F(PreviousVersionsTest, LeavePVMachineWideOrElsePerUser) {
    struct Case {
        const char* machine;  // null: no value
        const char* user;
        bool expected;
    };
    // Across these cases the answer is true exactly when either hive holds 1: machine 0 with user
    // 1 gives true, and machine 1 with user 0 also gives true.
    for (const Case& c :
         {Case{nullptr, nullptr, false}, Case{nullptr, "1", true}, Case{"1", nullptr, true}, Case{"0", nullptr, false},
          Case{"0", "1", true}, Case{"1", "0", true}, Case{nullptr, "0", false}}) {
        // The dword is written as seven zeros and one digit, eight hex digits in all.
        UseModuleFolder(KNR_FAKE_PVG_DIR,
                        c.machine ? ShreddingKey(true) + "\"LeavePV\"=dword:0000000" + c.machine + "\n" : "");
        // The user hive is written anew for each case, with only its header when there is no
        // value.
        test::WriteFile(
            root_ / "user.reg",
            "Windows Registry Editor Version 5.00\n\n" +
                (c.user ? ShreddingKey(false) + "\"LeavePV\"=dword:0000000" + c.user + "\n" : std::string()));
        EXPECT_EQ(ReadLeavePV(), c.expected) << (c.machine ? c.machine : "-") << " " << (c.user ? c.user : "-");
    }
}

TEST_F(PreviousVersionsTest, AnswerOneNotesTheLogWithTheModulesRows) {
    // The fake reports one row with result 1, shown as "Snapshot removed".
    env_.Set("KNR_FAKE_PVG_ROW", std::string("1"));
    auto log = MakeLog(LogKind::ShredFiles);
    // One file row is in the log before the offer, so the total shows whether the snapshot row was
    // counted.
    log->AddEntry(-100, "/f", "", 0, nullptr, 0);
    int32_t answer = 0;
    // Answer 1 prints nothing to stdout.
    EXPECT_EQ(Offer("1", log.get(), &answer), "");
    EXPECT_EQ(answer, 1);
    // "CD" then 23 NUL bytes fill the 25 slots.
    EXPECT_EQ(test::ReadFile(root_ / "letters"), std::string("CD") + std::string(23, '\0'));
    EXPECT_EQ(log->Counts().Total(), 1) << "a snapshot row is not a file";
    log->Finish();
    const std::string html = test::ReadFile(std::filesystem::path(log->LogPath()));
    // Only answer 1 notes the log with the previous-versions line.
    EXPECT_NE(html.find("Previous: Previous versions Yes"), std::string::npos);
    EXPECT_NE(html.find("<td>/snap/one</td><td></td><td>Snapshot removed</td>"), std::string::npos) << html;
    // Answer 1 does not write LeavePV.
    EXPECT_FALSE(ReadLeavePV());
}

TEST_F(PreviousVersionsTest, OtherAnswersAndFailedRowsLeaveTheLogUnnoted) {
    // Answers other than 1 and -2 come back unchanged and note nothing; row result 3 counts as a
    // failure in the log.
    for (const char* answer : {"0", "7", "-1"}) {
        env_.Set("KNR_FAKE_PVG_ROW", std::string("3"));
        auto log = MakeLog(LogKind::RecycleBin);
        // Starts at 1 so an answer of 0 must really come from the call.
        int32_t result = 1;
        Offer(answer, log.get(), &result);
        EXPECT_EQ(result, std::atoi(answer));
        EXPECT_TRUE(log->AnyFailure());
        log->Finish();
        const std::string html = test::ReadFile(std::filesystem::path(log->LogPath()));
        EXPECT_EQ(html.find("Previous versions Yes"), std::string::npos) << answer;
        EXPECT_NE(html.find("Snapshot not removed"), std::string::npos) << answer;
        EXPECT_FALSE(ReadLeavePV());
    }
}

TEST_F(PreviousVersionsTest, DoNotAskAgainWritesThePerUserValue) {
    int32_t answer = 0;
    // A null log is allowed for this answer.
    Offer("-2", nullptr, &answer);
    EXPECT_EQ(answer, -2);
    // Answer -2 writes 1 to the per-user value only; the machine hive stays without it.
    const NumberRead user = SettingsStore::ReadNumber(false, SettingsStore::ProductKey("\\Shredding"), "LeavePV");
    EXPECT_TRUE(user.found);
    EXPECT_EQ(user.value, 1);
    EXPECT_FALSE(SettingsStore::ReadNumber(true, SettingsStore::ProductKey("\\Shredding"), "LeavePV").found);
    EXPECT_TRUE(ReadLeavePV());
}

TEST_F(PreviousVersionsTest, MissingModuleOrExportPrintsItsLineAndAnswersZero) {
    struct Case {
        std::string folder;
        std::string line;
    };
    // A folder without the module and a module without the export print the same line, the second
    // with the export's name added.
    for (const Case& c : {Case{(root_ / "nowhere").string(), "Message: Could not locate necessary dll 'KNRPVG.dll'\n"},
                          Case{KNR_FAKE_PVG_NO_EXPORT_DIR,
                               "Message: Could not locate necessary dll 'KNRPVG.dll' (ShowRemovePVGUI)\n"}}) {
        UseModuleFolder(c.folder);
        auto log = MakeLog(LogKind::ShredFiles);
        // The answer starts at 5 and the fake would force -2, so 0 shows the module never ran, and
        // LeavePV stays unset.
        int32_t answer = 5;
        EXPECT_EQ(Offer("-2", log.get(), &answer), c.line);
        EXPECT_EQ(answer, 0);
        EXPECT_FALSE(ReadLeavePV());
        log->Finish();
        EXPECT_EQ(test::ReadFile(std::filesystem::path(log->LogPath())).find("Previous versions Yes"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace knr
