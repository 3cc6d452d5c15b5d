// "/rs", "/rasp", "/ras", "/rasl", "/stfs" and "/stifs" run by the built program in a sandbox: its
// hives, home, XDG folders and temporary folder, and three fixture drives (C holds the home's
// data folder, D has a trash of its own, E none) named by a fixture mount table, so no run
// ever sees the machine's own drives. Temporary and cache folders that are the home folder
// in disguise are refused.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_sandbox.h"

namespace knr {
namespace {

using test::CliSandbox;

class RecycleRunTest : public ::testing::Test {
protected:
    RecycleRunTest() {
        for (const char* folder : {"d", "e"}) std::filesystem::create_directories(sandbox_.Root() + "/" + folder);
        Write("mounts", "fixture-c " + sandbox_.Root() + " ext4 rw 0 0\nfixture-d " + DriveD() +
                            " ext4 rw 0 0\nfixture-e " + DriveE() + " ext4 rw 0 0\n");
    }

    std::string DriveD() const { return sandbox_.Root() + "/d"; }
    std::string DriveE() const { return sandbox_.Root() + "/e"; }
    std::string HomeTrash() const { return sandbox_.Root() + "/data/Trash"; }
    std::string DriveTrash() const { return DriveD() + "/.Trash-" + std::to_string(::geteuid()); }

