// The trash model: .trashinfo records, which trash folders are used, the item list with its
// counts and sizes, the row split and the way back from a row to its item.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "foundation/text_service.h"
#include "recycle/recycle_items.h"
#include "recycle/trash_folders.h"
#include "recycle/trash_info.h"
#include "text/percent_coding.h"
#include "recycle_sandbox.h"

namespace knr {
namespace {

using test::RecycleSandbox;

TEST(TrashInfoTest, RecordsAreReadOrRefused) {
    struct Case {
        const char* text;
        std::optional<std::string> path;
    };
    // Path values are percent-decoded and may be relative; CRLF line ends, comments and blank
    // lines before the group are allowed; the first Path in the group wins, and later groups are
    // ignored. Text is refused when it is empty, has no group, has the wrong group, or has a
    // missing or empty Path, a bad or cut-off escape, an encoded NUL, or a ".." segment written
    // plainly or encoded.
    const Case cases[] = {
        {"[Trash Info]\nPath=/home/u/a%20b.txt\nDeletionDate=2024-01-02T03:04:05\n", "/home/u/a b.txt"},
        {"[Trash Info]\r\nPath=docs/r%C3%A9sum%C3%A9.txt\r\n", "docs/résumé.txt"},
        {"# written by hand\n\n[Trash Info]\nDeletionDate=2024-01-02T03:04:05\nPath=/x/100%25%2Fy\n", "/x/100%/y"},
        {"[Trash Info]\nPath=/first\nPath=/second\n[Other Group]\nPath=/third\n", "/first"},
        {"", std::nullopt},
        {"garbage without a group\n", std::nullopt},
        {"[Other]\nPath=/x\n", std::nullopt},
        {"[Trash Info]\nDeletionDate=2024-01-02T03:04:05\n", std::nullopt},
        {"[Trash Info]\nPath=\n", std::nullopt},
        {"[Trash Info]\nPath=/a/%zz\n", std::nullopt},
        {"[Trash Info]\nPath=/a/%4\n", std::nullopt},
        {"[Trash Info]\nPath=/a/%00b\n", std::nullopt},
        {"[Trash Info]\nPath=../../etc/passwd\n", std::nullopt},
        {"[Trash Info]\nPath=/a/%2E%2E/b\n", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TrashInfo> info = ParseTrashInfo(c.text);
        // A parse must succeed exactly when the case expects a path.
        ASSERT_EQ(info.has_value(), c.path.has_value()) << c.text;
        if (info) {
            EXPECT_EQ(info->path, *c.path) << c.text;
        }
    }
}

TEST(TrashInfoTest, FormerPathsAndEncoding) {
    // A relative record path is joined onto the drive's top folder.
    EXPECT_EQ(FormerPath({"docs/a.txt", ""}, "/mnt/d"), "/mnt/d/docs/a.txt");
    // When the top is "/" the result has a single slash, not two.
    EXPECT_EQ(FormerPath({"a.txt", ""}, "/"), "/a.txt");
    // An absolute record path is kept as it is, whatever the top.
    EXPECT_EQ(FormerPath({"/home/u/a.txt", ""}, "/mnt/d"), "/home/u/a.txt");
    // Holds a space, a percent sign, a two-byte UTF-8 letter and a newline, each of which needs
    // escaping in a URI path.
    const std::string odd = "/x/a b%c\xC3\xA9\n.txt";
    // Slashes, dots and letters stay plain, and each byte of the non-ASCII letter gets its own
    // escape.
    EXPECT_EQ(PercentEncode(odd, PercentPlain::UriPath), "/x/a%20b%25c%C3%A9%0A.txt");
    // Decoding what was encoded gives back the exact bytes.
    EXPECT_EQ(PercentDecode(PercentEncode(odd, PercentPlain::UriPath)), odd);
}

class TrashFolderTest : public RecycleSandbox {};

// The per-drive trash of D in several layouts; C holds the home and its trash.
TEST_F(TrashFolderTest, DriveTrashNeedsStickySharedFolderAndNoLinks) {
    struct Case {
        const char* name;
        void (*build)(const std::string& top);
        // Each layout is built under D's top folder.
        const char* expected;  // relative to D's top, "" for none
    };
    // Static storage lets the captureless lambdas below read it, so they still convert to the
    // plain function pointer in Case.
    static const std::string uid = Uid();
    // A shared .Trash is used only when it is a real folder with the sticky bit. Without that bit
    // the lookup falls back to the user's own .Trash-uid, if there is one. Any link on the way, at
    // the shared folder, the own trash or its files folder, rules the folder out. An own trash is
    // accepted even before its files and info exist.
    const Case cases[] = {
        {"shared with sticky bit",
         [](const std::string& top) {
             std::filesystem::create_directories(top + "/.Trash/" + uid + "/files");
             ::chmod((top + "/.Trash").c_str(), 01777);
         },
         ".Trash/"},
        {"shared without sticky bit falls back",
         [](const std::string& top) {
             std::filesystem::create_directories(top + "/.Trash/" + uid + "/files");
             ::chmod((top + "/.Trash").c_str(), 0777);
             std::filesystem::create_directories(top + "/.Trash-" + uid + "/files");
         },
         ".Trash-"},
        {"shared without sticky bit only",
         [](const std::string& top) {
             std::filesystem::create_directories(top + "/.Trash/" + uid + "/files");
             ::chmod((top + "/.Trash").c_str(), 0777);
         },
         ""},
        {"shared as a link to a sticky folder",
         [](const std::string& top) {
             // The sticky folder can be reached only through the link named .Trash.
             std::filesystem::create_directories(top + "/elsewhere/" + uid + "/files");
             ::chmod((top + "/elsewhere").c_str(), 01777);
             ::symlink((top + "/elsewhere").c_str(), (top + "/.Trash").c_str());
         },
         ""},
        {"own trash as a link",
         [](const std::string& top) {
             std::filesystem::create_directories(top + "/elsewhere/files");
             ::symlink((top + "/elsewhere").c_str(), (top + "/.Trash-" + uid).c_str());
         },
         ""},
        {"own trash whose files folder is a link",
         [](const std::string& top) {
             std::filesystem::create_directories(top + "/.Trash-" + uid);
             // The files entry points out of the trash at this folder.
             std::filesystem::create_directories(top + "/victim");
             ::symlink((top + "/victim").c_str(), (top + "/.Trash-" + uid + "/files").c_str());
         },
         ""},
        {"own trash without files and info yet",
         [](const std::string& top) { std::filesystem::create_directories(top + "/.Trash-" + uid); }, ".Trash-"},
        {"no trash", [](const std::string&) {}, ""},
    };
    for (const Case& c : cases) {
        // Each layout starts from an empty D so that no case sees folders left by another.
        std::filesystem::remove_all(Drive('D'));
        std::filesystem::create_directories(Drive('D'));
        c.build(Drive('D'));
        std::string expected;
        // The case's short code is turned into the full path expected for D.
        if (std::string(c.expected) == ".Trash/") expected = Drive('D') + "/.Trash/" + uid;
        if (std::string(c.expected) == ".Trash-") expected = Drive('D') + "/.Trash-" + uid;
        EXPECT_EQ(FindRecycleFolder(Drives(), 'D'), expected) << c.name;
    }
}

TEST_F(TrashFolderTest, HomeTrashBelongsToTheDriveHoldingTheHome) {
    std::filesystem::create_directories(HomeTrash() + "/files");
    // C also holds a drive trash of its own, beside the home trash.
    std::filesystem::create_directories(Drive('C') + "/.Trash-" + Uid() + "/files");
    // The home trash is chosen for C over C's drive trash.
    EXPECT_EQ(FindRecycleFolder(Drives(), 'C'), HomeTrash());
    EXPECT_EQ(FindRecycleFolder(Drives(), 'D'), "");
    EXPECT_EQ(FindRecycleFolder(Drives(), 'E'), "");
    // Both of C's trash folders are listed, with the home trash first.
    const std::vector<TrashFolder> all = UserTrashFolders(Drives());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].path, HomeTrash());
    EXPECT_EQ(all[0].driveLetter, 'C');
    EXPECT_EQ(all[1].path, Drive('C') + "/.Trash-" + Uid());
}

TEST_F(TrashFolderTest, AnotherUsersTrashIsNotUsed) {
    // Giving a folder to another owner works only as root.
    if (::geteuid() != 0) GTEST_SKIP() << "changing an owner needs root";
    const std::string own = Drive('D') + "/.Trash-" + Uid();
    std::filesystem::create_directories(own + "/files");
    // An own trash owned by another user is refused.
    ASSERT_EQ(::chown(own.c_str(), 4242, 4242), 0);
    EXPECT_EQ(FindRecycleFolder(Drives(), 'D'), "");
    // The trash folder goes back to owner 0 while its files folder goes to the other user, and the
    // lookup still refuses it.
    ASSERT_EQ(::chown(own.c_str(), 0, 0), 0);
    ASSERT_EQ(::chown((own + "/files").c_str(), 4242, 4242), 0);
    EXPECT_EQ(FindRecycleFolder(Drives(), 'D'), "");
}

class RecycleItemsTest : public RecycleSandbox {};

TEST_F(RecycleItemsTest, ItemsCarryFormerPathsCountsAndSizes) {
    Trash(HomeTrash(), "report.txt", std::string(5000, 'r'), Record("/report.txt"));
    // Trash writes a plain file, which is swapped for a folder in the next steps.
    Trash(HomeTrash(), "photos", "", Record("/home/user/my%20photos"));
    std::filesystem::remove(HomeTrash() + "/files/photos");
    WriteAt(HomeTrash() + "/files/photos/a", std::string(10, 'a'));
    WriteAt(HomeTrash() + "/files/photos/b", std::string(20, 'b'));
    WriteAt(HomeTrash() + "/files/photos/sub/c", std::string(30, 'c'));
    // A hidden file, left out of both the count and the size: photos has 3 files and 60 bytes.
    WriteAt(HomeTrash() + "/files/photos/.thumbnail", std::string(999, 't'));
    std::filesystem::create_directories(HomeTrash() + "/files/photos/empty");
    const std::string driveTrash = Drive('D') + "/.Trash-" + Uid();
    // A relative record on a drive trash, so its display path is D's top joined with
    // work/notes.txt.
    Trash(driveTrash, "notes.txt", "n", Record("work/notes.txt"));
    // No record text at all, so the item has no info path and its display path is its place in the
    // trash.
    Trash(driveTrash, "lost.txt", "l", "");
    // A record file that does not parse: the item still has an info path but no record.
    Trash(driveTrash, "broken.txt", "b", "not a record");

    const std::vector<RecycleItem> items = EnumerateRecycleBin(Drives());
    struct Expected {
        std::string physical, display;
        int32_t count;
        uint64_t bytes;
        bool record;
    };
    // Expected in this order: the home trash's items first, then D's, each set sorted by name.
    const Expected expected[] = {
        {HomeTrash() + "/files/photos", "/home/user/my photos", 3, 60, true},
        {HomeTrash() + "/files/report.txt", "/report.txt", 1, 5000, true},
        {driveTrash + "/files/broken.txt", driveTrash + "/files/broken.txt", 1, 1, false},
        {driveTrash + "/files/lost.txt", driveTrash + "/files/lost.txt", 1, 1, false},
        {driveTrash + "/files/notes.txt", Drive('D') + "/work/notes.txt", 1, 1, true},
    };
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].physicalPath, expected[i].physical);
        EXPECT_EQ(items[i].displayPath, expected[i].display);
        EXPECT_EQ(items[i].fileCount, expected[i].count) << items[i].physicalPath;
        EXPECT_EQ(items[i].totalBytes, expected[i].bytes) << items[i].physicalPath;
        EXPECT_EQ(items[i].hasRecord, expected[i].record) << items[i].physicalPath;
    }
    // items[3] is lost.txt, which has no record file; items[2] is broken.txt, whose unreadable
    // record is still named.
    EXPECT_EQ(items[3].infoPath, "");
    EXPECT_EQ(items[2].infoPath, driveTrash + "/info/broken.txt.trashinfo");
}

