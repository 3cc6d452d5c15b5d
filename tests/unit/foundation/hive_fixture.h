// Points the machine and user hives at files of a temporary folder for one test.
#pragma once

#include "unit/platform/temp_folder.h"

#include <gtest/gtest.h>

namespace knr::test {

class HiveFixture : public ::testing::Test {
protected:
    HiveFixture() {
        env_.Set("KNR_MACHINE_HIVE", folder_ / "machine.reg");
        env_.Set("KNR_USER_HIVE", folder_ / "user.reg");
    }
    void WriteMachine(const std::string& body) {
        folder_.Write("machine.reg", "Windows Registry Editor Version 5.00\n\n" + body);
    }
    void WriteUser(const std::string& body) {
        folder_.Write("user.reg", "Windows Registry Editor Version 5.00\n\n" + body);
    }

    TempFolder folder_;
    ScopedEnv env_;
};

}  // namespace knr::test
