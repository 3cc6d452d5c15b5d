// The progress object of file shredding: without a window its window operations answer -1 or
// do nothing while the log link and the figures work; with a window it shows the total, the
// files done, and pauses and aborts the engine through its buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/named_objects.h"
#include "shred/callback_dialog.h"
#include "shred/shred_engine_binding.h"
#include "foundation/text_service.h"
#include "unit/log/log_fixture.h"
#include "unit/text/english_texts.h"

namespace knr {
namespace {

// Records every call the dialog makes on its view in a public field, so a test can read back what
// would have been shown; -1, an empty string and false mean the call never came.
class FakeView : public ProgressDialogView {
public:
    bool window = false;
    int32_t range = -1;
    int32_t position = -1;
    int32_t percent = -1;
    std::string count;
    std::string pauseText;
    bool pauseShown = false;
    bool abortShown = false;
    bool abortDisabled = false;

    // Answers the window field, which a test switches to true to stand for the window having
    // appeared.
    bool HasWindow() const override { return window; }
    void SetTotalRange(int32_t total) override { range = total; }
    void SetTotalPosition(int32_t done) override { position = done; }
    void SetCountText(const std::string& text) override { count = text; }
    void SetCurrentPercent(int32_t p) override { percent = p; }
    void ShowPauseButton() override { pauseShown = true; }
    void SetPauseButtonText(const std::string& text) override { pauseText = text; }
    void ShowAbortButton() override { abortShown = true; }
    void DisableAbortButton() override { abortDisabled = true; }
};

// The window's texts come from the built English language module.
class CallbackDialogTest : public test::LogSandbox {
protected:
    // The English texts are loaded once for the whole suite, and TearDownTestSuite destroys the
    // text service so later suites start without them.
    static void SetUpTestSuite() {
        test::UseEnglishTexts();
    }
    static void TearDownTestSuite() { TextService::Destroy(); }
};

TEST_F(CallbackDialogTest, WithoutWindowOnlyTheLogLinkAndTheFiguresWork) {
    // One log is shared by both passes of the loop below, so its entries add up across the null
    // view and the hidden view.
    std::unique_ptr<OperationLog> log = MakeLog(LogKind::ShredFiles, 0, (root_ / "run.html").string());
    FakeView hidden;  // a view whose window never comes, and no view at all, behave alike
    for (ProgressDialogView* view :
         {static_cast<ProgressDialogView*>(nullptr), static_cast<ProgressDialogView*>(&hidden)}) {
        CKNRTKelnorCallBackDialog dialog(false, 0, view);
        // With no window, SetTotal and StepTotal answer -1 and DoneFiles stays 0.
        EXPECT_EQ(dialog.SetTotal(12), -1);
        EXPECT_EQ(dialog.StepTotal(), -1);
        EXPECT_EQ(dialog.DoneFiles(), 0);
        volatile uint8_t flag = 0;
        EXPECT_FALSE(dialog.AttachAbortFlag(&flag));
        // The pause event starts set; pressing pause and abort without a window must leave it set
        // and the abort flag at 0.
        platform::Event pause(true, true);
        platform::Event* pauseAddress = &pause;
        dialog.AttachPauseEvent(&pauseAddress);
        dialog.PressPause();
        dialog.PressAbort();
        EXPECT_TRUE(pause.IsSet());
        EXPECT_EQ(flag, 0);

        // An entry added before AttachLog is dropped, which is why "/before/link" never reaches
        // the page.
        dialog.AddLogEntry("/before/link", -100, 0);  // no log yet: nothing
        dialog.AttachLog(log.get());
        EXPECT_TRUE(dialog.HasLog());
        dialog.SetLogFileCount(7);
        EXPECT_EQ(dialog.LogFileCount(), 7);
        dialog.AddLogEntry("/a/one", -100, 0);
        dialog.AddLogRow(0, "/a/two", " --- engine missing", 2);
        EXPECT_EQ(hidden.range, -1);
        EXPECT_EQ(hidden.count, "");
    }
    // Four entries, from "/a/one" and "/a/two" in each of the two passes.
    EXPECT_EQ(log->EntryCount(), 4);
    log->Finish();
    const std::string page = test::ReadFile(root_ / "run.html");
    EXPECT_NE(page.find("/a/one"), std::string::npos);
    EXPECT_NE(page.find(" --- engine missing"), std::string::npos);
    EXPECT_EQ(page.find("/before/link"), std::string::npos);
}

// Through the engine's callbacks each row gets its own file's figures: bytes, passes and the
// verification the engine reported for it, never those of the file before.
TEST_F(CallbackDialogTest, EachRowCarriesTheFiguresTheEngineReportedForItsFile) {
    // A minimal template whose row prints path|bytes|passes|verified, so each row's figures can be
    // matched as one string.
    test::WriteFile(
        TemplateFolder() / "logfile.html",
        "<table>\n<!--TABLE_ROW_START-->\n<tr><!--SRC_FILE_PATH-->|<!--VAR_ROW_BYTES-->|<!--VAR_ROW_PASSES-->|"
        "<!--VAR_ROW_VERIFIED--></tr>\n<!--TABLE_ROW_END-->\n</table>\n<!--HASH--><!--VAR_HASH--><!--/HASH-->\n");
    texts_.texts["log_row_passes"] = "%d of %d";
    texts_.texts["log_row_verified_yes"] = "yes";
    texts_.texts["log_row_verified_no"] = "no";
    std::unique_ptr<OperationLog> log = MakeLog(LogKind::ShredFiles, -1, (root_ / "figures.html").string());
    CKNRTKelnorCallBackDialog dialog(false, 0);
    dialog.AttachLog(log.get());
    // The engine callback takes the byte count as low and high 32-bit halves; the total number of
    // passes is always 3.
    auto progress = [&](int32_t percent, uint64_t bytes, int32_t done, int32_t finished, int32_t verified) {
        ShredProgressCallback(&dialog, percent, 0, 3, 0, 0, 0, nullptr, 0, static_cast<uint32_t>(bytes),
                              static_cast<uint32_t>(bytes >> 32), done, 3, finished, verified);
    };
    progress(0, 0, 0, 0, 0);
    progress(50, uint64_t{6} << 30, 1, 0, 0);
    // 3 << 32 is 12 884 901 888 and replaces the earlier 6 << 30; with 1 pass finished and
    // verified 1, "/a/big" gets "3 of 3|yes", with thin spaces grouping the digits.
    progress(200, uint64_t{3} << 32, 3, 1, 1);
    ShredResultCallback(&dialog, "/a/big", 0, -100, 0);
    // These figures follow the row for "/a/big", so "/a/failed" gets 4 096 bytes and "1 of 3|no";
    // "/a/missing" gets no report of its own and shows 0 and "0 of 3", so figures do not carry
    // over to the next row.
    progress(200, 4096, 1, 2, 0);
    ShredResultCallback(&dialog, "/a/failed", 0, 4, 5);
    ShredResultCallback(&dialog, "/a/missing", 0, 2, 2);
    log->Finish();
    const std::string page = test::ReadFile(root_ / "figures.html");
    EXPECT_NE(page.find("/a/big|12&#8239;884&#8239;901&#8239;888|3 of 3|yes"), std::string::npos) << page;
    EXPECT_NE(page.find("/a/failed|4&#8239;096|1 of 3|no"), std::string::npos) << page;
    EXPECT_NE(page.find("/a/missing|0|0 of 3|no"), std::string::npos) << page;
}

// A zero figure keeps the one recorded before it.
TEST_F(CallbackDialogTest, RecordStatsKeepsEarlierFiguresForZeroValues) {
    CKNRTKelnorCallBackDialog dialog(false, 0);
    // Traced through: the byte count goes 4096, is kept at 4096, then becomes 5 << 32; counterA
    // goes from 1 to 2, counterB keeps 3, and counterC keeps 1 until the 9.
    dialog.RecordStats(4096, 1, 3, 1);
    dialog.RecordStats(0, 2, 0, 0);
    dialog.RecordStats(uint64_t{5} << 32, 0, 0, 9);
    const LogEntryStats& stats = dialog.LastStats();
    EXPECT_EQ(stats.byteCount, uint64_t{5} << 32);
    EXPECT_EQ(stats.counterA, 2);
    EXPECT_EQ(stats.counterB, 3);
    EXPECT_EQ(stats.counterC, 9);
}

TEST_F(CallbackDialogTest, TotalSetBeforeTheWindowIsShownAtInitialisationAndStepsCountUp) {
    FakeView view;
    CKNRTKelnorCallBackDialog dialog(true, 0, &view);
    // Before the window exists, SetTotal answers -1 but the total is kept; OnInitDialog then shows
    // it as the range and as "0 of 12 files".
    EXPECT_EQ(dialog.SetTotal(12), -1);
    view.window = true;
    dialog.OnInitDialog();
    EXPECT_EQ(view.range, 12);
    EXPECT_EQ(view.count, "0 of 12 files");
    EXPECT_EQ(view.pauseText, "Pause");

    // Once the window is up, SetTotal answers the new total and each StepTotal answers the files
    // done so far.
    EXPECT_EQ(dialog.SetTotal(3), 3);
    for (int32_t done = 1; done <= 3; ++done) EXPECT_EQ(dialog.StepTotal(), done);
    EXPECT_EQ(view.position, 3);
    EXPECT_EQ(view.count, "3 of 3 files");
    // A file beyond the total (a trash record shredded after its item) raises the total.
    EXPECT_EQ(dialog.StepTotal(), 4);
    // Stepping past the total raises the range along with the count.
    EXPECT_EQ(view.range, 4);
    EXPECT_EQ(view.count, "4 of 4 files");
    dialog.SetCurrentPercent(42);
    EXPECT_EQ(view.percent, 42);
}

TEST_F(CallbackDialogTest, PauseButtonHoldsAndReleasesTheEngineAndAbortWritesTheFlagOnce) {
    FakeView view;
    view.window = true;
    CKNRTKelnorCallBackDialog dialog(true, 0, &view);
    dialog.OnInitDialog();
    platform::Event pause(true, true);
    platform::Event* pauseAddress = &pause;
    // Without an attached event, pressing pause does nothing and the pause button stays hidden.
    dialog.PressPause();  // no event attached yet: nothing happens
    EXPECT_TRUE(pause.IsSet());
    EXPECT_FALSE(view.pauseShown);

    // AttachPauseEvent takes the address of a pointer to the event and shows the pause button.
    dialog.AttachPauseEvent(&pauseAddress);
    EXPECT_TRUE(view.pauseShown);
    // The first press resets the event, holding the engine, and relabels the button "Continue";
    // the second press sets it again and restores "Pause".
    dialog.PressPause();
    EXPECT_FALSE(pause.IsSet());
    EXPECT_TRUE(dialog.Paused());
    EXPECT_EQ(view.pauseText, "Continue");
    dialog.PressPause();
    EXPECT_TRUE(pause.IsSet());
    EXPECT_EQ(view.pauseText, "Pause");

    volatile uint8_t flag = 0;
    // With a window, attaching the flag answers true and shows the abort button; pressing abort
    // writes 1 and disables the button.
    EXPECT_TRUE(dialog.AttachAbortFlag(&flag));
    EXPECT_TRUE(view.abortShown);
    dialog.PressAbort();
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(view.abortDisabled);
}

}  // namespace
}  // namespace knr
