// The binding to the shredding engine: callbacks feeding a small fake target, the messages
// and log rows for a missing module or export, the real engine through the wrapper with the
// count of the path walk equal to the engine's total, and the method setting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shred/path_walk.h"
#include "shred/shred_engine_binding.h"
#include "shred/shred_job_scope.h"
#include "shred_test_support.h"
#include "knr/abi/shredding.h"

namespace knr {
namespace {

using shredding::test::Exists;
using shredding::test::ReadFile;
using shredding::test::TempFolder;
using shredding::test::WriteFile;

// This fake records what the binding's callbacks pass in. AddLogEntry honours hasLog, while
// AddLogRow always appends.
class FakeTarget : public ShredCallbackTarget {
public:
    struct Row {
        int32_t result;
        std::string source;
        std::string destination;
        uint32_t error;
    };
    bool hasLog = true;
    int32_t fileCount = 0;
    int32_t percent = -1;
    int32_t steps = 0;
    platform::Event** pause = nullptr;
    uint64_t bytes = 0;
    // These fields hold the last three counts given to RecordStats; the engine test below expects
    // b to be 3 for method 12.
    int32_t a = 0, b = 0, c = 0;
    std::vector<Row> rows;

    void SetCurrentPercent(int32_t p) override { percent = p; }
    void AttachPauseEvent(platform::Event** e) override { pause = e; }
    void RecordStats(uint64_t byteCount, int32_t ca, int32_t cb, int32_t cc) override {
        bytes = byteCount;
        a = ca;
        b = cb;
        c = cc;
    }
    // Each call counts one step, so steps shows how many times the binding asked for the total.
    int32_t StepTotal() override { return ++steps; }
    void AddLogEntry(std::string_view path, int32_t result, uint32_t error) override {
        if (hasLog) rows.push_back({result, std::string(path), "", error});
    }
    bool HasLog() const override { return hasLog; }
    int32_t LogFileCount() const override { return fileCount; }
    void SetLogFileCount(int32_t count) override { fileCount = count; }
    void AddLogRow(int32_t result, std::string_view source, std::string_view destination, uint32_t error) override {
        rows.push_back({result, std::string(source), std::string(destination), error});
    }
};

// Temporary hives; the machine hive names the folder of "KNRShredding.dll".
class ShredBindingTest : public ::testing::Test {
protected:
    // The environment variables point the binding at temporary .reg hives, so each test chooses
    // where the module is looked up.
    void SetUp() override {
        env_.Set("KNR_MACHINE_HIVE", hives_ / "machine.reg");
        env_.Set("KNR_USER_HIVE", hives_ / "user.reg");
        WriteHives(KNR_BIN_DIR, "", "");
    }
    // Rewrites both hives. KNRLanguage.dll always maps to the build folder, and the extra text is
    // appended to the machine or user hive.
    void WriteHives(const std::string& engineFolder, const std::string& machineExtra, const std::string& userExtra) {
        std::ofstream(hives_ / "machine.reg")
            << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
            << "\"KNRShredding.dll\"=\"" << engineFolder << "\"\n\"KNRLanguage.dll\"=\"" << KNR_BIN_DIR << "\"\n"
            << machineExtra;
        std::ofstream(hives_ / "user.reg") << "Windows Registry Editor Version 5.00\n\n" << userExtra;
    }

