#include "platform/paths.h"

#include "unit/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

namespace knr::platform {
namespace {

TEST(Paths, XdgFoldersTakeAbsoluteVariablesElseTheHomeDefaults) {
    struct Case {
        XdgFolder which;
        const char* variable;
        std::optional<std::string> value;
        const char* expected;
    };
    const Case cases[] = {
        {XdgFolder::Config, "XDG_CONFIG_HOME", "/x/config/", "/x/config"},
        {XdgFolder::Config, "XDG_CONFIG_HOME", std::nullopt, "/home/u/.config"},
        {XdgFolder::Config, "XDG_CONFIG_HOME", "relative/ignored", "/home/u/.config"},
        {XdgFolder::Data, "XDG_DATA_HOME", "/x/data", "/x/data"},
        {XdgFolder::Data, "XDG_DATA_HOME", "", "/home/u/.local/share"},
        {XdgFolder::Cache, "XDG_CACHE_HOME", "/x/cache", "/x/cache"},
        {XdgFolder::Cache, "XDG_CACHE_HOME", std::nullopt, "/home/u/.cache"},
    };
    for (const Case& c : cases) {
        test::ScopedEnv env("HOME", "/home/u/");
        env.Set(c.variable, c.value);
        EXPECT_EQ(XdgFolderPath(c.which), c.expected) << c.variable << "=" << c.value.value_or("(unset)");
    }
}

TEST(Paths, TempFolderAndParentFolder) {
    {
        test::ScopedEnv env("TMPDIR", "/var/tmp/");
        EXPECT_EQ(TempFolder(), "/var/tmp");
        env.Set("TMPDIR", std::nullopt);
        EXPECT_EQ(TempFolder(), "/tmp");
    }
    const std::pair<const char*, const char*> parents[] = {
        {"/a/b", "/a"}, {"/a/b/", "/a"}, {"/a", "/"}, {"/", "/"}, {"b", "."}, {"a//b", "a"},
    };
    for (const auto& [path, parent] : parents) EXPECT_EQ(ParentFolder(path), parent) << path;
}

TEST(Paths, ExecutablePathIsThisProgram) {
    const std::string path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    struct stat mine {}, named {};
    ASSERT_EQ(::stat("/proc/self/exe", &mine), 0);
    ASSERT_EQ(::stat(path.c_str(), &named), 0);
    EXPECT_EQ(mine.st_ino, named.st_ino);
}

TEST(Paths, CreateFoldersMakesParentsAndRefusesFiles) {
    test::TempFolder folder;
    EXPECT_EQ(CreateFolders(folder / "a/b/c"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b/c"));
    EXPECT_EQ(CreateFolders(folder / "a/b/c"), 0);
    const std::string file = folder.Write("file", "x");
    EXPECT_EQ(CreateFolders(file), ENOTDIR);
    EXPECT_EQ(CreateFolders(file + "/below"), ENOTDIR);
}

}  // namespace
}  // namespace knr::platform