TEST_F(RecycleItemsTest, CountPathAndSizeColumn) {
    WriteAt(root_ + "/item/a", std::string(10, 'a'));
    WriteAt(root_ + "/item/b", std::string(20, 'b'));
    WriteAt(root_ + "/item/c", std::string(30, 'c'));
    WriteAt(root_ + "/item/.hidden", std::string(40, 'h'));
    WriteAt(root_ + "/item/.cache/x", std::string(50, 'x'));
    std::filesystem::create_directories(root_ + "/item/empty");
    ::symlink((root_ + "/item").c_str(), (root_ + "/item/loop").c_str());
    uint64_t bytes = 0;
    // a, b and c count, and so does the link; the hidden file, the hidden folder and the empty
    // folder do not.
    EXPECT_EQ(KNRCountPath(root_ + "/item", &bytes), 4);  // the link counts as one entry of size 0
    // 10 + 20 + 30; the link adds nothing.
    EXPECT_EQ(bytes, 60u);
    // Whole KiB rounded down: 60 gives 0, and 5000 / 1024 = 4.88 gives 4.
    EXPECT_EQ(SizeColumnText(bytes), "0 KB");
    EXPECT_EQ(SizeColumnText(5000), "4 KB");
    // 5 TiB / 1024 = 5 × 2^30 = 5368709120, which is above 2^32, so the value is not cut to 32
    // bits.
    EXPECT_EQ(SizeColumnText(uint64_t{5} << 40), "5368709120 KB");

    // Given a starting value so the test can see that a missing path leaves the total alone.
    bytes = 7;
    ::testing::internal::CaptureStdout();
    // A missing path still counts as one entry and prints this message.
    EXPECT_EQ(KNRCountPath(root_ + "/missing", &bytes), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Invalid File Handle in dll KNRCountPath. GetLastError reports 2\n");
    EXPECT_EQ(bytes, 7u);
}

TEST(SplitDisplayPathTest, NameAndFolder) {
    struct Case {
        const char* path;
        const char* name;
        const char* folder;
    };
    const Case cases[] = {
        {"/report.txt", "report.txt", "/"},
        {"/home/user/my photos", "my photos", "/home/user"},
        {"loose", "loose", ""},
        {"/home/user/", "", "/home/user"},
    };
    for (const Case& c : cases) {
        const DisplayPathParts parts = SplitDisplayPath(c.path);
        EXPECT_EQ(parts.name, c.name) << c.path;
        EXPECT_EQ(parts.folder, c.folder) << c.path;
    }
}

TEST_F(RecycleItemsTest, RowTextsMapBackToTheirItems) {
    Trash(HomeTrash(), "report.txt", "r", Record("/report.txt"));
    Trash(HomeTrash(), "photos", "", Record("/home/user/photos"));
    std::filesystem::remove(HomeTrash() + "/files/photos");
    WriteAt(HomeTrash() + "/files/photos/a.jpg", "a");
    // Its name begins with "photos", so a lookup that matched only by prefix would be caught here.
    Trash(HomeTrash(), "photos2", "p", Record("/home/user/photos2"));
    const std::vector<RecycleItem> items = EnumerateRecycleBin(Drives());

    // The row of an item of the root folder: folder "/" joined to the name with a "/".
    const DisplayPathParts parts = SplitDisplayPath("/report.txt");
    // This gives "//report.txt", so the doubled slash must still find the item.
    const RecycleLookup row = LookupRecycleItem(items, parts.folder + "/" + parts.name);
    EXPECT_EQ(row.path, HomeTrash() + "/files/report.txt");
    // The row's file count and size come back with its path.
    EXPECT_EQ(row.fileCount, 1);
    EXPECT_EQ(row.totalBytes, 1u);

    struct Case {
        std::string text;
        std::string path;
    };
    // A physical path gives back the display path and a display path gives back the physical one.
    // Doubled slashes are accepted, and so is a path inside an item folder. Matching is
    // case-sensitive, and a path that fits no item gives "".
    const Case cases[] = {
        {HomeTrash() + "/files/report.txt", "/report.txt"},
        {HomeTrash() + "//files/photos2", "/home/user/photos2"},
        {HomeTrash() + "/files/photos/a.jpg", "/home/user/photos/a.jpg"},
        {"/home/user/photos2", HomeTrash() + "/files/photos2"},
        {"/REPORT.TXT", ""},
        {"/elsewhere.txt", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LookupRecycleItem(items, c.text).path, c.path) << c.text;
}

}  // namespace
}  // namespace knr
