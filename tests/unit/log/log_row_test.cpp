// The tables of this file are aligned by hand.
// clang-format off
#include "log/log_row.h"

#include <gtest/gtest.h>

#include "log_fixture.h"

namespace knr {
namespace {

// A row template whose six cells are joined by '|', so an expected row can be built by joining
// values. The last cell, the second message placeholder, is expected to stay as it stands in every
// case.
constexpr const char* kRow =
    "<!--IMG_ARROW-->|<!--IMG_STATUS_SMALL-->|<!--SRC_FILE_PATH-->|<!--DEST_FILE-->|"
    "<!--VAR_TEXT_DETAILED_REPORT_PROCESS_OPERATION_MESSAGE_1-->|<!--VAR_TEXT_DETAILED_REPORT_PROCESS_OPERATION_MESSAGE_2-->";
constexpr const char* kMessage2 = "<!--VAR_TEXT_DETAILED_REPORT_PROCESS_OPERATION_MESSAGE_2-->";
// The arrow is drawn inside the page: no picture file beside the report.
constexpr const char* kArrow =
    "<img src=\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 13 12'%3E"
    "%3Cpath d='M1 6h9M6.5 2.5L10 6l-3.5 3.5' fill='none' stroke='%23475569' stroke-width='1.6' "
    "stroke-linecap='round' stroke-linejoin='round'/%3E%3C/svg%3E\" width=\"13\" height=\"12\" "
    "align=\"absmiddle\" alt=\"&#8594;\">";

// One BuildRow input with everything expected back: the row text, the success flag, the item type
// and the operation name.
struct RowCase {
    const char* name;
    RowInput input;
    std::string expectedRow;
    bool success;
    const char* itemType;
    const char* operation;
};

// Joins the five given cells with '|' and always appends kMessage2 unchanged as the sixth.
std::string Row(std::string_view arrow, std::string_view image, std::string_view source, std::string_view dest,
                std::string_view message) {
    return std::string(arrow) + "|" + std::string(image) + "|" + std::string(source) + "|" + std::string(dest) +
           "|" + std::string(message) + "|" + kMessage2;
}

TEST(BuildRow, MessageStatusAndColumnsPerKindAndResult) {
    const std::string ok = "symb_success_small.gif";
    const std::string bad = "symb_failed_small.gif";
    const std::string keptDest = "<!--DEST_FILE-->";
    // Input fields run kind, result, path, detail, sub-operation and errno. For file kinds, -100
    // is success and any other result fails; result 1 fails but keeps the success text. For
    // DiskWipe, 1 is success, sub-operations 1 to 3 pick free space, slack or names, and the
    // destination placeholder is kept. A nonzero errno appends its system text and the result, as
    // with 13 and 28, except for RecycleBin. Doubled slashes collapse except a leading network
    // pair, and markup characters in names are escaped.
    const RowCase cases[] = {
        {"shredded", {LogKind::ShredFiles, -100, "/home/u/a.txt", "", 0, 0},
         Row("", ok, "/home/u/a.txt", "", "Shredded"), true, "file", "File Shredding"},
        {"result 1 is a failure with the success text", {LogKind::ShredFiles, 1, "/a", "", 0, 0},
         Row("", bad, "/a", "", "Shredded"), false, "file", "File Shredding"},
        {"failure code", {LogKind::ShredFiles, 5, "/a", "", 0, 0}, Row("", bad, "/a", "", "Locked"), false, "file",
         "File Shredding"},
        {"system error appended", {LogKind::ShredFiles, 0, "/a", " --- no engine", 0, 13},
         Row("", bad, "/a", " --- no engine", "Engine missing (Permission denied) (0)"), false, "file",
         "File Shredding"},
        {"doubled slash collapsed", {LogKind::ShredFiles, -100, "/home//u//a", "", 0, 0},
         Row("", ok, "/home/u/a", "", "Shredded"), true, "file", "File Shredding"},
        {"network path kept", {LogKind::ShredFiles, -100, "//server//share//a", "", 0, 0},
         Row("", ok, "//server//share//a", "", "Shredded"), true, "file", "File Shredding"},
        {"trash: arrow, no system error", {LogKind::RecycleBin, 0, "/t/a", "", 0, 13},
         Row(kArrow, bad, "/t/a", "", "Engine missing"), false, "file", "Recycle Bin"},
        {"trash shredded", {LogKind::RecycleBin, -100, "/t/a", "", 0, 0}, Row(kArrow, ok, "/t/a", "", "Shredded"),
         true, "file", "Recycle Bin"},
        {"free space done", {LogKind::DiskWipe, 1, "Free space C:", "", 1, 0},
         Row("", ok, "Free space C:", keptDest, "Free space wiped"), true, "operation", "Free Disk Space"},
        {"free space failed with detail", {LogKind::DiskWipe, 3, "Free space C:", "btrfs", 1, 0},
         Row("", bad, "Free space C:", keptDest, "Free space failed (btrfs)"), false, "operation", "Free Disk Space"},
        {"slack done", {LogKind::DiskWipe, 1, "Slack C:", "", 2, 0}, Row("", ok, "Slack C:", keptDest, "Slack wiped"),
         true, "operation", "Shred File Slack"},
        {"slack failed", {LogKind::DiskWipe, 2, "Slack C:", "", 2, 0},
         Row("", bad, "Slack C:", keptDest, "Slack failed"), false, "operation", "Shred File Slack"},
        {"names done", {LogKind::DiskWipe, 1, "Names C:", "", 3, 0}, Row("", ok, "Names C:", keptDest, "Names wiped"),
         true, "operation", "Shred MFT"},
        {"names 5", {LogKind::DiskWipe, 5, "Names C:", "", 3, 0}, Row("", bad, "Names C:", keptDest, "Names busy"),
         false, "operation", "Shred MFT"},
        {"names other code shown", {LogKind::DiskWipe, 7, "Names C:", "", 3, 0},
         Row("", bad, "Names C:", keptDest, "Names failed (7)"), false, "operation", "Shred MFT"},
        {"disk wipe with system error", {LogKind::DiskWipe, 3, "Free space C:", "", 1, 28},
         Row("", bad, "Free space C:", keptDest, "Free space failed (No space left on device) (3)"), false,
         "operation", "Free Disk Space"},
        {"file name cannot add markup", {LogKind::ShredFiles, -100, "/a/<b onclick=\"x\">&.txt", "<i>", 0, 0},
         Row("", ok, "/a/&lt;b onclick=&quot;x&quot;&gt;&amp;.txt", "&lt;i&gt;", "Shredded"), true, "file",
         "File Shredding"},
    };
    test::MapTexts texts;
    texts.texts = test::FixtureTexts();
    const TextLookup lookup = [&](std::string_view key) { return texts.TextIn(0, key); };
    for (const RowCase& c : cases) {
        // Each case is checked for the row, the success flag, the status word, the item type and
        // the operation name.
        const RowOutcome out = BuildRow(kRow, "/t/", c.input, lookup);
        EXPECT_EQ(out.row, c.expectedRow) << c.name;
        EXPECT_EQ(out.success, c.success) << c.name;
        // The status word comes from the fixture texts and follows only the success flag.
        EXPECT_EQ(out.statusWord, c.success ? "Successful" : "failed") << c.name;
        EXPECT_EQ(out.itemType, c.itemType) << c.name;
        EXPECT_EQ(out.operationName, c.operation) << c.name;
    }
}

// Checks the figure cells: bytes, passes, method, verified and duration.
TEST(BuildRow, FigureCellsShowWhatTheEngineDidOrDashes) {
    const std::string row = "<!--VAR_ROW_BYTES-->|<!--VAR_ROW_PASSES-->|<!--VAR_ROW_METHOD-->|<!--VAR_ROW_VERIFIED-->|"
                            "<!--VAR_ROW_DURATION-->";
    test::MapTexts texts;
    texts.texts = test::FixtureTexts();
    texts.texts["log_row_passes"] = "%d of %d";
    texts.texts["log_row_verified_yes"] = "yes";
    texts.texts["log_row_verified_no"] = "no";
    texts.texts["log_row_duration"] = "%lld.%03lld s";
    texts.texts["shred_algo_short_3"] = "DoD";
    const TextLookup lookup = [&](std::string_view key) { return texts.TextIn(0, key); };
    // Facts run bytes, passes done, passes planned, verified, start and end. The duration is end
    // minus start in milliseconds: 3042 - 1000 = 2042, shown through "%lld.%03lld s" as "2.042 s".
    // Bytes are grouped in threes with narrow no-break spaces.
    EntryFacts facts{12582912, 3, 3, true, 1000, 3042};
    RowInput input{LogKind::ShredFiles, -100, "/a", "", 0, 0};
    input.facts = &facts;
    input.shredAlgorithm = 3;
    EXPECT_EQ(BuildRow(row, "/t/", input, lookup).row, "12\u202F582\u202F912|3 of 3|DoD|yes|2.042 s");
    // Equal start and end give 0.000 s. A byte count of zero is shown as a plain 0.
    facts = EntryFacts{0, 1, 3, false, 5000, 5000};
    EXPECT_EQ(BuildRow(row, "/t/", input, lookup).row, "0|1 of 3|DoD|no|0.000 s");
    input.facts = nullptr;
    // With no facts, every figure cell shows an em dash except the method, which is empty even
    // though an algorithm is set.
    EXPECT_EQ(BuildRow(row, "/t/", input, lookup).row, "\u2014|\u2014||\u2014|\u2014");
}

TEST(BuildRow, MissingMessageTextLeavesTheMessageEmpty) {
    // A lookup that finds no text at all. Result 42 still picks the failure image, whose file name
    // does not come from the texts.
    const TextLookup none = [](std::string_view) { return std::string(); };
    const RowOutcome out = BuildRow(kRow, "/t/", {LogKind::ShredFiles, 42, "/a", "", 0, 0}, none);
    EXPECT_EQ(out.row, Row("", "symb_failed_small.gif", "/a", "", ""));
}

}  // namespace
}  // namespace knr
// clang-format on
