#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/drive_table.h"
#include "platform/hive_file.h"
#include "platform/input_notice.h"
#include "unit/platform/temp_folder.h"

namespace knr::platform {
namespace {

// Every kind of entry that is not a regular file is refused at once (a FIFO without a writer
// would otherwise block the open forever), and a file over the bound is refused whole.
TEST(RegularFileTest, OnlyRegularFilesWithinTheBoundAreRead) {
    test::TempFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        size_t bound;
        FileFault fault;
        int error;
        const char* content;
    };
    const Case cases[] = {
        {folder.Write("small", "abc\n"), 4, FileFault::None, 0, "abc\n"},
        {folder.Write("empty", ""), 4, FileFault::None, 0, ""},
        {folder.Write("large", "abcde"), 4, FileFault::TooLarge, EFBIG, ""},
        {fifo, 4, FileFault::NotRegular, 0, ""},
        {folder.Path(), 4, FileFault::NotRegular, EISDIR, ""},
        {"/dev/zero", 4, FileFault::NotRegular, 0, ""},
        {folder / "missing", 4, FileFault::Missing, ENOENT, ""},
        {folder / "small/below", 4, FileFault::Missing, ENOTDIR, ""},
    };
    for (const Case& c : cases) {
        const FileRead read = ReadRegularFile(c.path, c.bound);
        EXPECT_EQ(read.fault, c.fault) << c.path;
        EXPECT_EQ(read.error, c.error) << c.path;
        EXPECT_EQ(read.content, c.content) << c.path;
    }
}

// /proc files report the size 0 and are read to their end all the same.
TEST(RegularFileTest, ProcFilesAreReadToTheirEnd) {
    struct stat info {};
    ASSERT_EQ(::stat("/proc/self/mounts", &info), 0);
    ASSERT_EQ(info.st_size, 0);
    const FileRead read = ReadRegularFile("/proc/self/mounts");
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_NE(read.content.find(" / "), std::string::npos);
}

// Creating refuses a FIFO (with or without a reader) and a device untouched, and empties
// a regular file.
TEST(RegularFileTest, CreatingWritesOnlyIntoRegularFiles) {
    test::TempFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(CreateRegularFile(fifo).fault, FileFault::NotRegular);
    UniqueFd reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
    ASSERT_TRUE(reader.Valid());
    EXPECT_EQ(CreateRegularFile(fifo).fault, FileFault::NotRegular);
    EXPECT_EQ(CreateRegularFile("/dev/null").fault, FileFault::NotRegular);
    EXPECT_EQ(CreateRegularFile(folder.Path()).fault, FileFault::NotRegular);
    const std::string file = folder.Write("old", "old content");
    const OpenedFile created = CreateRegularFile(file);
    ASSERT_EQ(created.fault, FileFault::None);
    EXPECT_EQ(test::ReadFile(file), "");
    EXPECT_EQ(CreateRegularFile(folder / "new").fault, FileFault::None);
    EXPECT_EQ(CreateRegularFile(folder / "no/such/new").fault, FileFault::Missing);
}

std::vector<InputNotice> g_notices;
void Record(const InputNotice& notice) { g_notices.push_back(notice); }

// The notes about paths under folder (other tests of this program may have noted their own).
std::vector<InputNotice> NoticesUnder(const std::string& folder) {
    std::vector<InputNotice> found;
    for (const InputNotice& notice : g_notices) {
        if (notice.path.starts_with(folder)) found.push_back(notice);
    }
    return found;
}

// The settings and drive readers given a FIFO end at once, read nothing, and note the file
// once however often it is read; notes made before a sink exists reach it when installed.
TEST(RegularFileTest, ReadersGivenAFifoEndAtOnceAndNoteItOnce) {
    test::TempFolder folder;
    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SetInputNoticeSink(nullptr);
    g_notices.clear();
    test::ScopedEnv env("KNR_MOUNT_TABLE", fifo);
    env.Set("KNR_MACHINE_HIVE", folder.Write("machine.reg", "Windows Registry Editor Version 5.00\n"));
    EXPECT_TRUE(Hive::Load(fifo).Sections().empty());
    EXPECT_TRUE(Hive::Load(fifo).Sections().empty());
    EXPECT_TRUE(DriveTable::Load().Drives().empty());
    EXPECT_TRUE(Hive::Load(folder / "missing.reg").Sections().empty());
    SetInputNoticeSink(Record);
    std::vector<InputNotice> noted = NoticesUnder(folder.Path());
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_EQ(noted[0].path, fifo);
    EXPECT_EQ(noted[0].fault, FileFault::NotRegular);
    EXPECT_EQ(noted[0].bound, kMaxHiveBytes);
    EXPECT_TRUE(Hive::Load(folder.Path()).Sections().empty());
    const std::string huge =
        folder.Write("huge.reg", "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\K]\n" +
                                     std::string(kMaxHiveBytes, ';') + "\n\"V\"=dword:1\n");
    EXPECT_TRUE(Hive::Load(huge).Sections().empty());
    noted = NoticesUnder(folder.Path());
    ASSERT_EQ(noted.size(), 3u);
    EXPECT_EQ(noted[1].error, EISDIR);
    EXPECT_EQ(noted[2].fault, FileFault::TooLarge);
    SetInputNoticeSink(nullptr);
}

}  // namespace
}  // namespace knr::platform
