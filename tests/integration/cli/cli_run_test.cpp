// The command line of the built program, case by case: the command table and its exit codes,
// the options of the shred commands, the logs they write, against the real engine on
// temporary files or a fake engine that records its calls and answers chosen results.
// The tables of this file are aligned by hand.
// clang-format off
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "cli_sandbox.h"

namespace knr::test {
namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    Engine engine;
    std::vector<std::string> args;  // "{w}" the work folder, "{t}" the sandbox
    int exitCode;                   // as the shell sees it (-1 is 255)
    std::vector<std::string> gone = {};
    std::vector<std::string> kept = {};
    std::string printed = {};            // must appear in the output
    int logRows = -1;                    // rows of {t}/run.html (which must verify); -1: not checked
    int logsInFolder = -1;               // logs in the log folder; -1: not checked
    std::string fakeResults = {};        // fake engine: results of its calls in order
    std::vector<std::string> calls = {}; // fake engine: the calls expected, in order
    std::string logHas = {};             // text in {t}/run.html
};

// Today minus 7 days as the program computes it: the local date of now - 7 x 86400 s.
std::string LocalDateDaysAgo(int days) {
    const std::time_t then = std::time(nullptr) - static_cast<std::time_t>(days) * 86400;
    std::tm local{};
    ::localtime_r(&then, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string Fill(std::string text, const CliSandbox& box) {
    const std::pair<std::string, std::string> names[] = {
        {"{w}", box.Work()}, {"{t}", box.Root()}, {"{date7}", LocalDateDaysAgo(7)},
        {"{cwd}", fs::current_path().string()},
    };
    for (const auto& [name, value] : names)
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
    return text;
}

// a, b, ro (read-only), d1 and d2 with ten files each, old/ancient (changed in 1990) and
// old/recent, and lit/ whose names look like patterns ("*", "x[1]?") beside names they
// would match ("a", "x1a").
void MakeWorkFiles(const CliSandbox& box) {
    const std::string w = box.Work();
    for (const char* name : {"a", "b", "ro", "old/ancient", "old/recent", "lit/*", "lit/a", "lit/x[1]?", "lit/x1a"}) {
        fs::create_directories(fs::path(w + "/" + name).parent_path());
        std::ofstream(w + "/" + name) << "content of " << name << "\n";
    }
    for (const char* folder : {"d1", "d2"}) {
        fs::create_directories(w + "/" + folder);
        for (int i = 0; i < 10; ++i) std::ofstream(w + "/" + folder + "/f" + std::to_string(i)) << "file " << i;
    }
    ::chmod((w + "/ro").c_str(), 0444);
    const utimbuf old{631152000, 631152000};  // 1990-01-01
    ::utime((w + "/old/ancient").c_str(), &old);
}

std::vector<std::string> RecordedCalls(const CliSandbox& box) {
    std::vector<std::string> calls;
    std::ifstream in(box.FakeRecord());
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    return calls;
}

const std::string kRunLog = "/log:{t}/run.html";
const std::string kNotAMethod = "\" is not a shredding method. Give the number or the name of one of these";
const std::string kMethodListed = "\n   8  gutmann      Gutmann (35 passes)\n";
const std::string kMissingEngine = "Message: Could not locate necessary dll 'KNRShredding.dll'. Error: ";

std::vector<Case> Cases() {
    return {
        {"no arguments", Engine::Real, {}, 1, {}, {"{w}/a"}, "knrshred --help for the commands", -1, 0},
        {"letter case ignored", Engine::Real, {"/SS", "0", "{w}/a"}, 0, {"{w}/a"}, {"{w}/b"}, "", -1, 0},
        {"/ss with three items", Engine::Fake, {"/ss", "0"}, 255, {}, {}, "/ss: missing arguments.", -1, 0, "", {}},
        {"/ss with /force only", Engine::Fake, {"/ss", "0", "/FORCE"}, 0, {}, {}, "", -1, 0, "", {}},
        {"/ss with target-only logs nothing", Engine::Real, {"/ss", "0", "/loglevel:target", "{w}/a"}, 0, {"{w}/a"},
         {}, "", -1, 0},
        {"/ssl with an empty /log:", Engine::Real, {"/ssl", "0", "/log:", "{w}/a"}, 0, {"{w}/a"}, {}, "", -1, 1},
        {"/ssl with two /log:", Engine::Real, {"/ssl", "0", "/log:{t}/first.html", "/LOG:{t}/run.html", "{w}/a"}, 0,
         {"{w}/a", "{t}/first.html"}, {}, "", 1, 0},
        {"/ssl one row per file", Engine::Real, {"/ssl", "0", kRunLog, "{w}/d1"}, 0, {"{w}/d1"}, {"{w}/d2"}, "", 10},
        {"/ssl target-only: one row per target", Engine::Real,
         {"/ssl", "0", "/loglevel:TARGET", kRunLog, "{w}/d1", "{w}/d2"}, 0, {"{w}/d1", "{w}/d2"}, {}, "", 2},
        {"/ssl without targets", Engine::Real, {"/ssl", "0", kRunLog}, 0, {}, {"{w}/a"}, "", 0},
        {"/ssl /log: in folders yet to be made", Engine::Real, {"/ssl", "0", "/log:{t}/new/er/log.html", "{w}/a"}, 0,
         {"{w}/a"}, {"{t}/new/er/log.html", "{t}/new/er/log.xml"}, "", -1, 0},
        {"/ssl /log: that cannot be made shreds nothing", Engine::Real,
         {"/ssl", "0", "/log:{w}/b/log.html", "{w}/a"}, 255, {}, {"{w}/a", "{w}/b"},
         "The log file {w}/b/log.html cannot be created: a part of the path is not a folder.\n"
         "Nothing was shredded, because the log that was asked for cannot be written.", -1, 0},
        {"/ssl /force shreds a write-protected file", Engine::Real, {"/ssl", "0", "/force", kRunLog, "{w}/ro"}, 0,
         {"{w}/ro"}, {}, "", 1},
        {"without /force a write-protected file stays", Engine::Real, {"/ss", "0", "{w}/ro"}, 12, {}, {"{w}/ro"}},
        {"/ssotd shreds what is older than the date", Engine::Real, {"/ssotd", "0", "2001-01-01", "{w}/old"}, 0,
         {"{w}/old/ancient"}, {"{w}/old/recent"}, "", -1, 1},
        {"/ssl /force passes flag 2 for an absolute path", Engine::Fake, {"/ssl", "0", "/force", "/home/u/x"}, 0, {},
         {}, "", -1, 1, "", {"KNRShredFile\t/home/u/x\t0\t2"}},
        {"relative targets become absolute; -- ends the options", Engine::Fake,
         {"/ss", "1", "/leave", "rel/x", "--", "/leave"}, 0, {}, {}, "", -1, 0, "",
         {"KNRShredFile\t{cwd}/rel/x\t1\t1", "KNRShredFile\t/leave\t1\t1"}},
        {"a failing last target decides", Engine::Fake, {"/ss", "0", "{w}/a", "{w}/b"}, 2, {}, {}, "", -1, 0,
         "-100,2", {"KNRShredFile\t{w}/a\t0\t0", "KNRShredFile\t{w}/b\t0\t0"}},
        {"a failing first target is not hidden by a shredded last one", Engine::Fake, {"/ss", "0", "{w}/a", "{w}/b"},
         2, {}, {}, "", -1, 0, "2,-100", {"KNRShredFile\t{w}/a\t0\t0", "KNRShredFile\t{w}/b\t0\t0"}},
        {"the last of several failures decides", Engine::Fake, {"/ss", "0", "{w}/a", "{w}/b", "{w}/ro", "{w}/d1"}, 3,
         {}, {}, "", -1, 0, "4,-100,3,-100",
         {"KNRShredFile\t{w}/a\t0\t0", "KNRShredFile\t{w}/b\t0\t0", "KNRShredFile\t{w}/ro\t0\t0",
          "KNRShredFile\t{w}/d1\t0\t0"}},
        {"every target shredded gives 0", Engine::Fake, {"/ssotd", "0", "2001-01-01", "{w}/d1", "{w}/d2"}, 0, {}, {},
         "", -1, 1, "-100",
         {"KNRShredFileByDate\t{w}/d1\t0\t2001-01-01\t0", "KNRShredFileByDate\t{w}/d2\t0\t2001-01-01\t0"}},
        {"a missing file among three: the others are shredded, the sentence says why", Engine::Real,
         {"/ssl", "0", kRunLog, "{w}/a", "{w}/missing", "{w}/b"}, 2, {"{w}/a", "{w}/b"}, {},
         "{w}/missing: Not found (No such file or directory)\n", 3},
        {"one target missing, one present", Engine::Real, {"/ss", "0", "{w}/missing", "{w}/a"}, 2, {"{w}/a"}, {},
         "{w}/missing: Not found (No such file or directory)\n"},
        {"a write-protected file is told in words", Engine::Real, {"/ss", "0", "{w}/ro"}, 12, {}, {"{w}/ro"},
         "{w}/ro: Skipped: write-protected (use /force)"},
        {"/ws on a drive that does not exist", Engine::Real, {"/ws", "9", "0"}, 255, {}, {},
         "Free space of drive 9: No such drive\n", -1, 1},
        {"/ssl target-only row carries the engine's result", Engine::Fake,
         {"/ssl", "0", "/loglevel:target", kRunLog, "{w}/a"}, 7, {}, {}, "", 1, -1, "7", {"KNRShredFile\t{w}/a\t0\t0"},
         "{w}/a"},
        {"/ssotnd with 0 days", Engine::Fake, {"/ssotnd", "0", "0", "{w}/d1"}, 255, {}, {}, "", -1, 0, "", {}},
        {"/ssotnd with a text for days", Engine::Fake, {"/ssotnd", "0", "week", "{w}/d1"}, 255, {}, {},
         "/ssotnd: \"week\" is not a number of days. Give a whole number from 1 to 100000.", -1, 0, "", {}},
        // A method, date or day count that is not one is refused before anything is touched.
        {"/ss refuses a misspelt method name", Engine::Fake, {"/ss", "gutman", "{w}/a"}, 255, {}, {"{w}/a"},
         "/ss: \"gutman" + kNotAMethod, -1, 0, "", {}},
        {"the refusal lists the methods by name", Engine::Fake, {"/ssl", "abc", kRunLog, "{w}/a"}, 255, {"{t}/run.html"},
         {"{w}/a"}, kMethodListed, -1, 0, "", {}},
        {"/ss refuses method 13", Engine::Fake, {"/ss", "13", "{w}/a"}, 255, {}, {}, "13" + kNotAMethod, -1, 0, "", {}},
        {"a method name in any letter case is its number", Engine::Fake, {"/ss", "GUTMANN", "{w}/a"}, 0, {}, {}, "", -1,
         0, "", {"KNRShredFile\t{w}/a\t8\t0"}},
        {"/ssotd refuses a month 13", Engine::Fake, {"/ssotd", "0", "2026-13-45", "{w}/old"}, 255, {}, {},
         "/ssotd: \"2026-13-45\" is not a date. Write the date as YYYY-MM-DD", -1, 0, "", {}},
        {"/ssotd refuses a word for a date", Engine::Fake, {"/ssotd", "0", "yesterday", "{w}/old"}, 255, {}, {},
         "\"yesterday\" is not a date", -1, 0, "", {}},
        {"/ssotnd refuses a bad method before its days", Engine::Fake, {"/ssotnd", "x", "7", "{w}/d1"}, 255, {}, {},
         "/ssotnd: \"x" + kNotAMethod, -1, 0, "", {}},
        {"/ras refuses a bad method", Engine::Fake, {"/ras", "abc"}, 255, {}, {}, "/ras: \"abc" + kNotAMethod, -1, 0},
        {"/rasl refuses a bad method and writes no log", Engine::Fake, {"/rasl", "-1"}, 255, {}, {}, kMethodListed, -1,
         0},
        {"/stfs refuses a bad method and writes no log", Engine::Fake, {"/stfs", "3.5"}, 255, {}, {},
         "/stfs: \"3.5" + kNotAMethod, -1, 0},
        {"/stifs refuses a bad method", Engine::Fake, {"/stifs", "gutman", "stfs"}, 255, {}, {}, kNotAMethod, -1, 0},
        // "#" names no drive, so even a wipe that ran would find nothing to write.
        {"/ws refuses a bad method and writes no log", Engine::Fake, {"/ws", "#", "dod5220"}, 255, {}, {},
         "/ws: \"dod5220" + kNotAMethod, -1, 0},
        {"/wfs refuses a bad method", Engine::Fake, {"/wfs", "#", "", "ws"}, 255, {}, {}, "/wfs: \"" + kNotAMethod, -1,
         0},
        // After "--" a name that looks like a pattern is just that name.
        {"-- shreds the entries literally named \"*\" and \"x[1]?\" only", Engine::Real,
         {"/ss", "0", "--", "{w}/lit/*", "{w}/lit/x[1]?"}, 0, {"{w}/lit/*", "{w}/lit/x[1]?"},
         {"{w}/lit/a", "{w}/lit/x1a"}},
        {"-- \"d1/*\" without an entry named \"*\" shreds nothing", Engine::Real, {"/ss", "0", "--", "{w}/d1/*"}, 2, {},
         {"{w}/d1/f0", "{w}/d1/f9"}},
        {"/ssotnd 7 passes the local date of 7 days ago", Engine::Fake, {"/ssotnd", "3", "7", "{w}/d1", "/force"}, 0,
         {}, {}, "", -1, 1, "",
         {"KNRShredFileByDate\t{w}/d1\t3\t{date7}\t0", "KNRShredFileByDate\t/force\t3\t{date7}\t0"}},
        {"/ssotd passes its date unchanged", Engine::Fake, {"/ssotd", "12", "2001-02-03", "{w}/d1"}, 0, {}, {}, "", -1,
         1, "", {"KNRShredFileByDate\t{w}/d1\t12\t2001-02-03\t0"}},
        {"missing engine: one row per target, exit 1", Engine::Missing, {"/ssl", "0", kRunLog, "{w}/a", "{w}/b"}, 1,
         {}, {"{w}/a", "{w}/b"}, kMissingEngine, 2, -1, "", {}, " --- Could not locate necessary dll"},
        {"/checklog of a missing file says why", Engine::Real, {"/checklog", "{t}/none.html"}, 255, {}, {},
         "Message: The log file {t}/none.html cannot be read: not found.\n"},
        {"--help", Engine::Real, {"--help"}, 0, {}, {}, "  /ssotnd <algorithm> <days> <folder>...\n"},
        {"-h", Engine::Real, {"-h"}, 0, {}, {}, "--version\n"},
        {"/?", Engine::Real, {"/?"}, 0, {}, {}, "Exit codes"},
        {"the help lists failure code 21", Engine::Real, {"--help"}, 0, {}, {}, "\n    21            Overwritten"},
        {"--version", Engine::Real, {"--version"}, 0, {}, {}, "Kelnor Shredder 1."},
    };
}

void CheckCase(const Case& c) {
    CliSandbox box;
    box.UseEngine(c.engine);
    MakeWorkFiles(box);
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(Fill(arg, box));
    // The window commands open their windows on Qt's offscreen platform, never on the desktop
    // of whoever runs the tests ("/checklog" without a file is driven under Xvfb in tests/gui).
    const knr::testing::CommandResult run =
        box.Run(args, {"KNR_FAKE_ENGINE_RESULTS=" + c.fakeResults, "DISPLAY=", "WAYLAND_DISPLAY=",
                       "QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    if (!c.printed.empty()) {
        EXPECT_NE(run.output.find(Fill(c.printed, box)), std::string::npos) << run.output;
    }
    for (const std::string& path : c.gone) EXPECT_FALSE(fs::exists(Fill(path, box))) << path;
    for (const std::string& path : c.kept) EXPECT_TRUE(fs::exists(Fill(path, box))) << path;
    if (c.engine == Engine::Fake) {
        std::vector<std::string> expected;
        for (const std::string& call : c.calls) expected.push_back(Fill(call, box));
        EXPECT_EQ(RecordedCalls(box), expected);
    }
    if (c.logsInFolder >= 0) {
        EXPECT_EQ(box.LogFiles().size(), static_cast<size_t>(c.logsInFolder));
    }
    if (c.logRows >= 0) {
        const std::string log = box.Root() + "/run.html";
        EXPECT_EQ(ReadLogRows(log).size(), static_cast<size_t>(c.logRows)) << ReadFile(log);
        EXPECT_TRUE(box.LogVerifies(log));
        if (!c.logHas.empty()) {
            EXPECT_NE(ReadFile(log).find(Fill(c.logHas, box)), std::string::npos);
        }
    }
}

// A failing case names itself in gtest's output.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The test name of a case: its row number, then its name with every run of other characters
// than letters and digits made one "_" ("02_ss_with_three_items").
std::string CaseTestName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = (info.index < 10 ? "0" : "") + std::to_string(info.index) + "_";
    for (const char* at = info.param.name; *at != '\0'; ++at) {
        const bool keep = std::isalnum(static_cast<unsigned char>(*at)) != 0;
        if (keep) {
            name += *at;
        } else if (name.back() != '_') {
            name += '_';
        }
    }
    if (name.back() == '_') name.pop_back();
    return name;
}

class CliRunCase : public ::testing::TestWithParam<Case> {};

TEST_P(CliRunCase, CommandsArgumentsExitCodesAndLogs) { CheckCase(GetParam()); }

INSTANTIATE_TEST_SUITE_P(CliRunTest, CliRunCase, ::testing::ValuesIn(Cases()), CaseTestName);

// A terminal that reports 0 columns (script(1) makes one) is taken as 80 wide: the bar and
// every result line are drawn, and the failure is also told in words.
TEST(CliRunTest, ATerminalOfZeroColumnsShowsTheBarAndEveryLine) {
    CliSandbox box;
    MakeWorkFiles(box);
    const std::string shredded = box.Work() + "/a";
    const std::string missing = box.Work() + "/missing";
    const knr::testing::CommandResult run = box.RunInTerminal({"/ss", "0", shredded, missing}, {"NO_COLOR="});
    if (run.exitCode == -1) GTEST_SKIP() << "script(1) is not installed (scripts/test.sh installs it)";
    EXPECT_EQ(run.exitCode, 2) << run.output;
    const auto padded = [](std::string line) {
        if (line.size() < 80) line.append(80 - line.size(), ' ');
        return line;
    };
    const std::string expected[] = {
        "[" + std::string(78, 'X') + "]",
        "\r\x1b[92m" + padded(shredded) + "\x1b[39m\r\n",
        "\r\x1b[91m" + padded(missing + " 2 2") + "\x1b[39m\r\n",
        missing + ": Not found (No such file or directory)\r\n",
        "Application exiting.",
    };
    for (const std::string& part : expected) EXPECT_NE(run.output.find(part), std::string::npos) << part << "\n" << run.output;
    EXPECT_FALSE(fs::exists(shredded));
}

// A log written by "/ssl" verifies; one changed character makes it fail.
TEST(CliRunTest, CheckLogTellsAnUnchangedLogFromAChangedOne) {
    CliSandbox box;
    MakeWorkFiles(box);
    const std::string log = box.Root() + "/run.html";
    ASSERT_EQ(box.Run({"/ssl", "3", "/log:" + log, box.Work() + "/d1"}).exitCode, 0);
    const knr::testing::CommandResult good = box.Run({"/CHECKLOG", log});
    EXPECT_EQ(good.exitCode, 255);
    EXPECT_NE(good.output.find("Message: The log file is intact, not signed: its checksum is correct.\n"),
              std::string::npos)
        << good.output;

    std::string page = ReadFile(log);
    const size_t at = page.find(box.Work() + "/d1/f3");
    ASSERT_NE(at, std::string::npos);
    page[at + box.Work().size() + 5] = '4';
    std::ofstream(log, std::ios::binary | std::ios::trunc) << page;
    const knr::testing::CommandResult changed = box.Run({"/checklog", log});
    EXPECT_EQ(changed.exitCode, 255);
    EXPECT_NE(changed.output.find("Message: The log file has been changed or damaged"), std::string::npos)
        << changed.output;
}

// A FIFO in the place of any input file (the hives, the mount table, the log template, the
// page given to "/checklog") never makes the program wait for a writer: each run ends at once
// and names the file. A hang is caught by the deadline, and the process is then killed.
TEST(CliRunTest, FifoInputsEndTheRunAtOnceWithAMessage) {
    struct FifoCase {
        const char* name;
        std::vector<std::string> args;   // "{f}" the FIFO, "{w}" the work folder
        std::vector<std::string> env;    // "{f}" the FIFO
        bool templateIsFifo;
        std::string told;                // must appear in the output; "{f}" the FIFO
    };
    const std::string notRegular = "not a regular file (a pipe, socket or device)";
    const FifoCase cases[] = {
        {"machine hive", {"--help"}, {"KNR_MACHINE_HIVE={f}"}, false, "{f} is not used: " + notRegular},
        {"user hive", {"/ssl", "0", "{w}/a"}, {"KNR_USER_HIVE={f}"}, false, "{f} is not used: " + notRegular},
        {"mount table", {"/rasp", "0"}, {"KNR_MOUNT_TABLE={f}"}, false, "{f} is not used: " + notRegular},
        {"log template", {"/ssl", "0", "{w}/a"}, {}, true, "{f} is not used: " + notRegular},
        {"checklog page", {"/checklog", "{f}"}, {}, false, "The log file {f} cannot be read: " + notRegular},
    };
    for (const FifoCase& c : cases) {
        SCOPED_TRACE(c.name);
        CliSandbox box;
        MakeWorkFiles(box);
        const std::string fifo = c.templateIsFifo ? box.Root() + "/template/logfile.html" : box.Root() + "/fifo";
        fs::create_directories(fs::path(fifo).parent_path());
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        if (c.templateIsFifo) {
            std::ofstream(box.Root() + "/machine.reg", std::ios::app) << "\"TemplatePath\"=\"" << box.Root() << "/template\"\n";
        }
        const auto fill = [&](std::string text) {
            for (size_t at = text.find("{f}"); at != std::string::npos; at = text.find("{f}")) text.replace(at, 3, fifo);
            return Fill(text, box);
        };
        std::vector<std::string> args, env;
        for (const std::string& a : c.args) args.push_back(fill(a));
        for (const std::string& e : c.env) env.push_back(fill(e));
        const std::string output = box.Root() + "/output.txt";
        const pid_t pid = box.Start(args, output, env);
        ASSERT_GT(pid, 0);
        int status = 0;
        pid_t ended = 0;
        for (int waited = 0; waited < 1000 && (ended = ::waitpid(pid, &status, WNOHANG)) == 0; ++waited) ::usleep(10000);
        if (ended == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "still waiting after 10 s";
        }
        EXPECT_NE(ReadFile(output).find(fill(c.told)), std::string::npos) << ReadFile(output);
    }
}

// "/setup" with a registration that names a module no longer there registers the module
// beside the program and says what changed; the next log has its XML companion again.
TEST(CliRunTest, SetupRepairsAStaleRegistration) {
    if (::geteuid() != 0) GTEST_SKIP() << "registering the report component needs root";
    CliSandbox box;
    MakeWorkFiles(box);
    std::ofstream(box.Root() + "/machine.reg", std::ios::app)
        << "\n[HKEY_LOCAL_MACHINE\\CLSID\\{C6659361-1625-4746-931C-36014B146679}\\InprocServer32]\n"
        << "@=\"" << box.Root() << "/gone/KNRReport.dll\"\n";
    ASSERT_EQ(box.Run({"/ssl", "0", "/log:" + box.Root() + "/before.html", box.Work() + "/a"}).exitCode, 0);
    EXPECT_FALSE(fs::exists(box.Root() + "/before.xml"));
    const knr::testing::CommandResult setup = box.Run({"/setup"});
    EXPECT_EQ(setup.exitCode, 255);
    const std::string module = fs::canonical(std::string(KNR_BIN_DIR) + "/KNRReport.dll").string();
    EXPECT_NE(setup.output.find("Message: The report component was registered as " + box.Root() +
                                "/gone/KNRReport.dll, which cannot be loaded (not found); the entry now names " +
                                module + ".\n"),
              std::string::npos)
        << setup.output;
    ASSERT_EQ(box.Run({"/ssl", "0", "/log:" + box.Root() + "/after.html", box.Work() + "/b"}).exitCode, 0);
    EXPECT_TRUE(fs::exists(box.Root() + "/after.xml"));
    EXPECT_EQ(box.Run({"/setup"}).output, "");
}

// "/l" hands the log folder to xdg-open as one argument, spaces and all; without xdg-open
// it says where the folder is.
TEST(CliRunTest, OpenLogFolderStartsXdgOpenWithTheFolder) {
    CliSandbox box;
    const std::string logs = box.Root() + "/my logs; $(echo x)";
    box.UseEngine(Engine::Real, logs);
    const std::string bin = box.Root() + "/bin";
    fs::create_directories(bin);
    const std::string seen = box.Root() + "/xdg-open-args";
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << seen
                                     << "'\n";
    fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
    const knr::testing::CommandResult run = box.Run({"/L"}, {"PATH=" + bin + ":/usr/bin:/bin"});
    EXPECT_EQ(run.exitCode, 255) << run.output;
    EXPECT_EQ(ReadFile(seen), logs + "/\n");
    EXPECT_TRUE(fs::is_directory(logs));

    const knr::testing::CommandResult without = box.Run({"/l"}, {"PATH=" + box.Root() + "/nothing"});
    EXPECT_EQ(without.exitCode, 255);
    EXPECT_NE(without.output.find("Message: The log folder could not be opened (xdg-open could not be started): " +
                                  logs + "/\n"),
              std::string::npos)
        << without.output;
}

// With a key made by the key script and named in the machine settings, "/ssl" signs its log
// and "/checklog" names the key by the fingerprint the script printed; a changed byte is
// reported as a change, and the key's content is nowhere in the log.
TEST(CliRunTest, SignedLogNamesItsKey) {
    CliSandbox box;
    MakeWorkFiles(box);
    const std::string key = box.Root() + "/signing.pem";
    std::string made;
    if (std::FILE* pipe = popen((std::string(KNR_SOURCE_DIR) + "/scripts/make-log-key.sh '" + key + "'").c_str(), "r")) {
        char buffer[512];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) made.append(buffer, n);
        ASSERT_EQ(pclose(pipe), 0) << made;
    }
    const size_t at = made.find("fingerprint: ");
    ASSERT_NE(at, std::string::npos) << made;
    const std::string fingerprint = made.substr(at + 13, made.find('\n', at) - at - 13);
    struct stat info {};
    ASSERT_EQ(stat(key.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ofstream(box.Root() + "/machine.reg", std::ios::app) << "\"LogSigningKey\"=\"" << key << "\"\n";

    const std::string log = box.Root() + "/signed.html";
    ASSERT_EQ(box.Run({"/ssl", "3", "/log:" + log, box.Work() + "/d1"}).exitCode, 0);
    const knr::testing::CommandResult good = box.Run({"/checklog", log});
    EXPECT_NE(good.output.find("Message: The log file is intact and signed by key " + fingerprint + ".\n"),
              std::string::npos)
        << good.output;
    std::string page = ReadFile(log);
    const std::string secret = ReadFile(key);
    EXPECT_EQ(page.find(secret.substr(secret.find('\n') + 1, 40)), std::string::npos);
    page[page.find(box.Work() + "/d1/f3") + 3] ^= 1;
    std::ofstream(log, std::ios::binary | std::ios::trunc) << page;
    EXPECT_NE(box.Run({"/checklog", log}).output.find("Message: The log file has been changed"), std::string::npos);
}

}  // namespace
}  // namespace knr::test
// clang-format on
