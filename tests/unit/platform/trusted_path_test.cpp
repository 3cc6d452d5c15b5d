#include "platform/trusted_path.h"

#include "unit/platform/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace knr::platform {
namespace {

// A folder a/b/file.so below a temporary folder, with a link to b; modes and owners are
// set per case.
struct Tree {
    test::TempFolder temp;
    std::string a = temp / "a";
    std::string b = temp / "a/b";
    std::string file = temp.Write("a/b/file.so", "x");
    std::string link = temp / "link";
    Tree() { std::filesystem::create_directory_symlink(b, link); }
};

TEST(TrustedPath, StatusOfPathsAndWhatOffends) {
    Tree tree;
    EXPECT_EQ(CheckTrustedPath(tree.file).status, PathTrustStatus::Trusted);
    const PathTrust viaLink = CheckTrustedPath(tree.link + "/file.so");
    EXPECT_EQ(viaLink.status, PathTrustStatus::Trusted);
    EXPECT_EQ(viaLink.realPath, tree.file);

    const PathTrust missing = CheckTrustedPath(tree.b + "/none.so");
    EXPECT_EQ(missing.status, PathTrustStatus::Missing);
    EXPECT_EQ(missing.errorNumber, ENOENT);
    EXPECT_EQ(CheckTrustedPath("file.so").status, PathTrustStatus::Untrusted);

    // Write bits for others on the way make the first such step the offender; a sticky
    // folder is passable.
    ASSERT_EQ(::chmod(tree.a.c_str(), 0777), 0);
    PathTrust open = CheckTrustedPath(tree.link + "/file.so");
    EXPECT_EQ(open.status, PathTrustStatus::Untrusted);
    EXPECT_EQ(open.offender, tree.a);
    ASSERT_EQ(::chmod(tree.a.c_str(), 01777), 0);
    EXPECT_EQ(CheckTrustedPath(tree.file).status, PathTrustStatus::Trusted);
    ASSERT_EQ(::chmod(tree.file.c_str(), 0664), 0);
    open = CheckTrustedPath(tree.file);
    EXPECT_EQ(open.status, PathTrustStatus::Untrusted);
    EXPECT_EQ(open.offender, tree.file);
}

TEST(TrustedPath, OwnersThatCountForRootAndForAUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
    Tree tree;
    ASSERT_EQ(::chmod(tree.temp.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(tree.b.c_str(), 65534, 65534), 0);
    const PathTrust asRoot = CheckTrustedPath(tree.file);
    EXPECT_EQ(asRoot.status, PathTrustStatus::Untrusted);
    EXPECT_EQ(asRoot.offender, tree.b);

    // As user 65534 its own folder is fine, a file of a third user is not.
    ASSERT_EQ(::chown(tree.file.c_str(), 12345, 12345), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (::setresuid(65534, 65534, 65534) != 0) ::_exit(10);
        const PathTrust third = CheckTrustedPath(tree.file);
        if (third.status != PathTrustStatus::Untrusted || third.offender != tree.file) ::_exit(11);
        if (CheckTrustedPath(tree.b).status != PathTrustStatus::Trusted) ::_exit(12);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace knr::platform
