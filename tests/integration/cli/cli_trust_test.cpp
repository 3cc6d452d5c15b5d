// Run as root, the program loads an engine module only from a file that no one but root can
// change along its whole path: a registered module folder that another user can write (or
// that belongs to another user, or a module file with a group write bit) is refused with a
// message naming the path, and the job reports the engine as missing and shreds nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli_sandbox.h"

namespace knr::test {
namespace {

namespace fs = std::filesystem;

struct TrustCase {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner;
    mode_t moduleMode;
    bool refused;
    bool moduleOffends;  // the message names the module file rather than its folder
};

TEST(CliTrust, ModuleFolderThatOthersCanChangeIsRefusedAsRoot) {
    if (::geteuid() != 0) GTEST_SKIP() << "the root rules apply to runs as root";
    const TrustCase cases[] = {
        {"folder writable by everyone", 0777, 0, 0755, true, false},
        {"folder writable by its group", 0775, 0, 0755, true, false},
        {"folder of another user", 0755, 65534, 0755, true, false},
        {"module writable by its group", 0755, 0, 0775, true, true},
        {"sticky folder, module of root", 01777, 0, 0755, false, false},
        {"folder of root, no write bits for others", 0755, 0, 0755, false, false},
    };
    for (const TrustCase& c : cases) {
        SCOPED_TRACE(c.name);
        CliSandbox box;
        const std::string modules = box.Root() + "/modules";
        fs::create_directories(modules);
        fs::copy_file(std::string(KNR_BIN_DIR) + "/KNRShredding.dll", modules + "/KNRShredding.dll");
        ASSERT_EQ(::chmod((modules + "/KNRShredding.dll").c_str(), c.moduleMode), 0);
        ASSERT_EQ(::chown(modules.c_str(), c.folderOwner, 0), 0);
        ASSERT_EQ(::chmod(modules.c_str(), c.folderMode), 0);
        std::ofstream(box.Root() + "/machine.reg") << "Windows Registry Editor Version 5.00\n\n"
                                                      "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
                                                      "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR
                                                      "\"\n"
                                                      "\"KNRShredding.dll\"=\""
                                                   << modules << "\"\n";
        const std::string target = box.Work() + "/secret";
        std::ofstream(target) << "secret\n";

        const knr::testing::CommandResult run = box.Run({"/ss", "0", target});
        const std::string offender = c.moduleOffends ? modules + "/KNRShredding.dll" : modules;
        const std::string refusal = "Message: Not loaded: " + modules +
                                    "/KNRShredding.dll. As root, only files that no "
                                    "one but root can change are loaded, and " +
                                    offender + " belongs to another user or can be written by others.";
        if (c.refused) {
            EXPECT_NE(run.output.find(refusal), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("Could not locate necessary dll 'KNRShredding.dll'"), std::string::npos)
                << run.output;
            EXPECT_TRUE(fs::exists(target));
        } else {
            EXPECT_EQ(run.output.find("Not loaded"), std::string::npos) << run.output;
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_FALSE(fs::exists(target));
        }
    }
}

}  // namespace
}  // namespace knr::test
