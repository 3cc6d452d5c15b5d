// The folder check by identity: every spelling of the root and of the home folder, a folder
// above the home, a link, a folder holding a mount, another user's folder and the shared
// temporary folder, and (as root) real mount roots of a temporary and of another file system.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/folder_guard.h"
#include "temp_folder.h"

namespace knr::platform {
namespace {

using test::TempFolder;

// The owner given to folders that must belong to a user other than the one running the test.
constexpr uid_t kOtherUser = 4242;

// The tests show two rule sets. Under TempRules a link is followed and a world-writable sticky
// folder is excused from the mount and owner checks. Under CacheRules neither is true.
FolderRules TempRules() { return {true, true}; }
FolderRules CacheRules() { return {false, false}; }

class FolderGuardTest : public ::testing::Test {
protected:
    // Builds home/docs, scratch, data/usb and ram/x inside a temporary folder, and links link-home
    // to home. home is the only home the landmarks know.
    FolderGuardTest() {
        for (const char* folder : {"home/docs", "scratch", "data/usb", "ram/x"}) {
            std::filesystem::create_directories(temp_ / folder);
        }
        std::filesystem::create_directory_symlink(temp_ / "home", temp_ / "link-home");
        landmarks_.homes = {temp_ / "home"};
        // Mount points are data here: the check compares the folders above them by identity.
        landmarks_.mountPoints = {{"/", "ext4"}, {temp_ / "data/usb", "ext4"}, {temp_ / "ram/x", "tmpfs"}};
        // The caller's effective user is the owner the check expects.
        landmarks_.userId = static_cast<uint32_t>(::geteuid());
    }
    GuardedFolder Guard(const std::string& folder, const FolderRules& rules = TempRules()) const {
        return GuardFolder(folder, rules, landmarks_);
    }

