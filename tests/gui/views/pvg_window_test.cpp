// The window of the previous-versions module, offscreen: its rows and ticks mirror the model,
// unticking reaches the model and the "remove selected" button, each button ends the window
// with its decision, and without the right to remove the window says so.
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>

#include "gui_fixture.h"
#include "pvg/removal_window.h"

namespace knr {
namespace {

// Text callback handed to the module through parent_: snprintf copies at most size-1 characters of
// the catalog text plus a terminator, and the full length is returned, so a result not below size
// means the buffer was too small.
size_t CatalogText(void*, const char* key, char* buffer, size_t size) {
    const std::string text = TextService::Instance().Text(key);
    std::snprintf(buffer, size, "%s", text.c_str());
    return text.size();
}

// Builds a snapshot with one subvolume equal to its path, on letter C (shown as "C:" in the first
// column) and with a fixed date; mayRemove decides whether its row can be ticked.
pvg::Snapshot Made(const char* path, const char* description, bool mayRemove) {
    pvg::Snapshot s;
    s.letter = 'C';
    s.path = path;
    s.subvolumes = {path};
    s.description = description;
    s.date = 1714557600;
    s.mayRemove = mayRemove;
    return s;
}

class PvgWindowTest : public test::GuiTest {
protected:
    // The first field carries the struct's own size; apart from the CatalogText callback every
    // other field is null or zero.
    KnrPvgParent parent_{sizeof(KnrPvgParent), nullptr, 0, nullptr, CatalogText, nullptr};
    // The window asks host_ for its texts, which reach CatalogText through parent_.
    pvg::Host host_{&parent_};
};

TEST_F(PvgWindowTest, ListsTheModelAndPassesTicksBack) {
    // Both snapshots may be removed, so both rows start ticked, as the loop below checks before
    // unticking them.
    pvg::RemovalChoice choice({Made("/.snapshots/7", "before update", true), Made("/snap", "", true)});
    pvg::RemovalWindow window(choice, host_, nullptr);
    window.show();
    auto* list = window.findChild<QTreeWidget*>("pvgList");
    auto* remove = window.findChild<QPushButton*>("pvgRemove");
    ASSERT_TRUE(list && remove);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QTreeWidgetItem* first = list->topLevelItem(0);
    EXPECT_EQ(first->text(0), "C:");
    EXPECT_EQ(first->text(1), "/.snapshots/7");
    // The date column is compared with the model's own DateText for the same snapshot, not with a
    // fixed string.
    EXPECT_EQ(first->text(2).toStdString(), pvg::RemovalChoice::DateText(choice.At(0)));
    EXPECT_EQ(first->text(3), "before update");
    EXPECT_EQ(remove->text().toStdString(), TextService::Instance().Text("pvg_remove"));
    // The rights label is created only when some snapshot may not be removed; here every one may.
    EXPECT_EQ(window.findChild<QLabel*>("pvgRights"), nullptr);
    EXPECT_TRUE(remove->isEnabled());
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list->topLevelItem(i)->checkState(0), Qt::Checked);
        list->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    }
    // Unticking in the tree writes back to choice, and with no row ticked the remove button is
    // disabled; ticking one row enables it again.
    EXPECT_FALSE(choice.Checked(0) || choice.Checked(1));
    EXPECT_FALSE(remove->isEnabled());
    list->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(choice.Checked(1));
    EXPECT_TRUE(remove->isEnabled());
}

TEST_F(PvgWindowTest, EachButtonEndsWithItsDecision) {
    struct Case {
        const char* button;
        pvg::Decision decision;
    };
    for (const Case& c : {Case{"pvgRemove", pvg::Decision::RemoveSelected}, Case{"pvgNotNow", pvg::Decision::NotNow},
                          Case{"pvgDoNotAsk", pvg::Decision::DoNotAskAgain}}) {
        pvg::RemovalChoice choice({Made("/snap", "", true)});
        pvg::RemovalWindow window(choice, host_, nullptr);
        // A zero-delay single shot fires once exec has started its loop, so the click lands inside
        // the modal run and ends it.
        QTimer::singleShot(0, &window, [&] { window.findChild<QPushButton*>(c.button)->click(); });
        window.exec();
        EXPECT_EQ(window.Chosen(), c.decision) << c.button;
    }
    pvg::RemovalChoice choice({Made("/snap", "", true)});
    pvg::RemovalWindow window(choice, host_, nullptr);
    // Escape without any button ends the window with the NotNow decision.
    QTimer::singleShot(0, &window, [&] { QTest::keyClick(&window, Qt::Key_Escape); });
    window.exec();
    EXPECT_EQ(window.Chosen(), pvg::Decision::NotNow);
}

TEST_F(PvgWindowTest, WithoutTheRightToRemoveItSaysSo) {
    pvg::RemovalChoice choice({Made("/snap", "", false), Made("/snap2", "", true)});
    pvg::RemovalWindow window(choice, host_, nullptr);
    window.show();
    // Row 0 is the snapshot without the right: it starts unticked and disabled, so the user cannot
    // tick it.
    const QTreeWidgetItem* beyond = window.findChild<QTreeWidget*>("pvgList")->topLevelItem(0);
    EXPECT_EQ(beyond->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(beyond->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(choice.Checked(0));
    EXPECT_TRUE(choice.Checked(1));
    auto* rights = window.findChild<QLabel*>("pvgRights");
    ASSERT_NE(rights, nullptr);
    EXPECT_EQ(rights->text().toStdString(), TextService::Instance().Text("pvg_no_permission"));
    // Remove stays enabled because row 1 is still ticked.
    EXPECT_TRUE(window.findChild<QPushButton*>("pvgRemove")->isEnabled());
    choice.SetChecked(1, false);
    // A window built from a choice with nothing ticked starts with Remove disabled and NotNow as
    // the default button, without being shown.
    pvg::RemovalWindow none(choice, host_, nullptr);
    EXPECT_FALSE(none.findChild<QPushButton*>("pvgRemove")->isEnabled());
    EXPECT_TRUE(none.findChild<QPushButton*>("pvgNotNow")->isDefault());
    EXPECT_EQ(window.findChild<QLabel*>("pvgNote")->text().toStdString(),
              TextService::Instance().Text("pvg_blocks_note"));
}

}  // namespace
}  // namespace knr
