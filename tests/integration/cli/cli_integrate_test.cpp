// "--integrate" adds the "Shred" entry to Nautilus's scripts and Thunar's custom actions of
// the user, keeps the user's own actions, changes nothing when run again, and
// "--integrate remove" takes away exactly what it added.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli_sandbox.h"

namespace knr::test {
namespace {

namespace fs = std::filesystem;

// Gives the user's Thunar file one action of their own, which must survive integration and come
// back byte for byte after removal, and puts a stray file under data that removal must leave
// alone.
TEST(CliIntegrate, AddsOnceAndRemovesOnlyItsOwnEntries) {
    CliSandbox box;
    const std::string script = box.Root() + "/data/nautilus/scripts/Shred";
    const std::string uca = box.Root() + "/config/Thunar/uca.xml";
    const std::string own =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<name>Open terminal</name>\n"
        "\t<unique-id>1234</unique-id>\n\t<command>xterm</command>\n</action>\n</actions>\n";
    fs::create_directories(fs::path(uca).parent_path());
    std::ofstream(uca) << own;
    std::ofstream(box.Root() + "/data/unrelated-script") << "#!/bin/sh\n";

    const knr::testing::CommandResult added = box.Run({"--integrate"});
    EXPECT_EQ(added.exitCode, 0) << added.output;
    EXPECT_NE(added.output.find("Message: Written: " + script), std::string::npos) << added.output;
    // The entries name the built program by its canonical path, single-quoted, so the expected
    // text is built from the same resolved path.
    const std::string program = fs::canonical(std::string(KNR_BIN_DIR) + "/knrshred").string();
    EXPECT_NE(ReadFile(script).find("exec '" + program + "' /s \"$@\""), std::string::npos) << ReadFile(script);
    // Nautilus's script file must carry the owner's execute bit.
    EXPECT_NE(fs::status(script).permissions() & fs::perms::owner_exec, fs::perms::none);
    const std::string withAction = ReadFile(uca);
    EXPECT_NE(withAction.find("<name>Open terminal</name>"), std::string::npos);
    EXPECT_NE(withAction.find("<command>'" + program + "' /s %F</command>"), std::string::npos) << withAction;

    // The upper-case spelling checks that the option is matched without regard to case; a second
    // run reports "already have" and leaves uca.xml identical.
    const knr::testing::CommandResult again = box.Run({"--INTEGRATE"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_NE(again.output.find("already have"), std::string::npos) << again.output;
    EXPECT_EQ(ReadFile(uca), withAction);

    const knr::testing::CommandResult removed = box.Run({"--integrate", "remove"});
    EXPECT_EQ(removed.exitCode, 0) << removed.output;
    EXPECT_FALSE(fs::exists(script));
    // Removal restores exactly the user's original file, not merely a file without the Shred
    // action.
    EXPECT_EQ(ReadFile(uca), own);
    EXPECT_TRUE(fs::exists(box.Root() + "/data/unrelated-script"));

    // An unknown word after --integrate fails with 255, the exit status of -1.
    const knr::testing::CommandResult wrong = box.Run({"--integrate", "sideways"});
    EXPECT_EQ(wrong.exitCode, 255);
}

}  // namespace
}  // namespace knr::test
