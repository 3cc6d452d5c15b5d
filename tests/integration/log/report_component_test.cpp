// The operation log with the real report component module and the installed template.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <iterator>
#include <latch>
#include <thread>

#include "catalog_texts.h"
#include "log/log_hash.h"
#include "log/report_component.h"
#include "log/setup_command.h"
#include "platform/hive_file.h"

namespace knr {
namespace {

using test::ReadFile;
using test::WriteFile;

// The report component module built beside the program; the fixture registers it, and Companion
// loads it directly.
const std::string kModule = std::string(KNR_BIN_DIR) + "/KNRReport.dll";
// The machine hive section whose default value names the component module; Register appends it
// with the module path as the "@" value.
const std::string kServerSection =
    "[HKEY_LOCAL_MACHINE\\CLSID\\{C6659361-1625-4746-931C-36014B146679}\\InprocServer32]\n";

class ReportComponentTest : public test::LogSandbox {
protected:
    // Every test starts with the built module registered, so the log finds its component through
    // the hive rather than through a service the sandbox provides.
    void SetUp() override {
        LogSandbox::SetUp();
        services_.createComponent = nullptr;  // the registered module
        Register(kModule);
    }
    // Rewrites the settings with the given module on each call. An empty option writes no user
    // hive, so a user hive written earlier is left as it is.
    void Register(const std::string& module, const std::string& userOption = "") {
        SetSettings(std::string(KNR_BIN_DIR) + "/template/", LogFolder(),
                    "\n" + kServerSection + "@=\"" + module + "\"\n");
        if (!userOption.empty()) {
            WriteFile(root_ / "user.reg",
                      "Windows Registry Editor Version 5.00\n\n"
                      "[HKEY_CURRENT_USER\\CLSID\\{C6659361-1625-4746-931C-36014B146679}]\n"
                      "\"OutputOption\"=\"" +
                          userOption + "\"\n");
        }
    }
    // Writes a shred log with entries alternating between result -100 (even index, verified) and 5
    // (odd index, not verified), with sizes of 4096 × (index + 1) bytes, plus one extra entry. So
    // n entries give n + 1 records: for n = 5, entries 0, 2, 4 and the extra one succeed and 1 and
    // 3 fail.
    std::string WriteLog(const std::string& name, int entries) {
        const std::string path = (root_ / (name + ".html")).string();
        auto log = MakeLog(LogKind::ShredFiles, -1, path);
        for (int i = 0; i < entries; ++i) {
            LogEntryStats stats{4096, 1, 2, 3, 0};
            // Start times are 1338559500000 + i milliseconds and end times 250 ms later, which the
            // first test reads back as duration_ms 250.
            const EntryFacts facts{4096u * (i + 1), 3, 3, i % 2 == 0, 1338559500000 + i, 1338559500250 + i};
            log->AddEntry(i % 2 ? 5 : -100, "/home/u/file" + std::to_string(i), "", 0, &stats, 0, &facts);
        }
        // A path that is not valid UTF-8 and holds a control byte; the companion is expected to
        // write it percent-encoded.
        log->AddEntry(-100, std::string("/home/u/bad\xFF\x01name"), "", 0, nullptr, 0);
        log->NotePreviousVersions();
        log->Finish();
        return path;
    }
    // A component of the registered module holding records records and values values of 100
    // bytes; its version names it.
    static std::unique_ptr<ReportComponent> Companion(const std::string& name, int records, int values = 0) {
        // Answers null when the module cannot be loaded, and the callers check for that.
        auto report = ReportComponent::CreateFromModule(kModule);
        if (!report) return nullptr;
        report->BeginReport("Shredder", name);
        // If the section cannot be added, the values go under an empty section name.
        const std::string section = report->AddSection("padding").value_or("");
        // Each value adds at least 100 bytes, so the values count controls the size of the header
        // apart from the records.
        for (int i = 0; i < values; ++i)
            report->AddValue(section, "text", "v" + std::to_string(i), std::string(100, 'x'));
        for (int i = 0; i < records; ++i) {
            report->AddRecord({"file", "/home/u/" + name + std::to_string(i), "File Shredding", "C:", 0, "Successful"});
        }
        return report;
    }
    static long EntriesIn(const std::filesystem::path& folder) {
        // Counts every entry, folders included; the save tests use it to show that no temporary
        // file was left.
        return std::distance(std::filesystem::directory_iterator(folder), {});
    }
};

TEST_F(ReportComponentTest, CompanionHoldsHeaderSectionsEveryRecordAndPreviousVersions) {
    // A mount table in which /home is a mount of its own, so the records of /home/u files name
    // /home as their mount point.
    WriteFile(root_ / "mounts", "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /home ext4 rw 0 0\n");
    setenv("KNR_MOUNT_TABLE", (root_ / "mounts").c_str(), 1);
    const std::string log = WriteLog("report", 5);
    // The variable is cleared right after the log is written, so it does not reach later tests in
    // the same process.
    unsetenv("KNR_MOUNT_TABLE");
    EXPECT_TRUE(VerifyLogFile(log));
    pugi::xml_document xml;
    const pugi::xml_parse_result parsed = xml.load_file((root_ / "report.xml").c_str());
    ASSERT_TRUE(parsed) << parsed.description();
    const pugi::xml_node report = xml.child("report");
    EXPECT_STREQ(report.attribute("product").value(), "Shredder");
    EXPECT_STRNE(report.attribute("version").value(), "");
    const pugi::xml_node os = report.find_child_by_attribute("section", "name", "operating_system");
    ASSERT_TRUE(os);
    for (const char* name : {"computer_name", "user_name", "version"}) {
        EXPECT_TRUE(os.find_child_by_attribute("value", "name", name)) << name;
    }
    EXPECT_STREQ(report.find_child_by_attribute("group", "name", "operation_info")
                     .find_child_by_attribute("value", "name", "previous_versions")
                     .text()
                     .get(),
                 "Yes");
    const pugi::xml_node records = report.child("records");
    // Five entries plus the entry with the bad name.
    EXPECT_EQ(records.attribute("count").as_int(), 6);
    int n = 0;
    for (const pugi::xml_node record : records.children("record")) {
        if (n < 5) {
            EXPECT_EQ(std::string(record.child("path").text().get()), "/home/u/file" + std::to_string(n));
            // One letter case for status words; the figures beside the fixed attributes.
            EXPECT_STREQ(record.attribute("status").value(), n % 2 ? "failed" : "successful");
            EXPECT_STREQ(record.attribute("operation").value(), "File Shredding");
            EXPECT_EQ(record.attribute("algorithm").as_int(), 3);
            EXPECT_EQ(record.attribute("counter_c").as_int(), 3);
            EXPECT_EQ(record.attribute("result").as_int(), n % 2 ? 5 : -100);
            EXPECT_STRNE(record.attribute("result_text").value(), "");
            EXPECT_STREQ(record.attribute("outcome").value(), n % 2 ? "failed" : "shredded");
            EXPECT_EQ(record.attribute("bytes").as_ullong(), 4096u * (n + 1));
            EXPECT_EQ(record.attribute("passes_done").as_int(), 3);
            EXPECT_EQ(record.attribute("passes_planned").as_int(), 3);
            EXPECT_EQ(record.attribute("entries_done").as_int(), 3);
            EXPECT_STREQ(record.attribute("verified").value(), n % 2 ? "no" : "yes");
            // Entry n starts n milliseconds after the base time, so only the last digit of the
            // fraction changes.
            EXPECT_EQ(record.attribute("started").value(), "2012-06-01T14:05:00.00" + std::to_string(n) + "Z");
            EXPECT_EQ(record.attribute("duration_ms").as_int(), 250);
            EXPECT_STREQ(record.attribute("drive").value(), "D:");
            EXPECT_STREQ(record.attribute("mount_point").value(), "/home");
        } else {
            EXPECT_STREQ(record.child("path").attribute("encoding").value(), "percent");
            EXPECT_STREQ(record.child("path").text().get(), "/home/u/bad%FF%01name");
        }
        ++n;
    }
    EXPECT_EQ(n, 6);
    const pugi::xml_node summary = report.find_child_by_attribute("group", "name", "summary");
    // Entries 0, 2, 4 and the bad-name entry are shredded, and 1 and 3 fail, so the overall result
    // counts as completed with errors.
    const std::pair<const char*, const char*> expected[] = {
        {"shredded", "4"},    {"failed", "2"},  {"skipped", "0"},
        {"not_started", "0"}, {"entries", "6"}, {"overall_result", "completed_with_errors"}};
    for (const auto& [name, value] : expected) {
        EXPECT_STREQ(summary.find_child_by_attribute("value", "name", name).text().get(), value) << name;
    }
    const pugi::xml_node info = report.find_child_by_attribute("group", "name", "operation_info");
    // Only the length of the identifier is checked, not its digits.
    EXPECT_EQ(std::string(info.find_child_by_attribute("value", "name", "report_id").text().get()).size(), 36u);
}

TEST_F(ReportComponentTest, OutputOptionChoosesBetweenOverwritingAndNewNames) {
    // Without an output option, the second log overwrites named.xml, so no numbered name appears.
    WriteLog("named", 1);
    WriteLog("named", 2);
    EXPECT_FALSE(std::filesystem::exists(root_ / "named(1).xml"));
    // With "numbered", the next companion goes to a new name instead, and named.xml keeps the
    // second log's records.
    Register(kModule, "numbered");
    WriteLog("named", 3);
    pugi::xml_document first;
    pugi::xml_document second;
    ASSERT_TRUE(first.load_file((root_ / "named.xml").c_str()));
    ASSERT_TRUE(second.load_file((root_ / "named(1).xml").c_str()));
    // Two entries plus the bad-name entry give 3 records, and the third log gives 3 + 1 = 4.
    EXPECT_EQ(first.child("report").child("records").attribute("count").as_int(), 3);
    EXPECT_EQ(second.child("report").child("records").attribute("count").as_int(), 4);
}

// Two logs saving one companion at once each write a temporary file of their own: the
// companion is one of the two, whole, and nothing else is left beside it.
TEST_F(ReportComponentTest, TwoSavesOfOneCompanionAtOnceLeaveOneWholeCompanion) {
    const std::filesystem::path folder = root_ / "shared";
    std::filesystem::create_directories(folder);
    const std::string target = (folder / "both.xml").string();
    // Several rounds give the two saves more chances to overlap.
    for (int round = 0; round < 6; ++round) {
        // Large, differing record counts make the saves long enough to overlap and let the saved
        // file show which save won.
        const std::unique_ptr<ReportComponent> reports[] = {Companion("first", 30000), Companion("second", 20000)};
        ASSERT_TRUE(reports[0] && reports[1]);
        bool saved[2] = {false, false};
        // Both threads wait here and are released together, so their saves start at the same
        // moment.
        std::latch start(2);
        auto save = [&](int i) {
            start.arrive_and_wait();
            saved[i] = reports[i]->SaveReport(target);
        };
        std::thread first(save, 0);
        std::thread second(save, 1);
        first.join();
        second.join();
        EXPECT_TRUE(saved[0] && saved[1]) << "round " << round;
        pugi::xml_document xml;
        const pugi::xml_parse_result parsed = xml.load_file(target.c_str());
        ASSERT_TRUE(parsed) << "round " << round << ": " << parsed.description();
        const pugi::xml_node report = xml.child("report");
        // BeginReport put each companion's name in its version attribute, so that attribute picks
        // the record count to expect.
        const int expected = std::string(report.attribute("version").value()) == "first" ? 30000 : 20000;
        const pugi::xml_node records = report.child("records");
        EXPECT_EQ(records.attribute("count").as_int(), expected) << "round " << round;
        const auto children = records.children("record");
        EXPECT_EQ(std::distance(children.begin(), children.end()), expected) << "round " << round;
        // Only both.xml may remain: each temporary file has been renamed into place or removed.
        EXPECT_EQ(EntriesIn(folder), 1) << "round " << round;
    }
}

// A companion that cannot be written in full, or not put in place, leaves the companion
// before it untouched and no temporary file behind.
TEST_F(ReportComponentTest, FailedSaveKeepsTheCompanionBeforeAndLeavesNoTemporaryFile) {
    const std::filesystem::path folder = root_ / "failing";
    // A folder named like a companion, so a save there can be written but not put in place.
    std::filesystem::create_directories(folder / "folder.xml");
    const std::string kept = (folder / "kept.xml").string();
    ASSERT_TRUE(Companion("old", 1)->SaveReport(kept));
    const std::string before = ReadFile(kept);
    // Its records fit under the file size limit, its header values do not.
    const std::unique_ptr<ReportComponent> larger = Companion("new", 5, 200);
    ASSERT_TRUE(larger);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // An 8192-byte limit: the five records fit under it, the 200 header values of 100 bytes each
    // do not. The hard limit is kept so the old limit can be restored.
    const rlimit small{8192, limit.rlim_max};
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
    // process.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit and the handler are restored before any check, so a failed expectation cannot
    // leave them in force.
    const bool savedOverLimit = larger->SaveReport(kept);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(savedOverLimit);
    EXPECT_EQ(ReadFile(kept), before);
    EXPECT_FALSE(larger->SaveReport((folder / "folder.xml").string()));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder.xml"));
    // kept.xml and the folder.xml folder are the only entries; neither failed save left a
    // temporary file.
    EXPECT_EQ(EntriesIn(folder), 2);
    // The same component saves once the limit is lifted, which shows the earlier failure came from
    // the limit alone.
    EXPECT_TRUE(larger->SaveReport(kept));
}

TEST_F(ReportComponentTest, MissingComponentStillWritesTheLog) {
    // A module path that does not exist, so no component can be created.
    Register((root_ / "nowhere" / "KNRReport.dll").string());
    EXPECT_EQ(ReportComponent::CreateRegistered(), nullptr);
    const std::string log = WriteLog("alone", 2);
    EXPECT_TRUE(VerifyLogFile(log));
    EXPECT_FALSE(std::filesystem::exists(root_ / "alone.xml"));
}

TEST_F(ReportComponentTest, SetupRegistersTheModuleForRootOnly) {
    const std::filesystem::path link = root_ / "link.dll";
    // The module is registered through a link; run as root, setup is expected to write the link's
    // real target instead.
    std::filesystem::create_symlink(kModule, link);
    Register(link.string());
    testing::internal::CaptureStdout();
    // Answers -1 in both branches below; only the output and the hive differ between root and
    // other users.
    EXPECT_EQ(SetupCommand(), -1);
    const std::string printed = testing::internal::GetCapturedStdout();
    const auto server = platform::Hive::Load((root_ / "machine.reg").string())
                            .Find("CLSID\\{C6659361-1625-4746-931C-36014B146679}\\InprocServer32", "");
    ASSERT_TRUE(server);
    if (geteuid() == 0) {
        EXPECT_EQ(printed, "");
        EXPECT_EQ(server->text, std::filesystem::canonical(kModule).string());
        EXPECT_NE(ReadFile(root_ / "machine.reg").find("\"TemplatePath\""), std::string::npos);
    } else {
        EXPECT_NE(printed.find("needs root"), std::string::npos) << printed;
        EXPECT_EQ(server->text, link.string());
    }
}

}  // namespace
}  // namespace knr
