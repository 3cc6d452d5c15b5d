/*
 * Tests loading a shared module by path, looking up its exports, and moving an open module into a
 * new object. A failed load must keep an error number and a message that names the path, and must
 * resolve no symbols.
 */
#include "platform/dynamic_module.h"

#include "unit/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace knr::platform {
namespace {

const std::string kModule = std::string(KNR_TEST_MODULE_DIR) + "/KNRTestModule.dll";

TEST(DynamicModule, LoadsAndFindsExports) {
    DynamicModule module(kModule);
    ASSERT_TRUE(module.IsLoaded()) << module.ErrorText();
    auto* increment = reinterpret_cast<int (*)(int)>(module.Symbol("KnrTestIncrement"));
    ASSERT_NE(increment, nullptr);
    EXPECT_EQ(increment(41), 42);
    EXPECT_EQ(module.Symbol("KnrNoSuchExport"), nullptr);

    // After the move the source reports nothing loaded, while the target still resolves exports.
    DynamicModule moved = std::move(module);
    EXPECT_FALSE(module.IsLoaded());
    EXPECT_NE(moved.Symbol("KnrTestIncrement"), nullptr);
}

TEST(DynamicModule, FailuresCarryTheLoaderTextAndANumber) {
    test::TempFolder folder;
    struct Case {
        std::string path;
        int error;
    };
    // A missing file must give ENOENT. A text file and a folder must both give ENOEXEC.
    const Case cases[] = {
        {folder / "KNRMissing.dll", ENOENT},
        {folder.Write("KNRText.dll", "not a shared object\n"), ENOEXEC},
        {folder.Path(), ENOEXEC},
    };
    for (const Case& c : cases) {
        DynamicModule module(c.path);
        EXPECT_FALSE(module.IsLoaded()) << c.path;
        EXPECT_EQ(module.ErrorNumber(), c.error) << c.path;
        EXPECT_NE(module.ErrorText().find(c.path), std::string::npos) << module.ErrorText();
        EXPECT_EQ(module.Symbol("KnrTestIncrement"), nullptr);
    }
}

}  // namespace
}  // namespace knr::platform
