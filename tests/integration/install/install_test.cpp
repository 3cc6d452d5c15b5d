// The installed tree is complete and relocatable: installed into a temporary prefix and then
// moved, the program still finds its modules and template beside its real file and shreds
// a file, started from "/" through the bin/knrshred link. Run as root, the build folder is
// hidden under an empty file system for the run, so nothing can come from there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forensic/support/run_command.h"
#include "unit/platform/temp_folder.h"

namespace knr::test {
namespace {

namespace fs = std::filesystem;
using knr::testing::RunCommand;

TEST(Install, MovedTreeRunsFromAnywhere) {
    TempFolder temp;
    const std::string prefix = temp / "prefix";
    const knr::testing::CommandResult install =
        RunCommand({KNR_CMAKE_COMMAND, "--install", KNR_BUILD_DIR, "--prefix", prefix});
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const std::string moved = temp / "elsewhere/knrshred";
    fs::create_directories(fs::path(moved).parent_path());
    fs::rename(prefix, moved);
    for (const char* file :
         {"bin/knrshred", "lib/knrshred/knrshred", "lib/knrshred/KNRShredding.dll", "lib/knrshred/KNRLanguage.dll",
          "lib/knrshred/KNRLanguage_DEU.dll", "lib/knrshred/KNRReport.dll", "lib/knrshred/KNRResource.dll",
          "lib/knrshred/template/logfile.html", "share/man/man1/knrshred.1.gz", "share/man/de/man1/knrshred.1.gz",
          "share/bash-completion/completions/knrshred", "share/zsh/vendor-completions/_knrshred",
          "share/fish/vendor_completions.d/knrshred.fish", "share/applications/com.tolvane.knrshred.shred.desktop",
          "share/metainfo/com.tolvane.knrshred.metainfo.xml"})
        EXPECT_TRUE(fs::exists(moved + "/" + file)) << file;
    EXPECT_TRUE(fs::is_symlink(moved + "/bin/knrshred"));

    const std::string target = temp.Write("data/secret.txt", "secret\n");
    const std::string log = temp / "data/run.html";
    std::ofstream(temp / "empty.reg") << "Windows Registry Editor Version 5.00\n";
    const std::vector<std::string> env = {"KNR_MACHINE_HIVE=" + temp / "empty.reg",
                                          "KNR_USER_HIVE=" + temp / "empty.reg",
                                          "HOME=" + temp.Path(),
                                          "XDG_DATA_HOME=" + temp / "data",
                                          "LANG=C.UTF-8",
                                          "LC_ALL=",
                                          "LC_MESSAGES="};
    std::vector<std::string> argv = {"env", "-C", "/", moved + "/bin/knrshred", "/ssl", "0", "/log:" + log, target};
    if (::geteuid() == 0) {
        argv = {"unshare", "-m", "sh", "-c", "mount -t tmpfs none \"$0\" && exec \"$@\"", KNR_BUILD_DIR};
        for (const std::string& word :
             {std::string("env"), std::string("-C"), std::string("/"), moved + "/bin/knrshred", std::string("/ssl"),
              std::string("0"), "/log:" + log, target})
            argv.push_back(word);
    }
    const knr::testing::CommandResult run = RunCommand(argv, env);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(target)) << run.output;
    EXPECT_EQ(run.output.find("Could not locate"), std::string::npos) << run.output;
    EXPECT_NE(ReadFile(log).find("secret.txt"), std::string::npos);
}

}  // namespace
}  // namespace knr::test
