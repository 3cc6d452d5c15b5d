/*
 * Checks the platform user helpers against fixed release texts and against the running process's
 * own identity. ReleaseNumbers keeps at most three dotted numbers, pads missing ones with zero and
 * answers 0.0.0 when the text does not start with a number. The name checks only compare with the
 * process's own effective user.
 */
#include "platform/user.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace knr::platform {
namespace {

TEST(User, KernelReleaseKeepsMajorMinorPatch) {
    const std::pair<const char*, const char*> cases[] = {
        {"6.1.0-18-amd64", "6.1.0"},
        {"5.15.133.1-microsoft-standard-WSL2", "5.15.133"},
        {"6.8", "6.8.0"},
        {"4.19.0+", "4.19.0"},
        {"", "0.0.0"},
        {"rc1", "0.0.0"},
    };
    for (const auto& [release, expected] : cases) EXPECT_EQ(ReleaseNumbers(release), expected) << release;
    // KernelRelease already answers the trimmed numbers, so trimming it again must change nothing.
    EXPECT_EQ(ReleaseNumbers(KernelRelease()), KernelRelease());
}

TEST(User, NamesOfTheMachineAndTheUser) {
    EXPECT_EQ(ComputerName().find('.'), std::string::npos);
    EXPECT_FALSE(LoginName().empty());
    EXPECT_EQ(IsUserAdministrator(), ::geteuid() == 0);
}

}  // namespace
}  // namespace knr::platform
