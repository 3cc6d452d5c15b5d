// The trash dialog's model and job through the real engine: rows and marks, the totals line,
// select-all like the first row, the method buttons, and the job's emptying only when every
// row was marked, never touching an item trashed after the list was read, a link's target,
// or a trash folder that is a link.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recycle/recycle_bin_contents.h"
#include "recycle/recycle_bin_job.h"
#include "recycle_sandbox.h"

namespace knr {
namespace {

using test::RecycleSandbox;
using test::ReportRecorder;

// Builds a real home trash in the sandbox so that contents loading, marking and the job run
// against files on disk.
class TrashDialogModelTest : public RecycleSandbox {
protected:
    // a.txt (10 bytes), dir (three files of 10, 20, 30 bytes), big.bin (2 MiB), and
    // damaged.txt whose record is not a record at all.
    void FillTrash() {
        // The record's path holds an encoded space, so the row's name column is expected to read
        // "a b.txt" after decoding.
        Trash(HomeTrash(), "a.txt", std::string(10, 'a'), Record("/home/user/a%20b.txt"));
        for (int i = 1; i <= 3; ++i)
            WriteAt(HomeTrash() + "/files/dir/f" + std::to_string(i), std::string(i * 10, 'd'));
        // The folder item is filled file by file, so its record is written on its own here rather
        // than through Trash.
        WriteAt(HomeTrash() + "/info/dir.trashinfo", Record("/home/user/dir"));
        Trash(HomeTrash(), "big.bin", std::string(2 * 1048576, 'b'), Record("/home/user/big.bin"));
        // This item's record cannot be parsed, yet the item is still expected as a row whose
        // display path is its place in the trash.
        Trash(HomeTrash(), "damaged.txt", "x", "not a record\n");
        // A size line for dir giving 60 bytes, which equals its three files of 10, 20 and 30
        // bytes.
        WriteAt(HomeTrash() + "/directorysizes", "60 1700000000 dir\n");
    }
};

TEST_F(TrashDialogModelTest, RowsMarksTotalsAndSelectAll) {
    FillTrash();
    RecycleBinContents contents = RecycleBinContents::Load(Drives());
    // Later steps use these positions: row 1 is big.bin and row 3 is dir.
    ASSERT_EQ(contents.RowCount(), 4u);  // a.txt, big.bin, damaged.txt, dir
    EXPECT_EQ(contents.Columns(0).name, "a b.txt");
    EXPECT_EQ(contents.Columns(0).folder, "/home/user");
    EXPECT_EQ(contents.Item(2).displayPath, HomeTrash() + "/files/damaged.txt");  // listed all the same
    EXPECT_TRUE(contents.AllMarked());
    // Six files in total: one each for a.txt, big.bin and damaged.txt, plus the three inside dir.
    EXPECT_EQ(contents.MarkedFiles(), 6);
    // 10 for a.txt, 2 MiB for big.bin, 1 for damaged.txt and 60 for dir.
    EXPECT_EQ(contents.MarkedBytes(), 10u + 2 * 1048576 + 1 + 60);
    // The 2097223 marked bytes show as 2 MB, so the figure keeps whole mebibytes only.
    EXPECT_EQ(contents.TotalsText(), "6 files selected, 2 MB in all");

    contents.SetMarked(1, false);
    // Clearing a row that is already clear must not lower the counts a second time.
    contents.SetMarked(1, false);  // no change: counted once
    // MarkedCount counts rows, three of four, while MarkedFiles counts files.
    EXPECT_EQ(contents.MarkedCount(), 3u);
    EXPECT_FALSE(contents.AllMarked());
    // Without big.bin only 71 bytes are left, and that rounds down to 0 MB.
    EXPECT_EQ(contents.TotalsText(), "5 files selected, 0 MB in all");

    contents.MarkAllLikeFirst();  // first row marked: every row marked
    EXPECT_TRUE(contents.AllMarked());
    contents.SetMarked(0, false);
    contents.MarkAllLikeFirst();  // first row clear: every row clear
    EXPECT_EQ(contents.MarkedCount(), 0u);
    // The file total goes to zero along with the row count.
    EXPECT_EQ(contents.MarkedFiles(), 0);
}

TEST(TrashMethodChoiceTest, ButtonsAndMethods) {
    struct Case {
        int32_t preset;
        MethodChoice selected;
        const char* middleKey;
        int32_t middleMethod;
    };
    // Presets 0 and 8 have buttons of their own, so the middle button shows method 12 for them;
    // any other preset, such as 3, is shown as itself.
    for (const Case& c : {Case{0, MethodChoice::Zero, "shred_algo_short_12", 12},
                          Case{8, MethodChoice::Eight, "shred_algo_short_12", 12},
                          Case{3, MethodChoice::Preset, "shred_algo_short_3", 3}}) {
        // The choice selected at the start follows the preset: 0 selects Zero, 8 selects Eight,
        // and anything else selects the middle button.
        EXPECT_EQ(DefaultMethodChoice(c.preset), c.selected) << c.preset;
        EXPECT_EQ(PresetButtonKey(c.preset), c.middleKey) << c.preset;
        // When the preset is 0 or 8, picking the middle button gives method 12.
        EXPECT_EQ(ChosenAlgorithm(MethodChoice::Preset, c.preset), c.middleMethod) << c.preset;
        // Zero and Eight stand for fixed methods and pay no attention to the preset.
        EXPECT_EQ(ChosenAlgorithm(MethodChoice::Zero, c.preset), 0);
        EXPECT_EQ(ChosenAlgorithm(MethodChoice::Eight, c.preset), 8);
    }
    for (const MethodChoice choice : {MethodChoice::Zero, MethodChoice::Preset, MethodChoice::Eight}) {
        // Each choice's button id must map back to the same choice.
        EXPECT_EQ(MethodOfButton(MethodButton(choice)), choice);
    }
    EXPECT_EQ(MethodButton(MethodChoice::Eight), 1054);
    // An id that belongs to no method button gives no choice.
    EXPECT_EQ(MethodOfButton(1001), std::nullopt);
}

TEST_F(TrashDialogModelTest, EveryRowMarkedEmptiesWhatWasListedOnly) {
    FillTrash();
    // A record with no item beside it, which only the emptying step removes.
    WriteAt(HomeTrash() + "/info/gone.txt.trashinfo", Record("/home/user/gone.txt"));
    RecycleBinContents contents = RecycleBinContents::Load(Drives());
    // Trashed after Load, so this item is not in the contents the job is given.
    Trash(HomeTrash(), "late.txt", "trashed while the list was open", Record("/home/user/late.txt"));

    ReportRecorder recorder;
    // Method 1, with a recorder for the results and no abort flag.
    const RecycleBinJobOutcome outcome = RunRecycleBinJob(contents, 1, &recorder, nullptr);
    // Only the four listed items are counted; neither the orphaned record nor the late item adds
    // to the count.
    EXPECT_EQ(outcome.itemsShredded, 4);
    EXPECT_TRUE(outcome.emptied);
    // The trash is emptied yet the late item and its record stay, while the orphaned gone.txt
    // record is removed.
    EXPECT_EQ(Names(HomeTrash() + "/files"), std::vector<std::string>{"late.txt"});
    EXPECT_EQ(Names(HomeTrash() + "/info"), std::vector<std::string>{"late.txt.trashinfo"});
    EXPECT_FALSE(Exists(HomeTrash() + "/directorysizes"));
}

TEST_F(TrashDialogModelTest, SomeRowsMarkedShredsThoseWithTheirRecordsAndDoesNotEmpty) {
    FillTrash();
    WriteAt(HomeTrash() + "/info/gone.txt.trashinfo", Record("/home/user/gone.txt"));
    RecycleBinContents contents = RecycleBinContents::Load(Drives());
    // With one row clear the job may shred only the marked items and must not empty the trash.
    contents.SetMarked(3, false);  // dir stays

    ReportRecorder recorder;
    const RecycleBinJobOutcome outcome = RunRecycleBinJob(contents, 1, &recorder, nullptr);
    EXPECT_EQ(outcome.itemsShredded, 3);
    EXPECT_FALSE(outcome.emptied);
    EXPECT_EQ(Names(HomeTrash() + "/files"), std::vector<std::string>{"dir"});
    // dir keeps its record, and the orphaned record also stays because nothing is emptied.
    EXPECT_EQ(Names(HomeTrash() + "/info"), (std::vector<std::string>{"dir.trashinfo", "gone.txt.trashinfo"}));
    EXPECT_TRUE(Exists(HomeTrash() + "/directorysizes"));
}

TEST_F(TrashDialogModelTest, AbortedJobDoesNotEmpty) {
    FillTrash();
    RecycleBinContents contents = RecycleBinContents::Load(Drives());
    // Set before the job starts, so the job stops before shredding anything.
    volatile uint8_t abortFlag = 1;
    const RecycleBinJobOutcome outcome = RunRecycleBinJob(contents, 1, nullptr, &abortFlag);
    EXPECT_TRUE(outcome.aborted);
    EXPECT_FALSE(outcome.emptied);
    // All four items are still in place.
    EXPECT_EQ(Names(HomeTrash() + "/files").size(), 4u);
}

TEST_F(TrashDialogModelTest, LinkItemGoesAsALinkAndALinkedTrashIsRefused) {
    // A file outside every trash that the trashed link points at.
    const std::string outside = Write("outside/target.txt", "the link's target");
    std::filesystem::create_directories(HomeTrash() + "/files");
    std::filesystem::create_symlink(outside, HomeTrash() + "/files/link");
    // The link's record names the outside file as its former path.
    WriteAt(HomeTrash() + "/info/link.trashinfo", Record(outside));
    const std::string elsewhere = Write("elsewhere/files/precious.txt", "not a trash");
    std::filesystem::create_directories(root_ + "/elsewhere/info");
    // D's own trash is a link to a folder laid out like a trash, with files and info.
    std::filesystem::create_symlink(root_ + "/elsewhere", Drive('D') + "/.Trash-" + Uid());

    RecycleBinContents contents = RecycleBinContents::Load(Drives());
    // Only the link is listed; the linked trash shows up among the refused folders and its
    // contents stay unlisted.
    ASSERT_EQ(contents.RowCount(), 1u);
    EXPECT_EQ(contents.RefusedFolders(), std::vector<std::string>{Drive('D') + "/.Trash-" + Uid()});
    ReportRecorder recorder;
    RunRecycleBinJob(contents, 1, &recorder, nullptr);
    EXPECT_FALSE(Exists(HomeTrash() + "/files/link"));
    // The link itself is gone, but the file it pointed at keeps its contents.
    EXPECT_EQ(test::ReadFile(outside), "the link's target");
    EXPECT_TRUE(Exists(elsewhere));
    ASSERT_FALSE(recorder.rows.empty());
    // The job reports the refused folder first, with result 3.
    EXPECT_EQ(recorder.rows.front().path, Drive('D') + "/.Trash-" + Uid());
    EXPECT_EQ(recorder.rows.front().result, 3);
}

}  // namespace
}  // namespace knr
