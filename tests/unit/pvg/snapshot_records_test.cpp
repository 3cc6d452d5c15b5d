// Which tool a snapshot's path belongs to, and what snapper's and timeshift's records say.
#include <gtest/gtest.h>

#include "pvg/snapshot_records.h"

namespace knr::pvg {
namespace {

TEST(SnapshotRecords, PlaceFollowsTheToolsLayouts) {
    struct Case {
        const char* path;
        SnapshotTool tool;
        const char* record;
    };
    for (const Case& c : {
             // Snapper paths are a numbered folder under .snapshots with a last part named
             // snapshot, anywhere in the path; the record folder is the numbered folder, as
             // ".snapshots/12" for ".snapshots/12/snapshot".
             Case{".snapshots/12/snapshot", SnapshotTool::Snapper, ".snapshots/12"},
             Case{"@/.snapshots/3/snapshot", SnapshotTool::Snapper, "@/.snapshots/3"},
             Case{"/mnt/.snapshots/3/snapshot", SnapshotTool::Snapper, "/mnt/.snapshots/3"},
             Case{".snapshots/x3/snapshot", SnapshotTool::Plain, ""},
             Case{".snapshots/3/other", SnapshotTool::Plain, ""},
             Case{"snapshots/3/snapshot", SnapshotTool::Plain, ""},
             Case{"timeshift-btrfs/snapshots/2024-05-01_10-00-00/@", SnapshotTool::Timeshift,
                  "timeshift-btrfs/snapshots/2024-05-01_10-00-00"},
             Case{"backup/timeshift-btrfs/snapshots/n/@home", SnapshotTool::Timeshift,
                  "backup/timeshift-btrfs/snapshots/n"},
             Case{"timeshift-btrfs/snapshots/n", SnapshotTool::Plain, ""},
             Case{"timeshift-btrfs/other/n/@", SnapshotTool::Plain, ""},
             Case{"snap-2024", SnapshotTool::Plain, ""},
         }) {
        // Plain places carry an empty record folder.
        const RecordPlace place = PlaceOf(c.path);
        EXPECT_EQ(place.tool, c.tool) << c.path;
        EXPECT_EQ(place.recordFolder, c.record) << c.path;
    }
}

TEST(SnapshotRecords, SnapperInfoGivesUtcDateAndDescription) {
    const RecordFacts facts = ParseSnapperInfo(
        "<?xml version=\"1.0\"?>\n<snapshot>\n  <type>single</type>\n  <num>3</num>\n"
        "  <date>2024-05-01 10:00:00</date>\n  <description>before &amp; after</description>\n</snapshot>\n");
    ASSERT_TRUE(facts.date);
    // The date is read as UTC, so the expected seconds hold whatever the test machine's time zone
    // is.
    EXPECT_EQ(*facts.date, 1714557600);
    // XML entities in the description are decoded, so "&amp;" becomes "&".
    EXPECT_EQ(facts.description, "before & after");
    // An empty text, a date that is not a number pattern, or an unclosed date element all give no
    // date.
    for (const char* broken : {"", "<snapshot><date>yesterday</date></snapshot>", "<snapshot><date>2024-05-01"}) {
        const RecordFacts none = ParseSnapperInfo(broken);
        EXPECT_FALSE(none.date) << broken;
        EXPECT_EQ(none.description, "") << broken;
    }
}

TEST(SnapshotRecords, TimeshiftInfoGivesCreatedAndComments) {
    struct Case {
        const char* json;
        std::optional<std::time_t> date;
        const char* description;
    };
    for (const Case& c : {
             Case{R"({"id":"x","created" : "1714557600","comments":"weekly \"big\" \u00e4 one\n"})", 1714557600,
                  "weekly \"big\" \xc3\xa4 one\n"},
             Case{R"({"created":1714557600,"comments":""})", 1714557600, ""},
             Case{R"({"created":"soon","comments":"x"})", std::nullopt, "x"},
             Case{R"({"comments":"unterminated)", std::nullopt, ""},
             Case{"", std::nullopt, ""},
         }) {
        const RecordFacts facts = ParseTimeshiftInfo(c.json);
        EXPECT_EQ(facts.date, c.date) << c.json;
        EXPECT_EQ(facts.description, c.description) << c.json;
    }
}

}  // namespace
}  // namespace knr::pvg