    std::string Write(const std::string& relative, const std::string& content) const {
        const std::string path = sandbox_.Root() + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    void Trash(const std::string& trash, const std::string& name, const std::string& formerPath) const {
        const std::string relative = trash.substr(sandbox_.Root().size() + 1);
        Write(relative + "/files/" + name, "trashed " + name);
        Write(relative + "/info/" + name + ".trashinfo",
              "[Trash Info]\nPath=" + formerPath + "\nDeletionDate=2024-05-06T07:08:09\n");
    }
    knr::testing::CommandResult Run(const std::vector<std::string>& args) const {
        return sandbox_.Run(args, {"KNR_MOUNT_TABLE=" + sandbox_.Root() + "/mounts"});
    }
    static std::vector<std::string> Names(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // The files the log says it covers ("It covers N files").
    static int LoggedTotal(const std::string& logPath) { return Number(logPath, R"(It covers (\d+) files)"); }
    // The files the log says were shredded ("N files shredded"): only those that were.
    static int LoggedShredded(const std::string& logPath) { return Number(logPath, R"((\d+) files shredded)"); }
    static int Number(const std::string& logPath, const char* pattern) {
        const std::regex number(pattern);
        const std::string page = test::ReadFile(logPath);
        std::smatch match;
        return std::regex_search(page, match, number) ? std::stoi(match[1]) : -1;
    }

    CliSandbox sandbox_;
};

TEST_F(RecycleRunTest, RaspPrintsEveryDriveAlsoOneWithoutTrash) {
    Trash(HomeTrash(), "a.txt", "/a.txt");
    std::filesystem::create_directories(DriveTrash() + "/files");
    const knr::testing::CommandResult run = Run({"/rasp", "x"});
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.output, "Recycle bin for drive C is located " + HomeTrash() +
                              "\nRecycle bin for drive D is located " + DriveTrash() +
                              "\nRecycle bin for drive E is located \n");
    EXPECT_TRUE(std::filesystem::exists(HomeTrash() + "/files/a.txt"));
}

TEST_F(RecycleRunTest, RasShredsEveryTrashAndPassesOverADriveWithoutOne) {
    Trash(HomeTrash(), "a.txt", "/work/a.txt");
    Trash(DriveTrash(), "b.txt", "b.txt");
    Write("e/keep.txt", "not in any trash");
    const knr::testing::CommandResult run = Run({"/RAS", "Random"});
    EXPECT_EQ(run.exitCode, 255) << run.output;
    for (const std::string& trash : {HomeTrash(), DriveTrash()}) {
        EXPECT_EQ(Names(trash), (std::vector<std::string>{"files", "info"})) << trash;
        EXPECT_TRUE(Names(trash + "/files").empty()) << trash;
        EXPECT_TRUE(Names(trash + "/info").empty()) << trash;
    }
    EXPECT_EQ(Names(DriveE()), std::vector<std::string>{"keep.txt"});
    EXPECT_TRUE(sandbox_.LogFiles().empty());
}

// "/rasp" lists exactly the trash folders "/ras" empties, whatever the layout of the home's
// data folder and the drives' trash folders. Drives: C, D, E, and F holding a home of its
// own; the sandbox's "outside" folder lies on no lettered drive.
TEST(RecycleOneTruthTest, RaspListsExactlyWhatRasShreds) {
    const std::string uid = std::to_string(::geteuid());
    struct Case {
        const char* name;
        std::string dataHome;             // XDG_DATA_HOME, relative to the sandbox
        std::vector<std::string> trash;   // trash folders made, relative; ".Trash" made sticky
        std::vector<std::string> listed;  // expected "/rasp" lines with a folder: "L relative"
    };
    const Case cases[] = {
        {"home on its own file system", "homefs/data", {"homefs/data/Trash"}, {"F homefs/data/Trash"}},
        {"data home on another drive", "e/xdg", {"e/xdg/Trash"}, {"E e/xdg/Trash"}},
        {"data home reached through a link", "link-to-e/xdg", {"e/xdg/Trash"}, {"E link-to-e/xdg/Trash"}},
        {"data home on no lettered drive", "outside/data", {"outside/data/Trash"}, {"? outside/data/Trash"}},
        {"drive with .Trash/UID",
         "c/data",
         {"c/data/Trash", "d/.Trash/" + uid},
         {"C c/data/Trash", "D d/.Trash/" + uid}},
        {"drive with .Trash-UID",
         "c/data",
         {"c/data/Trash", "d/.Trash-" + uid},
         {"C c/data/Trash", "D d/.Trash-" + uid}},
        {"drive with none", "c/data", {"c/data/Trash"}, {"C c/data/Trash"}},
    };
    for (const Case& c : cases) {
        CliSandbox box;
        const std::string root = box.Root();
        for (const char* folder : {"c/data", "d", "e", "homefs/data", "outside/data"}) {
            std::filesystem::create_directories(root + "/" + folder);
        }
        std::filesystem::create_symlink(root + "/e", root + "/link-to-e");
        std::ofstream(root + "/mounts") << "c " << root << "/c ext4 rw 0 0\nd " << root << "/d ext4 rw 0 0\ne " << root
                                        << "/e ext4 rw 0 0\nf " << root << "/homefs ext4 rw 0 0\n";
        for (const std::string& trash : c.trash) {
            std::filesystem::create_directories(root + "/" + trash + "/files");
            std::ofstream(root + "/" + trash + "/files/item.txt") << "trashed";
            if (trash.starts_with("d/.Trash/")) ::chmod((root + "/d/.Trash").c_str(), 01777);
        }
        const std::vector<std::string> env = {"KNR_MOUNT_TABLE=" + root + "/mounts",
                                              "XDG_DATA_HOME=" + root + "/" + c.dataHome};
        const knr::testing::CommandResult listing = box.Run({"/rasp", "0"}, env);
        std::vector<std::string> listed;
        static const std::regex line(R"(Recycle bin for drive (.) is located (\S+))");
        for (std::sregex_iterator it(listing.output.begin(), listing.output.end(), line), end; it != end; ++it) {
            const std::string path = (*it)[2].str();
            listed.push_back((*it)[1].str() + " " +
                             (path.starts_with(root + "/") ? path.substr(root.size() + 1) : path));
        }
        EXPECT_EQ(listed, c.listed) << c.name << "\n" << listing.output;
        const knr::testing::CommandResult shredding = box.Run({"/ras", "0"}, env);
        for (const std::string& trash : c.trash) {
            EXPECT_FALSE(std::filesystem::exists(root + "/" + trash + "/files/item.txt"))
                << c.name << ": " << trash << "\n"
                << shredding.output;
        }
    }
}

TEST_F(RecycleRunTest, RaslLogsEveryShreddedEntry) {
    Trash(HomeTrash(), "a.txt", "/work/a.txt");
    Trash(DriveTrash(), "b.txt", "b.txt");
    const knr::testing::CommandResult run = Run({"/rasl", "1"});
    EXPECT_EQ(run.exitCode, 255) << run.output;
    const std::vector<std::string> logs = sandbox_.LogFiles();
    ASSERT_EQ(logs.size(), 1u) << run.output;
    const std::vector<test::LogRow> rows = test::ReadLogRows(logs[0]);
    EXPECT_EQ(rows.size(), 4u);  // two items and their records
    for (const test::LogRow& row : rows) EXPECT_TRUE(row.success) << row.text;
    EXPECT_EQ(LoggedTotal(logs[0]), 4);
    EXPECT_EQ(LoggedShredded(logs[0]), 4);
    EXPECT_TRUE(sandbox_.LogVerifies(logs[0]));
}

// Files, a folder, a link to a file outside any trash and a damaged record, on two drives:
// all of it shredded (the link as a link), the trash folders empty and valid, one log that
// verifies. The sandbox's environment names no display, as over ssh or in cron.
TEST_F(RecycleRunTest, RsShredsEveryItemWithoutAnyWindow) {
    Trash(HomeTrash(), "a.txt", "/work/a%20b.txt");
    Write("data/Trash/files/folder/inner/b.txt", "in a trashed folder");
    Write("data/Trash/info/folder.trashinfo", "[Trash Info]\nPath=/work/folder\n");
    Write("data/Trash/files/damaged.txt", "its record is damaged");
    Write("data/Trash/info/damaged.txt.trashinfo", "[Trash Info]\nPath=/x/%zz\n");
    Write("data/Trash/directorysizes", "19 1715000000 folder\n");
    const std::string target = Write("e/outside.txt", "the link's target");
    std::filesystem::create_symlink(target, HomeTrash() + "/files/link");
    Write("data/Trash/info/link.trashinfo", "[Trash Info]\nPath=" + target + "\n");
    Trash(DriveTrash(), "c.txt", "c.txt");

    const knr::testing::CommandResult run = Run({"/rs"});
    EXPECT_EQ(run.exitCode, 255) << run.output;
    for (const std::string& trash : {HomeTrash(), DriveTrash()}) {
        EXPECT_EQ(Names(trash), (std::vector<std::string>{"files", "info"})) << trash;
        EXPECT_TRUE(Names(trash + "/files").empty()) << trash;
        EXPECT_TRUE(Names(trash + "/info").empty()) << trash;
    }
    EXPECT_EQ(test::ReadFile(target), "the link's target");
    const std::vector<std::string> logs = sandbox_.LogFiles();
    ASSERT_EQ(logs.size(), 1u) << run.output;
    for (const test::LogRow& row : test::ReadLogRows(logs[0])) EXPECT_TRUE(row.success) << row.text;
    EXPECT_TRUE(sandbox_.LogVerifies(logs[0]));
}

TEST_F(RecycleRunTest, RsOnAnEmptyTrashEndsAtOnceWithoutLog) {
    std::filesystem::create_directories(HomeTrash() + "/files");
    const knr::testing::CommandResult run = Run({"/rs"});
    EXPECT_EQ(run.exitCode, 255) << run.output;
    EXPECT_TRUE(sandbox_.LogFiles().empty());
}

TEST_F(RecycleRunTest, StfsLogTotalIsTheCountOfTheTemporaryFolder) {
    for (int i = 0; i < 6; ++i) Write("tmp/session/f" + std::to_string(i), std::string(3000 + i, 'f'));
    Write("tmp/.lock", "l");
    Write("cache/chromium/Default/Cache/data_1", "cached page");
    const knr::testing::CommandResult run = Run({"/stfs", "12", "stifs"});
    EXPECT_EQ(run.exitCode, 255) << run.output;
    EXPECT_TRUE(Names(sandbox_.Root() + "/tmp").empty());
    EXPECT_TRUE(Names(sandbox_.Root() + "/cache/chromium").empty());
    const std::vector<std::string> logs = sandbox_.LogFiles();
    ASSERT_EQ(logs.size(), 1u) << run.output;
    EXPECT_EQ(LoggedTotal(logs[0]), 7);  // only "/stfs" counts; "stifs" runs without counting
    const std::vector<test::LogRow> rows = test::ReadLogRows(logs[0]);
    EXPECT_EQ(rows.size(), 8u);
    EXPECT_EQ(LoggedShredded(logs[0]), 8);
    for (const test::LogRow& row : rows) EXPECT_TRUE(row.success) << row.text;
    EXPECT_TRUE(sandbox_.LogVerifies(logs[0]));
}

TEST_F(RecycleRunTest, StifsWithoutLogEmptiesTheBrowserCaches) {
    Write("cache/mozilla/firefox/p.default/cache2/entries/E1", "entry");
    Write("tmp/stays.txt", "temporary file");
    const knr::testing::CommandResult run = Run({"/stifs", "3", "/LOGLEVEL:nolog"});
    EXPECT_EQ(run.exitCode, 255) << run.output;
    EXPECT_TRUE(Names(sandbox_.Root() + "/cache/mozilla/firefox").empty());
    EXPECT_TRUE(std::filesystem::exists(sandbox_.Root() + "/tmp/stays.txt"));
    EXPECT_TRUE(sandbox_.LogFiles().empty());
}

// Every file below folder with its content, to tell that nothing in it changed.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        files[entry.path().string()] = entry.is_regular_file() ? test::ReadFile(entry.path().string()) : "(folder)";
    }
    return files;
}

// The home folder named as the temporary folder in every spelling, and a browser cache that
// is a link into the home: each is refused on standard error and in the log, and the home
// stays as it was; an ordinary temporary folder in the same run is still shredded.
TEST_F(RecycleRunTest, TemporaryAndCacheFoldersThatAreTheHomeAreRefused) {
    const std::string root = sandbox_.Root();
    const std::string home = root + "/home";
    Write("home/thesis.txt", "years of work");
    Write("home/.ssh/id_ed25519", "private key");
    Write("home/Downloads/tmp-notes.txt", "notes");
    std::filesystem::create_directory_symlink(home, root + "/home-link");
    struct Case {
        const char* name;
        std::string tmpdir;           // empty: the sandbox's ordinary temporary folder
        bool cacheLinksHome = false;  // cache/chromium is a link to the home folder
        const char* refusal;          // in the refusal sentence
    };
    const Case cases[] = {
        {"a link to the home", root + "/home-link", false, "is your home folder"},
        {"the home through \"..\"", home + "/../home", false, "is your home folder"},
        {"the home with \".\"", home + "/.", false, "is your home folder"},
        {"the home with a trailing \"/\"", home + "/", false, "is your home folder"},
        {"a folder above the home", root + "/data/..", false, "holds your home folder"},
        {"a browser cache that links to the home", "", true, "is a symbolic link, which is not followed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder as the program names it: $TMPDIR without its trailing "/".
        std::string named = c.cacheLinksHome ? root + "/cache/chromium" : c.tmpdir;
        while (named.size() > 1 && named.back() == '/') named.pop_back();
        std::filesystem::remove_all(root + "/cache/chromium");
        if (c.cacheLinksHome) std::filesystem::create_directory_symlink(home, named);
        Write("tmp/session.tmp", "temporary");
        for (const std::string& log : sandbox_.LogFiles()) std::filesystem::remove(log);
        const auto before = Snapshot(home);
        std::vector<std::string> env = {"KNR_MOUNT_TABLE=" + root + "/mounts"};
        if (!c.tmpdir.empty()) env.push_back("TMPDIR=" + c.tmpdir);
        const knr::testing::CommandResult run = sandbox_.Run({"/stfs", "0", "stifs"}, env);
        EXPECT_EQ(run.exitCode, 255) << run.output;
        EXPECT_EQ(Snapshot(home), before);
        EXPECT_NE(run.output.find("Refused: \"" + named + "\""), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.refusal), std::string::npos) << run.output;
        const std::vector<std::string> logs = sandbox_.LogFiles();
        ASSERT_EQ(logs.size(), 1u) << run.output;
        EXPECT_TRUE(sandbox_.LogVerifies(logs[0]));
        const std::vector<test::LogRow> rows = test::ReadLogRows(logs[0]);
        const auto refused = std::find_if(rows.begin(), rows.end(), [&](const test::LogRow& row) {
            return row.path.starts_with(named + " --- Refused: ") &&
                   row.text.find("Refused: nothing in this folder was shredded") != std::string::npos;
        });
        EXPECT_NE(refused, rows.end()) << test::ReadFile(logs[0]);
        // The sandbox's own temporary folder goes when it is the one named.
        EXPECT_EQ(std::filesystem::exists(root + "/tmp/session.tmp"), !c.tmpdir.empty()) << run.output;
    }
}

}  // namespace
}  // namespace knr