    TempFolder temp_;
    FolderLandmarks landmarks_;
};

// Uses the real landmarks. Every text that reaches / through dots, doubled slashes, .. or the
// process's root link must be refused as Root.
TEST(FolderGuardRootTest, EverySpellingOfTheRootIsTheRoot) {
    const FolderLandmarks current = FolderLandmarks::Current();
    for (const char* root : {"/", "/.", "//", "/./", "/tmp/..", "/proc/self/root"}) {
        EXPECT_EQ(GuardFolder(root, TempRules(), current).refusal, FolderRefusal::Root) << root;
    }
}

TEST_F(FolderGuardTest, SpellingsOfTheHomeAndOfFoldersAboveItAreRefused) {
    const std::string t = temp_.Path();
    // Folders are compared by identity. Any spelling that reaches home, including one through the
    // link, is Home. A folder that contains home is HoldsHome. Folders inside home, and missing
    // ones, get their own results.
    const std::pair<std::string, FolderRefusal> cases[] = {
        {t + "/home", FolderRefusal::Home},           {t + "/home/", FolderRefusal::Home},
        {t + "/home/.", FolderRefusal::Home},         {t + "/home/../home", FolderRefusal::Home},
        {t + "/home/docs/..", FolderRefusal::Home},   {t + "/link-home", FolderRefusal::Home},
        {t + "/link-home/", FolderRefusal::Home},     {t, FolderRefusal::HoldsHome},
        {t + "/home/..", FolderRefusal::HoldsHome},   {t + "/scratch/../.", FolderRefusal::HoldsHome},
        {t + "/home/docs", FolderRefusal::None},      {t + "/scratch", FolderRefusal::None},
        {t + "/link-home/docs", FolderRefusal::None}, {t + "/missing", FolderRefusal::Missing},
    };
    for (const auto& [folder, refusal] : cases) EXPECT_EQ(Guard(folder).refusal, refusal) << folder;
    // realPath is the canonical form, without the trailing slash.
    EXPECT_EQ(Guard(t + "/home/docs/").realPath, std::filesystem::canonical(t + "/home/docs").string());
}

TEST_F(FolderGuardTest, ACacheFolderThatIsALinkIsNotFollowed) {
    const std::string t = temp_.Path();
    std::filesystem::create_directory_symlink(t + "/scratch", t + "/link-scratch");
    // Under cache rules a final link component is refused even when it points at home. Under temp
    // rules the same link is followed.
    EXPECT_EQ(Guard(t + "/link-home", CacheRules()).refusal, FolderRefusal::Link);
    EXPECT_EQ(Guard(t + "/link-scratch", CacheRules()).refusal, FolderRefusal::Link);
    EXPECT_EQ(Guard(t + "/link-scratch/", CacheRules()).refusal, FolderRefusal::None);  // "/" names the folder
    EXPECT_EQ(Guard(t + "/link-scratch", TempRules()).refusal, FolderRefusal::None);
}

TEST_F(FolderGuardTest, AFolderHoldingAMountIsRefusedUnlessTheMountIsTemporaryOrTheFolderShared) {
    const std::string t = temp_.Path();
    // The refusal also reports which mount it found inside the folder.
    const GuardedFolder data = Guard(t + "/data");
    EXPECT_EQ(data.refusal, FolderRefusal::HoldsMount);
    EXPECT_EQ(data.mountPoint, t + "/data/usb");
    EXPECT_EQ(Guard(t + "/data/usb/..").refusal, FolderRefusal::HoldsMount);
    // ram holds only a tmpfs mount, which does not count against it.
    EXPECT_EQ(Guard(t + "/ram").refusal, FolderRefusal::None);
    // A shared temporary folder may hold mounts: its walk never enters them.
    ::chmod((t + "/data").c_str(), 01777);
    EXPECT_EQ(Guard(t + "/data").refusal, FolderRefusal::None);
    // Cache rules get no such exception.
    EXPECT_EQ(Guard(t + "/data", CacheRules()).refusal, FolderRefusal::HoldsMount);
}

TEST_F(FolderGuardTest, AnotherUsersFolderIsRefusedUnlessItIsTheSharedTemporaryFolder) {
    // Giving a folder to another user needs chown, so the test skips unless it runs as root.
    if (::geteuid() != 0) GTEST_SKIP() << "folders of another user need root to be made";
    const std::string t = temp_.Path();
    for (const char* folder : {"/theirs", "/shared"}) {
        std::filesystem::create_directory(t + folder);
        ASSERT_EQ(::chown((t + folder).c_str(), kOtherUser, kOtherUser), 0);
    }
    ::chmod((t + "/shared").c_str(), 01777);
    EXPECT_EQ(Guard(t + "/theirs").refusal, FolderRefusal::NotOwned);
    EXPECT_EQ(Guard(t + "/shared").refusal, FolderRefusal::None);
    EXPECT_EQ(Guard(t + "/shared", CacheRules()).refusal, FolderRefusal::NotOwned);
}

// Unmounts on scope exit.
struct Mounted {
    std::string point;
    bool ok = false;
    // ok records whether the mount succeeded, so only a real mount is detached. MNT_DETACH
    // unmounts even while the mount is in use.
    ~Mounted() {
        if (ok) ::umount2(point.c_str(), MNT_DETACH);
    }
};

TEST_F(FolderGuardTest, AMountRootIsRefusedUnlessItIsATemporaryFileSystem) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting needs root";
    const std::string t = temp_.Path();
    std::filesystem::create_directories(t + "/bound");
    std::filesystem::create_directories(t + "/ramdisk");
    // A bind mount of scratch gives a mount root that is not a temporary file system. A 64k tmpfs
    // gives one that is.
    Mounted bound{t + "/bound",
                  ::mount((t + "/scratch").c_str(), (t + "/bound").c_str(), nullptr, MS_BIND, nullptr) == 0};
    Mounted ramdisk{t + "/ramdisk",
                    ::mount("knr-test", (t + "/ramdisk").c_str(), "tmpfs", 0, "size=64k,mode=0700") == 0};
    // If either mount fails the test skips rather than fails.
    if (!bound.ok || !ramdisk.ok) GTEST_SKIP() << "mounts are not permitted here";
    // IsMountRoot reads the live system rather than the landmarks: the bound folder is a mount
    // root, while its source folder is not.
    EXPECT_TRUE(IsMountRoot(t + "/bound"));
    EXPECT_TRUE(IsMountRoot(t + "/ramdisk/"));
    EXPECT_FALSE(IsMountRoot(t + "/scratch"));
    EXPECT_EQ(Guard(t + "/bound").refusal, FolderRefusal::MountRoot);
    EXPECT_EQ(Guard(t + "/ramdisk").refusal, FolderRefusal::None);
    // The real mount table: the sandbox now holds a bound folder.
    EXPECT_EQ(GuardFolder(t, TempRules(), FolderLandmarks::Current()).refusal, FolderRefusal::HoldsMount);
}

}  // namespace
}  // namespace knr::platform
