// The offer's model without a window: all ticked at first, "remove selected" only with a
// removable ticked snapshot, the answers of the three decisions, and the rows for snapshots
// this process may not remove. The parent structure is read only as far as its size says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pvg/removal_choice.h"

namespace knr::pvg {
namespace {

struct Row {
    std::string path;
    int32_t result;
};

struct Recorder {
    std::vector<Row> rows;
    static void Log(void* context, const char* path, int32_t result, int32_t) {
        static_cast<Recorder*>(context)->rows.push_back({path, result});
    }
    static size_t Text(void*, const char* key, char* buffer, size_t size) {
        const std::string text = std::string("[") + key + "]";
        std::snprintf(buffer, size, "%s", text.c_str());
        return text.size();
    }
};

Snapshot Made(const std::string& path, bool mayRemove) {
    Snapshot s;
    s.letter = 'C';
    s.path = path;
    s.subvolumes = {path};
    s.mayRemove = mayRemove;
    return s;
}

TEST(RemovalChoice, DecisionsWithoutRightsAnswerAndLogAsTheySay) {
    struct Case {
        Decision decision;
        int32_t answer;
    };
    for (const Case& c :
         {Case{Decision::RemoveSelected, 0}, Case{Decision::NotNow, 0}, Case{Decision::DoNotAskAgain, -2}}) {
        Recorder recorder;
        KnrPvgParent parent{sizeof(KnrPvgParent), nullptr, 0, &recorder, Recorder::Text, Recorder::Log};
        RemovalChoice choice({Made("/m/a", false), Made("/m/b", false)});
        EXPECT_TRUE(choice.Checked(0) && choice.Checked(1));
        EXPECT_FALSE(choice.AllRemovable());
        EXPECT_FALSE(choice.CanRemoveSelected());
        EXPECT_EQ(choice.Apply(c.decision, Host(&parent)), c.answer);
        ASSERT_EQ(recorder.rows.size(), 2u);
        for (const Row& row : recorder.rows) EXPECT_EQ(row.result, KNR_PVG_ROW_NO_PERMISSION) << row.path;
    }
}

TEST(RemovalChoice, RemoveSelectedNeedsATickedRemovableSnapshot) {
    RemovalChoice choice({Made("/m/a", true), Made("/m/b", false)});
    EXPECT_FALSE(choice.AllRemovable());
    EXPECT_TRUE(choice.CanRemoveSelected());
    choice.SetChecked(0, false);
    EXPECT_FALSE(choice.CanRemoveSelected());
    // Not now with removable snapshots touches nothing and logs nothing about them.
    Recorder recorder;
    KnrPvgParent parent{sizeof(KnrPvgParent), nullptr, 0, &recorder, Recorder::Text, Recorder::Log};
    EXPECT_EQ(choice.Apply(Decision::NotNow, Host(&parent)), 0);
    ASSERT_EQ(recorder.rows.size(), 1u);
    EXPECT_EQ(recorder.rows[0].path, "/m/b");
}

TEST(RemovalChoice, HostReadsOnlyTheFieldsTheProgramGave) {
    Recorder recorder;
    KnrPvgParent full{sizeof(KnrPvgParent), &recorder, 0, &recorder, Recorder::Text, Recorder::Log};
    EXPECT_EQ(Host(&full).Text("pvg_title"), "[pvg_title]");
    EXPECT_EQ(Host(&full).Window(), &recorder);
    KnrPvgParent shortOne = full;
    shortOne.size = offsetof(KnrPvgParent, text);  // an older program: no callbacks
    EXPECT_EQ(Host(&shortOne).Text("pvg_title"), "pvg_title");
    Host(&shortOne).LogRow("/x", 1, 0);
    EXPECT_TRUE(recorder.rows.empty());
    EXPECT_EQ(Host(nullptr).Window(), nullptr);
    EXPECT_EQ(RemovalChoice::DriveText(Made("/m/a", true)), "C:");
    EXPECT_EQ(RemovalChoice::DateText(Made("/m/a", true)), "");
}

}  // namespace
}  // namespace knr::pvg
