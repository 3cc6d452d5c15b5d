// The message contract between the disk engine and its progress views, and the console
// wipe's reading of its arguments and its progress line.
#include "disk/console_wipe_progress.h"
#include "disk/disk_message.h"
#include "disk/disk_wipe_job.h"

#include <gtest/gtest.h>

namespace knr::disk {
namespace {

// One raw message with its w and l words, and every field DecodeDiskMessage is expected to fill
// from them.
struct DecodeCase {
    uint32_t message;
    uintptr_t w;
    intptr_t l;
    DiskMessageKind kind;
    int32_t count;
    int64_t value;
    int32_t result;
    char letter;
};

TEST(DiskMessage, DecodesEveryMessageOfTheContract) {
    // Bits above the low 16 of the message do not change its kind, as the FreeSpaceDone case with
    // 3 * 65536 added shows. Completions carry the letter from bit 16 up and a signed 16-bit
    // result below it, so 0xFFFF is -1; a 20FF l of 500 or more is a file-table result of l minus
    // 500, not a file count.
    const DecodeCase cases[] = {
        {0x0040, 0, 0, DiskMessageKind::ThreadStarted, 0, 0, 0, 0},
        {0x1240, 0, 0, DiskMessageKind::ThreadStarted, 0, 0, 0, 0},
        {0x10FF, 7, -2, DiskMessageKind::DiskTotalFiles, 7, -2, 0, 0},  // bytes sign-extended
        {0x20FF, 0, 12, DiskMessageKind::DiskCurrentFiles, 12, 0, 0, 0},
        {0x20FF, 0, 500, DiskMessageKind::FileTableResult, 0, 0, 0, 0},  // not 500 files
        {0x20FF, 0, 501, DiskMessageKind::FileTableResult, 0, 0, 1, 0},
        {0x30FF, 9, ('C' << 16) | 1, DiskMessageKind::FreeSpaceDone, 0, 0, 1, 'C'},
        {0x30FF + 3 * 65536, 9, ('D' << 16) | 0xFFFF, DiskMessageKind::FreeSpaceDone, 0, 0, -1, 'D'},
        {0x50FF, 9, 3725, DiskMessageKind::FreeSpaceEstimate, 0, 3725, 0, 0},
        {0x51FF, 9, 2048, DiskMessageKind::FreeSpaceSpeed, 0, 2048, 0, 0},
        {0x10FE, 9, 70000, DiskMessageKind::SlackTotalFiles, 70000, 0, 0, 0},
        {0x20FE, 9, 64, DiskMessageKind::SlackProgress, 64, 0, 0, 0},
        {0x30FE, 9, ('E' << 16) | 11, DiskMessageKind::SlackDone, 0, 0, 11, 'E'},
        {0x20FD, 0, 0, DiskMessageKind::FileTableStarted, 0, 0, 0, 0},
        {0x30FD, 0, ('R' << 16) | 501, DiskMessageKind::FileTableDone, 0, 0, 1, 'R'},
        {0x30FD, 0, ('R' << 16) | 507, DiskMessageKind::FileTableDone, 0, 0, 7, 'R'},
        {0x40FD, 2621, 'S', DiskMessageKind::ReserveRestored, 0, 2621, 0, 'S'},
        {0x77FF, 0, 0, DiskMessageKind::Ignored, 0, 0, 0, 0},
        {0x0010, 0, 0, DiskMessageKind::NotDisk, 0, 0, 0, 0},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.message << " l=" << std::dec << c.l);
        const DiskMessage m = DecodeDiskMessage(c.message, c.w, c.l);
        EXPECT_EQ(m.kind, c.kind);
        EXPECT_EQ(m.count, c.count);
        EXPECT_EQ(m.value, c.value);
        EXPECT_EQ(m.result, c.result);
        EXPECT_EQ(m.letter, c.letter);
    }
}

// The arguments are program, switch, drive letters, algorithm and an optional word; the switch is
// read without regard to case, /ws alone chooses free space and /wfs alone slack, and a ws or wfs
// word adds its operation. The algorithm is read like atoi, so x7 gives 0 and 12abc gives 12, and
// fewer than four arguments fail.
TEST(ConsoleWipe, ReadsDrivesAlgorithmAndTheExtraWord) {
    struct Case {
        std::vector<std::string> args;
        bool parsed;
        std::string drives;
        int32_t algorithm;
        bool freeSpace, slack;
    } cases[] = {
        {{"knrshred", "/ws", "CD", "3"}, true, "CD", 3, true, false},
        {{"knrshred", "/WS", "C", "2", "WFS"}, true, "C", 2, true, true},
        {{"knrshred", "/wfs", "C:", "x7", "ws"}, true, "C:", 0, true, true},
        {{"knrshred", "/wfs", "E", "12abc"}, true, "E", 12, false, true},
        {{"knrshred", "/ws", "C"}, false, "", 0, false, false},
    };
    for (const Case& c : cases) {
        ConsoleWipeRequest request;
        ASSERT_EQ(ParseConsoleWipe(c.args, &request), c.parsed) << c.args[1];
        if (!c.parsed) continue;
        EXPECT_EQ(request.driveLetters, c.drives);
        EXPECT_EQ(request.algorithm, c.algorithm);
        EXPECT_EQ(request.freeSpace, c.freeSpace);
        EXPECT_EQ(request.slack, c.slack);
    }
}

TEST(ConsoleWipe, ProgressLineShowsPercentAndSpeedAndEndsAtAHundred) {
    WipeProgressLine line;
    // The total of 200 files comes from w; current counts from l are added up, so 50 gives 25 %
    // and a further 0 leaves it.
    EXPECT_TRUE(line.Apply(DecodeDiskMessage(0x10FF, 200, 0)));
    EXPECT_TRUE(line.Apply(DecodeDiskMessage(0x20FF, 0, 50)));
    EXPECT_FALSE(line.Apply(DecodeDiskMessage(0x20FF, 0, 0)));  // same percent: no redraw
    // The speed in l is divided by 1024: 1572864 is shown as 1536.0 MB/s.
    EXPECT_TRUE(line.Apply(DecodeDiskMessage(0x51FF, 1, 1536 * 1024)));
    EXPECT_EQ(line.Percent(), 25);
    const std::string text = line.Render(60);
    // A width of 60 gives a 59-character line that starts with the bar's bracket.
    EXPECT_EQ(text.size(), 59u);
    EXPECT_NE(text.find(" 25%"), std::string::npos) << text;
    EXPECT_NE(text.find("1536.0 MB/s"), std::string::npos) << text;
    EXPECT_EQ(text.front(), '[');
    // The engine's estimate was too high: a finished wipe still ends at 100 %.
    line.Complete();
    EXPECT_EQ(line.Percent(), 100);
    EXPECT_NE(line.Render(60).find("] 100%"), std::string::npos) << line.Render(60);
    WipeProgressLine unannounced;
    // Complete reaches 100 % even when no total was ever announced.
    unannounced.Complete();
    EXPECT_EQ(unannounced.Percent(), 100);
}

}  // namespace
}  // namespace knr::disk
