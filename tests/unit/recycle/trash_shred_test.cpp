// Shredding a trash folder through the real engine: the items go, the folder stays a valid
// trash (files and info present, no record without its item), what could not be shredded
// keeps its record and size line, and a trash that leads elsewhere is never touched. Also
// the walk over the old systems' "Recycled" folders.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recycle/legacy_recycled.h"
#include "recycle/trash_folders.h"
#include "recycle/trash_shred.h"
#include "recycle_sandbox.h"

namespace knr {
namespace {

using test::RecycleSandbox;
using test::ReportRecorder;

class TrashShredTest : public RecycleSandbox {
protected:
    // at(0) is the first of the user's trash folders, and it throws if there are none.
    TrashFolder HomeFolder() const { return UserTrashFolders(Drives()).at(0); }
};

TEST_F(TrashShredTest, ItemsRecordsAndSizeCacheGoTheFolderStays) {
    Trash(HomeTrash(), "a.txt", "alpha", Record("/home/user/a.txt"));
    Trash(HomeTrash(), "dir", "", Record("/home/user/dir"));
    std::filesystem::remove(HomeTrash() + "/files/dir");
    // A hidden file inside an item must be shredded too.
    WriteAt(HomeTrash() + "/files/dir/.hidden", "hidden");
    WriteAt(HomeTrash() + "/files/dir/b.txt", "beta");
    Trash(HomeTrash(), "no-record.txt", "gamma", "");
    // A record whose item is gone, which shredding removes as well.
    WriteAt(HomeTrash() + "/info/gone.txt.trashinfo", Record("/home/user/gone.txt"));
    WriteAt(HomeTrash() + "/directorysizes", "10 1700000000 dir\n");

    ReportRecorder recorder;
    ShredTrashContents(HomeFolder(), 1, &recorder, nullptr);

    EXPECT_TRUE(Names(HomeTrash() + "/files").empty());
    EXPECT_TRUE(Names(HomeTrash() + "/info").empty());
    // After shredding, only the files and info folders remain; the size cache has gone with the
    // items.
    EXPECT_EQ(Names(HomeTrash()), (std::vector<std::string>{"files", "info"}));
    // 4 files of the items, 3 records, the size cache.
    EXPECT_EQ(recorder.Shredded(), 8);
    // Each shredded thing gets exactly one report row.
    EXPECT_EQ(recorder.rows.size(), 8u);
}

TEST_F(TrashShredTest, WhatStaysKeepsItsRecordAndSizeLine) {
    Trash(HomeTrash(), "a.txt", "alpha", Record("/home/user/a.txt"));
    Trash(HomeTrash(), "pipes", "", Record("/home/user/pipes"));
    std::filesystem::remove(HomeTrash() + "/files/pipes");
    std::filesystem::create_directories(HomeTrash() + "/files/pipes");
    // A fifo cannot be shredded, so the pipes item has to stay.
    ASSERT_EQ(::mkfifo((HomeTrash() + "/files/pipes/fifo").c_str(), 0600), 0);
    Trash(HomeTrash(), "old", "", Record("/home/user/old"));
    std::filesystem::remove(HomeTrash() + "/files/old");
    // old is an empty folder, which can be shredded.
    std::filesystem::create_directories(HomeTrash() + "/files/old");
    // One size line for each folder item.
    WriteAt(HomeTrash() + "/directorysizes", "0 1700000000 pipes\n4 1700000000 old\n");

    ShredTrashContents(HomeFolder(), 0, nullptr, nullptr);

    EXPECT_EQ(Names(HomeTrash() + "/files"), (std::vector<std::string>{"pipes"}));
    EXPECT_EQ(Names(HomeTrash() + "/info"), (std::vector<std::string>{"pipes.trashinfo"}));
    EXPECT_TRUE(Exists(HomeTrash() + "/files/pipes/fifo"));
    // Only the line of the item that stayed is kept.
    EXPECT_EQ(test::ReadFile(HomeTrash() + "/directorysizes"), "0 1700000000 pipes\n");
}

TEST_F(TrashShredTest, MissingPartsAreMadeAgain) {
    const std::string own = Drive('D') + "/.Trash-" + Uid();
    // D's own trash with neither files nor info inside.
    std::filesystem::create_directories(own);
    // It still counts as D's trash.
    const std::vector<TrashFolder> folders = TrashFoldersOfDrive(Drives(), 'D');
    ASSERT_EQ(folders.size(), 1u);
    ShredTrashContents(folders[0], 0, nullptr, nullptr);
    // Shredding puts back the files and info folders that were missing.
    EXPECT_EQ(Names(own), (std::vector<std::string>{"files", "info"}));
}

TEST_F(TrashShredTest, EmptyingShredsEveryTrashOfTheUser) {
    Trash(HomeTrash(), "a.txt", "alpha", Record("/home/user/a.txt"));
    const std::string shared = Drive('D') + "/.Trash";
    Trash(shared + "/" + Uid(), "b.txt", "beta", Record("b.txt"));
    ::chmod(shared.c_str(), 01777);
    // Another user's subfolder in the same shared trash.
    WriteAt(shared + "/4242/files/c.txt", "someone else's");
    ReportRecorder recorder;
    EmptyRecycleBin(Drives(), 1, &recorder, nullptr);
    // Four shredded: the two items and their two records.
    EXPECT_EQ(recorder.Shredded(), 4);
    EXPECT_TRUE(Names(HomeTrash() + "/files").empty());
    EXPECT_TRUE(Names(shared + "/" + Uid() + "/files").empty());
    // The other user's file is left untouched.
    EXPECT_EQ(test::ReadFile(shared + "/4242/files/c.txt"), "someone else's");
}

class LegacyRecycledTest : public RecycleSandbox {};

TEST_F(LegacyRecycledTest, WalkEndsAtTheFirstFixedDriveWithoutTheFolder) {
    // A mounts table listing three ext4 drives: C, D and a third under e.
    Write("mounts", "fixture-c " + Drive('C') + " ext4 rw 0 0\nfixture-d " + Drive('D') + " ext4 rw 0 0\nfixture-e " +
                        root_ + "/e ext4 rw 0 0\n");
    // D gets no Recycled folder, so the walk stops there and never reaches e.
    Write("c/Recycled/DC1.txt", "one");
    Write("c/Recycled/INFO2", "index");
    Write("c/Recycled/desktop.ini", "ini");
    Write("c/Recycled/.keep", "keep");
    Write("e/Recycled/DE1.txt", "after the gap");
    ReportRecorder recorder;
    ShredLegacyRecycled(Drives(), 1, &recorder, nullptr);
    // desktop.ini and .keep are kept, while the item and the index file are shredded.
    EXPECT_EQ(Names(Drive('C') + "/Recycled"), (std::vector<std::string>{".keep", "desktop.ini"}));
    EXPECT_TRUE(Exists(root_ + "/e/Recycled/DE1.txt"));
    ASSERT_EQ(recorder.rows.size(), 1u);  // the index file is shredded without a report
    // The single reported row is the shredded item.
    EXPECT_EQ(recorder.rows[0].path, Drive('C') + "/Recycled/DC1.txt");
}

}  // namespace
}  // namespace knr