    TempFolder hives_;
    TempFolder work_;
    test::ScopedEnv env_;
    FakeTarget target_;
};

TEST_F(ShredBindingTest, ProgressCallbackFeedsTheTarget) {
    struct Case {
        int32_t percent;
        int32_t total;
        int32_t fileCountBefore;
        int32_t fileCountAfter;
        int32_t steps;
    };
    // Across the cases, a count of 0 takes the total (12), a count of 10 stays when the total is
    // 3, and -1 stays even when the total is 50. A percent of 200 asks for the step total once.
    for (const Case& c :
         {Case{40, 12, 0, 12, 0}, Case{200, 12, 0, 12, 1}, Case{5, 3, 10, 10, 0}, Case{200, 50, -1, -1, 1}}) {
        FakeTarget target;
        target.fileCount = c.fileCountBefore;
        platform::Event* event = nullptr;
        ShredProgressCallback(&target, c.percent, 0, c.total, 0, 0, 0, &event, 0, 0x10u, 0x2u, 3, 7, 9, 0);
        EXPECT_EQ(target.percent, c.percent);
        EXPECT_EQ(target.pause, &event);
        // 0x10 and 0x2 arrive as separate arguments and combine into 0x200000010, so the second
        // value is the high 32 bits.
        EXPECT_EQ(target.bytes, 0x200000010ull);
        EXPECT_EQ(target.a, 3);
        EXPECT_EQ(target.b, 7);
        EXPECT_EQ(target.c, 9);
        EXPECT_EQ(target.fileCount, c.fileCountAfter) << c.percent << " " << c.total;
        EXPECT_EQ(target.steps, c.steps);
    }
    // Without a target only the terminal hears of it: a total larger than any before is
    // announced, also when standard output is not a terminal.
    testing::internal::CaptureStdout();
    // The total of 2000000000 is larger than any earlier one, so it is printed even though no
    // target exists.
    ShredProgressCallback(nullptr, 0, 0, 2000000000, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(" will shred 2000000000 files\n"), std::string::npos);
}

TEST_F(ShredBindingTest, ResultCallbackAddsTheLogEntry) {
    ShredResultCallback(&target_, "/x/a.txt", 0, kKnrShredOk, 0);
    ShredResultCallback(&target_, "/x/b.txt", 0, kKnrShredInUse, 11);
    // A null target is ignored, so only two rows are recorded.
    ShredResultCallback(nullptr, "/x/c.txt", 0, kKnrShredOk, 0);
    ASSERT_EQ(target_.rows.size(), 2u);
    EXPECT_EQ(target_.rows[0].source, "/x/a.txt");
    EXPECT_EQ(target_.rows[0].result, kKnrShredOk);
    EXPECT_EQ(target_.rows[1].result, kKnrShredInUse);
    EXPECT_EQ(target_.rows[1].error, 11u);
}

TEST_F(ShredBindingTest, MissingModuleIsReportedAndLogged) {
    // The engine folder is the empty work folder, so loading fails with error 2.
    WriteHives(work_.Path(), "", "");
    testing::internal::CaptureStdout();
    const ShredJobScope scope({"/some/file"});  // stays silent: the wrappers tell
    EXPECT_EQ(KNRShredFile(1, &target_, "/some/file", nullptr, 0), 0);
    EXPECT_EQ(KNRShredFileByDate(1, &target_, "/some", "2020-01-01", nullptr, 0), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Message: Could not locate necessary dll 'KNRShredding.dll'. Error: 2.\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("Message: Could not locate necessary dll 'KNRShredding.dll'\n"), std::string::npos) << out;
    // The by-date wrapper prints its message without ". Error: 2." and writes no row; the file
    // wrapper's row carries result 0 and error 2.
    ASSERT_EQ(target_.rows.size(), 1u) << "only the file wrapper logs";
    EXPECT_EQ(target_.rows[0].result, 0);
    EXPECT_EQ(target_.rows[0].source, "/some/file");
    EXPECT_EQ(target_.rows[0].destination, " --- Could not locate necessary dll 'KNRShredding.dll'. Error: 2.");
    EXPECT_EQ(target_.rows[0].error, 2u);
}

TEST_F(ShredBindingTest, MissingExportIsReportedAndLogged) {
    // The module in that folder exports neither shredding entry point, so each message names the
    // export that is missing.
    WriteHives(KNR_FAKE_SHREDDING_DIR, "", "");
    testing::internal::CaptureStdout();
    const ShredJobScope scope({"/some/file"});
    EXPECT_EQ(KNRShredFile(1, &target_, "/some/file", nullptr, 0), 0);
    EXPECT_EQ(KNRShredFileByDate(1, &target_, "/some", "2020-01-01", nullptr, 0), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Message: Could not locate necessary dll 'KNRShredding.dll' (KNRShredFile)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Message: Could not locate necessary dll 'KNRShredding.dll' (KNRShredFileByDate)\n"),
              std::string::npos)
        << out;
    ASSERT_EQ(target_.rows.size(), 1u);
    EXPECT_EQ(target_.rows[0].destination, " --- Could not locate necessary dll 'KNRShredding.dll' (KNRShredFile)");
}

TEST_F(ShredBindingTest, EngineThroughTheWrapperMatchesTheCount) {
    const std::string tree = work_ / "tree";
    WriteFile(tree + "/a", "aaaa");
    WriteFile(tree + "/.hidden", "hh");
    WriteFile(tree + "/.dir/b", std::string(3000, 'b'));
    WriteFile(tree + "/sub/.c", "c");
    uint64_t size = 0;
    // Hidden files and the hidden folder count: four files with 4 + 2 + 3000 + 1 = 3007 bytes.
    const int32_t counted = CountFiles(tree, &size);
    EXPECT_EQ(counted, 4);
    EXPECT_EQ(size, 4u + 2u + 3000u + 1u);
    EXPECT_EQ(CountFiles(tree + "/*"), 4);
    EXPECT_EQ(KNRShredFile(12, &target_, tree, nullptr, 0), kKnrShredOk);
    // The engine's total, passed back through the progress callback, must equal the walk's count,
    // with one log row per file.
    EXPECT_EQ(target_.fileCount, counted);
    EXPECT_EQ(target_.rows.size(), 4u);
    EXPECT_EQ(target_.b, 3) << "passes of the method";
    EXPECT_FALSE(Exists(tree));
}

// Two names of one file given as two targets: each call alone sees the other name outside
// what it was given; inside a job scope both are shredded.
TEST_F(ShredBindingTest, JobScopeTellsTheEngineEveryTarget) {
    const std::string first = work_ / "one/name";
    const std::string second = work_ / "two/name";
    const auto plant = [&] {
        WriteFile(first, "linked content");
        std::filesystem::create_directories(work_ / "two");
        ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
    };
    plant();
    // Alone, the call sees the second name outside its target, so it refuses and the content
    // stays.
    EXPECT_EQ(KNRShredFile(1, &target_, first, nullptr, 0), kKnrShredHardLinked);
    EXPECT_EQ(ReadFile(second), "linked content");
    {
        // The scope announces both names as one job, so neither call treats the other name as
        // outside.
        const ShredJobScope scope({first, second});
        EXPECT_EQ(KNRShredFile(1, &target_, first, nullptr, 0), kKnrShredOk);
        EXPECT_EQ(KNRShredFile(1, &target_, second, nullptr, 0), kKnrShredOk);
    }
    EXPECT_FALSE(Exists(first));
    EXPECT_FALSE(Exists(second));
    plant();
    // The content is planted again after the scope, and the refusal returns.
    EXPECT_EQ(KNRShredFile(1, &target_, second, nullptr, 0), kKnrShredHardLinked) << "the job ended with its scope";
}

TEST_F(ShredBindingTest, CountFilesCases) {
    WriteFile(work_ / "d/one.txt", "1");
    WriteFile(work_ / "d/two.txt", "22");
    WriteFile(work_ / "d/three.log", "333");
    WriteFile(work_ / "d/sub/four.txt", "4444");
    uint64_t size = 5;
    // The size starts at 5. A missing path adds nothing, two.txt adds 2 to make 7, "*.txt" counts
    // two files without adding size, and "*" adds 1 + 2 + 3 + 4 = 10 to make 17.
    EXPECT_EQ(CountFiles(work_ / "missing", &size), 0);
    EXPECT_EQ(CountFiles(work_ / "d/two.txt", &size), 1);
    EXPECT_EQ(size, 7u) << "added to, never reset";
    EXPECT_EQ(CountFiles(work_ / "d/*.txt", &size), 2);
    EXPECT_EQ(CountFiles(work_ / "d/*", &size), 4);
    EXPECT_EQ(size, 7u + 10u) << "a pattern adds no size, a folder walk does";
}

TEST_F(ShredBindingTest, SplitPathCases) {
    struct Case {
        std::string path;
        std::string name;
        std::string folder;
    };
    for (const Case& c :
         {Case{"/a/b.txt", "b.txt", "/a"}, Case{"/b.txt", "b.txt", "/"}, Case{"noslash", "given", "noslash"}}) {
        const SplitPathResult split = SplitPath(c.path, "given");
        EXPECT_EQ(split.name, c.name) << c.path;
        EXPECT_EQ(split.folder, c.folder) << c.path;
    }
}

TEST_F(ShredBindingTest, ShredAlgorithmFromMachineThenUser) {
    const std::string userOnly =
        "[HKEY_CURRENT_USER\\Software\\Tolvane\\Knr\\Shredding]\n\"ShredAlgo\"=dword:00000005\n";
    // A user-only value of 5 is used and marked as not from the machine.
    WriteHives(KNR_BIN_DIR, "", userOnly);
    ShredAlgorithmSetting setting = ReadShredAlgorithm("Knr");
    EXPECT_EQ(setting.algorithm, 5);
    EXPECT_FALSE(setting.fromMachine);
    // A machine value of 0x0c (12) wins over the user's 5.
    WriteHives(KNR_BIN_DIR, "\n[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Knr\\Shredding]\n\"ShredAlgo\"=dword:0000000c\n",
               userOnly);
    setting = ReadShredAlgorithm("Knr");
    EXPECT_EQ(setting.algorithm, 12);
    EXPECT_TRUE(setting.fromMachine);
    // With neither value present, the algorithm reads 0 and is not marked as from the machine.
    WriteHives(KNR_BIN_DIR, "", "");
    setting = ReadShredAlgorithm("Knr");
    EXPECT_EQ(setting.algorithm, 0);
    EXPECT_FALSE(setting.fromMachine);
}

}  // namespace
}  // namespace knr
