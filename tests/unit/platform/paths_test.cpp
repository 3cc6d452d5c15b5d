/*
 * Tests the path helpers: XDG folder lookup with its home defaults, the temp folder, parent
 * folders and trailing-slash trimming. It also covers replacing one file atomically from several
 * threads, finding the running executable and creating nested folders. Environment changes go
 * through ScopedEnv and file tests through TempFolder, and both are undone at scope end.
 */
#include "platform/paths.h"

#include "unit/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace knr::platform {
namespace {

// Only absolute values count: a relative or empty variable falls back to HOME, whose trailing
// slash is dropped, so /home/u/ gives /home/u/.config.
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
        // A new ScopedEnv for each case restores HOME and the variable before the next case.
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
    // Repeated slashes count as one, the root is its own parent, and a bare name's parent is '.'.
    const std::pair<const char*, const char*> parents[] = {
        {"/a/b", "/a"}, {"/a/b/", "/a"}, {"/a", "/"}, {"/", "/"}, {"b", "."}, {"a//b", "a"},
    };
    for (const auto& [path, parent] : parents) EXPECT_EQ(ParentFolder(path), parent) << path;
    // Trimming keeps a lone root, so // becomes /, and leaves the empty string empty.
    const std::pair<const char*, const char*> trimmed[] = {
        {"/a/b/", "/a/b"}, {"/a//", "/a"}, {"/", "/"}, {"//", "/"}, {"a", "a"}, {"", ""},
    };
    for (const auto& [path, result] : trimmed) EXPECT_EQ(WithoutTrailingSlashes(path), result) << path;
}

// Writers that replace one file at the same time each get a temporary file of their own: every
// replacement succeeds, the file ends whole as one of them wrote it, nothing else is left.
TEST(Paths, ConcurrentReplacementsNeverShareATemporaryFile) {
    test::TempFolder folder;
    const std::string target = folder.Write("state", "old");
    std::vector<std::string> contents;
    for (int i = 0; i < 4; ++i) contents.push_back(std::string(64 * 1024, static_cast<char>('a' + i)));
    std::atomic<int> failures{0};
    {
        // The jthreads join when this block ends, so every write has finished before the checks
        // below.
        std::vector<std::jthread> writers;
        for (const std::string& content : contents) {
            writers.emplace_back([&, content] {
                for (int round = 0; round < 20; ++round) {
                    // Four writers times twenty rounds make eighty replacements, and each must
                    // answer 0.
                    if (ReplaceFileAtomically(target, content, 0640) != 0) ++failures;
                }
            });
        }
    }
    EXPECT_EQ(failures.load(), 0);
    const std::string now = test::ReadFile(target);
    // Each content is 64 KiB of one letter, so a mixed or partial file would match none of them.
    EXPECT_NE(std::find(contents.begin(), contents.end(), now), contents.end());
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // Exactly one entry left means no temporary file remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(Paths, ExecutablePathIsThisProgram) {
    const std::string path = ExecutablePath();
    ASSERT_FALSE(path.empty());
    struct stat mine {
    }, named{};
    // Comparing inode numbers with /proc/self/exe accepts any path that names the same file.
    ASSERT_EQ(::stat("/proc/self/exe", &mine), 0);
    ASSERT_EQ(::stat(path.c_str(), &named), 0);
    EXPECT_EQ(mine.st_ino, named.st_ino);
}

TEST(Paths, CreateFoldersMakesParentsAndRefusesFiles) {
    test::TempFolder folder;
    EXPECT_EQ(CreateFolders(folder / "a/b/c"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b/c"));
    // A second call on folders that already exist still answers 0.
    EXPECT_EQ(CreateFolders(folder / "a/b/c"), 0);
    const std::string file = folder.Write("file", "x");
    EXPECT_EQ(CreateFolders(file), ENOTDIR);
    // A path below a regular file also gives ENOTDIR.
    EXPECT_EQ(CreateFolders(file + "/below"), ENOTDIR);
}

}  // namespace
}  // namespace knr::platform
