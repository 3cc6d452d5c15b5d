// The built program and its texts: without language modules it says so and exits 1; with
// LANG=de_DE.UTF-8 it speaks German. Each run gets temporary hives, so the module folder
// is the one the test registers (or the program's own).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "unit/platform/temp_folder.h"

extern char** environ;

namespace knr {
namespace {

const std::string kBin = KNR_BIN_DIR;

struct ProgramRun {
    std::string out;
    int code = -1;
};

// Runs the program with args (no shell) and answers its standard output and exit code.
ProgramRun RunProgram(const std::vector<std::string>& args) {
    ProgramRun run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> all = {kBin + "/knrshred"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) run.out.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.code = WEXITSTATUS(status);
    return run;
}

class TextRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_.Set("KNR_MACHINE_HIVE", temp_ / "machine.reg");
        env_.Set("KNR_USER_HIVE", temp_ / "user.reg");
        env_.Set("XDG_CONFIG_HOME", temp_ / "config");
        env_.Set("XDG_DATA_HOME", temp_ / "data");
        env_.Set("XDG_CACHE_HOME", temp_ / "cache");
        env_.Set("LC_ALL", std::nullopt);
        env_.Set("LC_MESSAGES", std::nullopt);
        env_.Set("LANG", "en_US.UTF-8");
    }
    // Registers folder as the language manager's folder.
    void RegisterLanguageFolder(const std::string& folder) {
        temp_.Write("machine.reg",
                    "Windows Registry Editor Version 5.00\n\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
                    "\"KNRLanguage.dll\"=\"" +
                        folder + "\"\n");
    }

    test::TempFolder temp_;
    test::ScopedEnv env_;
};

TEST_F(TextRunTest, WithoutLanguageModulesTheProgramSaysSoAndExitsOne) {
    const std::string empty = temp_ / "no-modules";
    const std::string managerOnly = temp_ / "manager-only";
    std::filesystem::create_directories(empty);
    std::filesystem::create_directories(managerOnly);
    std::filesystem::copy_file(kBin + "/KNRLanguage.dll", managerOnly + "/KNRLanguage.dll");
    const std::pair<std::string, std::string> cases[] = {
        {empty, "Message: Could not locate necessary dll 'KNRLanguage.dll'\r\n(" + empty + "/KNRLanguage.dll)\n"},
        {managerOnly, "Message: No language files were found! Please reinstall your product.\r\n(" + managerOnly +
                          "/KNRLanguage.dll)\n"},
    };
    for (const auto& [folder, message] : cases) {
        SCOPED_TRACE(folder);
        RegisterLanguageFolder(folder);
        const ProgramRun run = RunProgram({"/checklog", temp_ / "missing.html"});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out.rfind(message, 0), 0u) << run.out;  // the first thing printed
    }
}

// "/checklog" on a file that does not exist says so in the user's language.
TEST_F(TextRunTest, GermanLocaleShowsGermanTexts) {
    const std::string missing = temp_ / "missing.html";
    const std::pair<const char*, std::string> cases[] = {
        {"de_DE.UTF-8", "Message: Die Protokolldatei " + missing + " kann nicht gelesen werden: nicht vorhanden.\n"},
        {"en_US.UTF-8", "Message: The log file " + missing + " cannot be read: not found.\n"},
    };
    for (const auto& [lang, verdict] : cases) {
        SCOPED_TRACE(lang);
        test::ScopedEnv locale("LANG", lang);
        const ProgramRun run = RunProgram({"/checklog", missing});
        EXPECT_NE(run.out.find(verdict), std::string::npos) << "printed: " << run.out;
    }
}

// "/setup" that cannot write the machine hive says why in the user's language (the module
// itself prints nothing; as an ordinary user the reason is that root is needed).
TEST_F(TextRunTest, SetupFailureIsSaidInTheUsersLanguage) {
    temp_.Write("plain", "a file, not a folder\n");
    const std::string hive = temp_ / "plain/machine.reg";
    env_.Set("KNR_MACHINE_HIVE", hive);
    const bool root = ::geteuid() == 0;
    const std::pair<const char*, std::string> cases[] = {
        {"de_DE.UTF-8", root ? "Message: Die Berichtskomponente konnte nicht in " + hive +
                                   " registriert werden: ein Teil des Pfads ist kein Ordner.\n"
                             : "und erfordert Root-Rechte"},
        {"en_US.UTF-8", root ? "Message: The report component could not be registered in " + hive +
                                   ": a part of the path is not a folder.\n"
                             : "and needs root"},
    };
    for (const auto& [lang, sentence] : cases) {
        SCOPED_TRACE(lang);
        test::ScopedEnv locale("LANG", lang);
        const ProgramRun run = RunProgram({"/setup"});
        EXPECT_EQ(run.code, 255);
        EXPECT_NE(run.out.find(sentence), std::string::npos) << "printed: " << run.out;
    }
}

}  // namespace
}  // namespace knr
