// The disk wipe progress without a display: the phase machine, the close request, the bar
// (scaled for large totals), the remaining-time line, the speed samples, pause and abort,
// the thread packs of several workers and the log entries of each drive.
#include "disk/disk_progress.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "knr/abi/disk_engine.h"
#include "foundation/text_service.h"
#include "platform/message_sink.h"
#include "unit/log/log_fixture.h"
#include "unit/text/english_texts.h"

namespace knr::disk {
namespace {

using View = DiskProgressView;

// Records the progress window's controls by id, the bar's range, value and marquee, and counts
// close requests and writes of the remaining-time text. HasWindow answers with window, so a test
// can make the window absent.
class FakeView : public DiskProgressView {
public:
    bool window = true;
    std::map<int32_t, std::string> texts;
    std::map<int32_t, bool> shown;
    std::map<int32_t, bool> enabled;
    std::map<int32_t, int32_t> pictures;
    // Both stay -1 until the progress sets the bar.
    int32_t range = -1;
    int32_t value = -1;
    bool marquee = false;
    int closeRequests = 0;
    int remainingWrites = 0;

    bool HasWindow() const override { return window; }
    void SetTitle(const std::string&) override {}
    void SetControlText(int32_t id, const std::string& text) override {
        texts[id] = text;
        if (id == View::kRemainingTime) ++remainingWrites;
    }
    void ShowControl(int32_t id, bool on) override { shown[id] = on; }
    void EnableControl(int32_t id, bool on) override { enabled[id] = on; }
    void SetRowPicture(int32_t id, int32_t picture) override { pictures[id] = picture; }
    void SetBarRange(int32_t maximum) override { range = maximum; }
    void SetBarValue(int32_t v) override { value = v; }
    void SetBarMarquee(bool running) override { marquee = running; }
    void PostClose() override { ++closeRequests; }
};

// A clock the test moves: whole seconds and a counter of one million counts per second.
class FakeClock : public ProgressClock {
public:
    int64_t seconds = 1000;
    int64_t counter = 0;
    int64_t WallSeconds() override { return seconds; }
    int64_t Counter() override { return counter; }
    int64_t Frequency() override { return 1'000'000; }
    void Yield() override {}
    // Moves both clocks together: Advance(1) adds one second and 1,000,000 counts.
    void Advance(int64_t s) {
        seconds += s;
        counter += s * 1'000'000;
    }
};

// Packs the letter from bit 16 up and the result into the low 16 bits: Completion('C', 1) is
// 0x430001, and -5 keeps only its low 16 bits, 0xFFFB.
intptr_t Completion(char letter, int32_t result) {
    return static_cast<intptr_t>((static_cast<uint32_t>(letter) << 16) | (static_cast<uint32_t>(result) & 0xFFFF));
}

// The texts come from the built English language module; the log writes into a sandbox.
class DiskProgressTest : public test::LogSandbox {
protected:
    static void SetUpTestSuite() {
        test::UseEnglishTexts();
    }
    static void TearDownTestSuite() { TextService::Destroy(); }

    // Registers the given number of workers, gives the abort flag and the drive text, then
    // allocates the thread packs once every AddThread is done, before OnInitDialog starts the
    // first phase.
    std::unique_ptr<CKNRDiskProgress> Start(bool free, bool slack, bool fileTable, int threads,
                                            OperationLog* log = nullptr) {
        auto progress = std::make_unique<CKNRDiskProgress>(free, slack, fileTable, log, 0, view_, clock_);
        for (int i = 0; i < threads; ++i) progress->AddThread();
        progress->SetAbortFlag(&abortFlag_);
        progress->SetDrivesText(" C: D:");
        progress->AllocateThreadPacks();
        progress->OnInitDialog();
        return progress;
    }

    FakeView view_;
    FakeClock clock_;
    // The progress receives this flag through SetAbortFlag and sets it to 1 on an accepted abort.
    volatile uint8_t abortFlag_ = 0;
};

TEST_F(DiskProgressTest, ThePhaseMachineStartsWithTheFirstChosenOperationAndClosesWhenNothingIsLeft) {
    struct Case {
        bool free, slack;
        int32_t phase;
        int closeRequests;
        int32_t range;
    };
    const Case cases[] = {
        {true, true, 1, 0, -1},    // free space first
        {false, true, 3, 0, 100},  // slack only: straight to phase 3 with the bar at 0..100
        {false, false, 4, 1, -1},  // nothing chosen: closes at once
    };
    for (const Case& c : cases) {
        // A new view for each case, so close requests and bar range start fresh.
        view_ = FakeView();
        auto progress = Start(c.free, c.slack, false, 1);
        SCOPED_TRACE(testing::Message() << "free " << c.free << " slack " << c.slack);
        EXPECT_EQ(progress->Phase(), c.phase);
        EXPECT_EQ(view_.closeRequests, c.closeRequests);
        EXPECT_EQ(progress->OnClose(), c.phase == 4);
        EXPECT_EQ(view_.range, c.range);
        // The file-name table label stays hidden because the table was not chosen.
        EXPECT_FALSE(view_.shown.at(View::kFileTableLabel));
    }
}

TEST_F(DiskProgressTest, CloseIsIgnoredUntilEveryDriveHasReportedAndSlackStartsOnlyInPhaseThree) {
    auto progress = Start(true, true, false, 2);
    EXPECT_EQ(view_.pictures[View::kFreeSpacePicture], View::kPictureRunning);
    EXPECT_FALSE(progress->OnClose());  // WM_CLOSE in phase 1
    // In phase 1 the bar takes its range from the total in w and its value from the current count
    // in l.
    progress->WindowProc(KNR_MSG_DISK_TOTAL_FILES, 10, 4096);
    progress->WindowProc(KNR_MSG_DISK_CURRENT_FILES, 0, 4);
    EXPECT_EQ(view_.range, 10);
    EXPECT_EQ(view_.value, 4);

    // Drive C is through its free space and starts its slack while D still wipes free space.
    progress->WindowProc(KNR_MSG_FREE_SPACE_DONE, 11, Completion('C', 1));
    progress->WindowProc(KNR_MSG_SLACK_TOTAL_FILES, 11, 50);
    progress->WindowProc(KNR_MSG_SLACK_PROGRESS, 11, 25);
    EXPECT_EQ(progress->Phase(), 1);
    EXPECT_EQ(view_.range, 10);  // the slack does not move the free-space bar
    EXPECT_EQ(view_.value, 4);
    EXPECT_EQ(view_.pictures.count(View::kSlackPicture), 0u);

    progress->WindowProc(KNR_MSG_FREE_SPACE_DONE + 0x10000, 12, Completion('D', 1));  // high bits ignored
    // The last free-space completion ends phase 1 and, with slack chosen, goes straight to phase
    // 3, where the bar runs from 0 to 100.
    EXPECT_EQ(progress->Phase(), 3);
    EXPECT_EQ(view_.pictures[View::kFreeSpacePicture], View::kPictureDone);
    EXPECT_EQ(view_.pictures[View::kSlackPicture], View::kPictureRunning);
    EXPECT_EQ(view_.range, 100);
    progress->WindowProc(KNR_MSG_SLACK_TOTAL_FILES, 12, 50);
    progress->WindowProc(KNR_MSG_SLACK_PROGRESS, 12, 25);
    EXPECT_EQ(view_.value, 50);  // 50 of 100 slack files
    progress->WindowProc(KNR_MSG_SLACK_DONE, 11, Completion('C', 1));
    // One drive's slack result is not enough: close stays refused until every drive has reported.
    EXPECT_FALSE(progress->OnClose());
    EXPECT_EQ(view_.closeRequests, 0);
    progress->WindowProc(KNR_MSG_SLACK_DONE, 12, Completion('D', 1));
    EXPECT_EQ(progress->Phase(), 4);
    EXPECT_EQ(view_.closeRequests, 1);
    EXPECT_TRUE(progress->OnClose());
}

TEST_F(DiskProgressTest, TheBarShowsTheTrueFractionOfLargeTotals) {
    struct Case {
        int64_t done, total;
        int32_t maximum, value;
    };
    // Totals above kBarRangeLimit are mapped onto 0 to kBarRangeLimit so the bar keeps the true
    // fraction, smaller totals are used as they are, and done is capped at the maximum.
    const Case cases[] = {
        {0, 0, 0, 0},
        {250, 1000, 1000, 250},
        {35000, 70000, kBarRangeLimit, kBarRangeLimit / 2},  // not a range of 4,464
        {70000, 70000, kBarRangeLimit, kBarRangeLimit},
        {80000, 70000, kBarRangeLimit, kBarRangeLimit},  // more than announced stays full
    };
    for (const Case& c : cases) {
        const BarPosition bar = ScaledBar(c.done, c.total);
        EXPECT_EQ(bar.maximum, c.maximum) << c.done << " of " << c.total;
        EXPECT_EQ(bar.value, c.value) << c.done << " of " << c.total;
    }
    auto progress = Start(true, false, false, 1);
    // 17500 of 70000 announced files is a quarter of the scaled range.
    progress->WindowProc(KNR_MSG_DISK_TOTAL_FILES, 70000, 0);
    progress->WindowProc(KNR_MSG_DISK_CURRENT_FILES, 0, 17500);
    EXPECT_EQ(view_.range, kBarRangeLimit);
    EXPECT_EQ(view_.value, kBarRangeLimit / 4);
}

TEST_F(DiskProgressTest, RemainingTimeUsesTheShortestForm) {
    // Leading hours and minutes that are zero are left out, but the seconds always appear; the
    // speed is divided by 1024 and printed with two decimals.
    const RemainingTimeWords words{"Time left:", "h", "min", "s"};
    struct Case {
        int32_t seconds;
        double speed;
        const char* text;
    };
    const Case cases[] = {
        {59, 2048, "Time left: 59 s (2.00 mb/s)"},
        {60, 2048, "Time left: 1 min 0 s (2.00 mb/s)"},
        {3725, 2048, "Time left: 1 h 2 min 5 s (2.00 mb/s)"},
        {0, 512, "Time left: 0 s (0.50 mb/s)"},
    };
    for (const Case& c : cases) EXPECT_EQ(RemainingTimeText(c.seconds, c.speed, words), c.text);
}

TEST_F(DiskProgressTest, ASpeedBelowOneLeavesTheRemainingTimeAsItIs) {
    auto progress = Start(true, false, false, 1);
    const std::string before = progress->RemainingText();
    // The estimate is kept, but a speed of 0 does not rebuild the line.
    progress->WindowProc(KNR_MSG_FREE_SPACE_ESTIMATE, 7, 3725);
    progress->WindowProc(KNR_MSG_FREE_SPACE_SPEED, 7, 0);
    EXPECT_EQ(progress->RemainingText(), before);
    progress->WindowProc(KNR_MSG_FREE_SPACE_SPEED, 7, 2048);
    EXPECT_EQ(progress->RemainingText(), "Time left: 1 h 2 min 5 s (2.00 mb/s)");
    EXPECT_TRUE(view_.shown.at(View::kRemainingTime));
    const int writes = view_.remainingWrites;
    progress->WindowProc(KNR_MSG_FREE_SPACE_SPEED, 7, 4096);  // same estimate: not rebuilt
    EXPECT_EQ(view_.remainingWrites, writes);
}

TEST_F(DiskProgressTest, SpeedSamplesAtMostOncePerSecondAndRestartAfterAGap) {
    ThreadPackTable table;
    // Thread 9 is registered with 10000 to do, so after 1000 done at 1000 per second, 9 seconds
    // remain.
    table.Allocate(1, clock_);
    ThreadPack& pack = *table.Register(9, 0, 10000);
    auto samples = [&pack] {
        int n = 0;
        // Counts only the samples taken so far, which are the non-zero entries.
        for (double s : pack.speedSamples) n += s != 0 ? 1 : 0;
        return n;
    };
    EXPECT_FALSE(SampleSpeed(pack, clock_));  // the first report starts the measurement
    clock_.Advance(1);
    pack.done += 1000;
    const std::optional<double> average = SampleSpeed(pack, clock_);
    ASSERT_TRUE(average);
    EXPECT_DOUBLE_EQ(*average, 1000.0);
    EXPECT_EQ(pack.remainingSeconds, 9);
    pack.done += 1000;  // a second report within the same second
    EXPECT_FALSE(SampleSpeed(pack, clock_));
    EXPECT_EQ(samples(), 1);
    clock_.Advance(3);  // a gap of three seconds restarts without a sample
    pack.done += 1000;
    EXPECT_FALSE(SampleSpeed(pack, clock_));
    EXPECT_EQ(samples(), 1);
    // Two seconds and 3000 more give a second sample of 1500 per second.
    clock_.Advance(2);
    pack.done += 3000;
    ASSERT_TRUE(SampleSpeed(pack, clock_));
    EXPECT_EQ(samples(), 2);
    // (1000 + 1500) / (1 + one older sample above 1.0)
    EXPECT_DOUBLE_EQ(AverageSpeed(pack.speedSamples), 1250.0);
}

TEST_F(DiskProgressTest, EachSlackWorkerKeepsItsOwnPackUntilItsFirstEstimate) {
    auto progress = Start(false, true, false, 2);
    // Each slack worker gets its own pack keyed by w, here 21 and 22, with its total taken from l.
    progress->WindowProc(KNR_MSG_SLACK_TOTAL_FILES, 21, 100);
    progress->WindowProc(KNR_MSG_SLACK_TOTAL_FILES, 22, 400);
    const ThreadPackTable& packs = progress->Packs();
    ASSERT_NE(packs.Find(21), nullptr);
    ASSERT_NE(packs.Find(22), nullptr);
    EXPECT_EQ(packs.Find(21)->total, 100);
    EXPECT_EQ(packs.Find(22)->total, 400);
    progress->WindowProc(KNR_MSG_SLACK_PROGRESS, 21, 10);
    clock_.Advance(1);
    progress->WindowProc(KNR_MSG_SLACK_PROGRESS, 21, 10);
    EXPECT_EQ(packs.Find(21)->remainingSeconds, 8);  // 80 files left at 10 a second
    // The line shows pack 21's estimate; 10 files a second divided by 1024 prints as 0.01.
    EXPECT_EQ(progress->RemainingText(), "Time left: 8 s (0.01 mb/s)");
}

TEST_F(DiskProgressTest, PausingHoldsTheEngineAndDisablesAbortUntilContinued) {
    auto progress = Start(true, false, false, 1);
    progress->PressPause();  // without a pause event nothing happens
    EXPECT_FALSE(progress->Paused());
    platform::EventHandle pause = platform::CreateNamedEvent("DiskShredPause", true, true);
    progress->SetPauseEvent(pause);

    // Pausing resets the pause event, relabels the button and disables Abort.
    progress->PressPause();
    EXPECT_TRUE(progress->Paused());
    EXPECT_FALSE(pause->IsSet());
    EXPECT_EQ(view_.texts[View::kPause], "Continue");
    EXPECT_FALSE(view_.enabled.at(View::kAbort));
    progress->PressAbort();  // Escape while paused
    // Abort is ignored while paused: the flag stays 0 and no abort event is created.
    EXPECT_EQ(static_cast<int>(abortFlag_), 0);
    EXPECT_EQ(platform::OpenNamedEvent("DiskShredAbort"), nullptr);

    progress->PressPause();
    EXPECT_TRUE(pause->IsSet());
    EXPECT_EQ(view_.texts[View::kPause], "Pause");
    EXPECT_TRUE(view_.enabled.at(View::kAbort));
    // After continuing, Abort sets the flag, relabels its button and creates the named abort event
    // already set.
    progress->PressAbort();
    EXPECT_EQ(static_cast<int>(abortFlag_), 1);
    EXPECT_EQ(view_.texts[View::kAbort], "Aborting...");
    const platform::EventHandle abort = platform::OpenNamedEvent("DiskShredAbort");
    ASSERT_NE(abort, nullptr);
    EXPECT_TRUE(abort->IsSet());
    EXPECT_FALSE(progress->OnClose());  // the window waits for the workers
    progress.reset();
}

TEST_F(DiskProgressTest, MessagesFromWorkerThreadsWriteEachDrivesEntriesIntoTheLog) {
    // The log page is written into the sandbox folder.
    std::unique_ptr<OperationLog> log = MakeLog(LogKind::DiskWipe, 0, (root_ / "wipe.html").string());
    // Without a window WindowHandle returns null, which is what workers see before the dialog
    // exists.
    view_.window = false;
    auto progress = Start(true, true, true, 1, log.get());
    EXPECT_EQ(progress->WindowHandle(), nullptr);  // no window yet: the workers keep asking
    view_.window = true;
    KnrMessageSink* sink = progress->WindowHandle();
    ASSERT_NE(sink, nullptr);
    // Sends the file-table start and result, then the free-space and slack completions, from
    // another thread; the loop below pumps until the last result lets OnClose succeed.
    std::thread worker([sink] {
        platform::SendToSink(sink, KNR_MSG_FILE_TABLE_STARTED, 31, 0);
        // 500 + 1 is a file-table result of 1 for drive C.
        platform::SendToSink(sink, KNR_MSG_FILE_TABLE_DONE, 0, Completion('C', 500 + 1));
        platform::SendToSink(sink, KNR_MSG_FREE_SPACE_DONE, 31, Completion('C', 1));
        platform::SendToSink(sink, KNR_MSG_SLACK_DONE, 31, Completion('C', -5));
    });
    while (!progress->OnClose()) platform::MessageSink::FromHandle(sink)->Pump(std::chrono::milliseconds(100));
    worker.join();
    EXPECT_EQ(view_.pictures[View::kFileTablePicture], View::kPictureDone);
    EXPECT_FALSE(view_.marquee);
    // One entry each for the file table, the free space and the slack of drive C, in the order
    // their results arrived, as the positions below check.
    EXPECT_EQ(log->EntryCount(), 3);
    log->Finish();
    const std::string page = test::ReadFile(log->LogPath());
    const size_t names = page.find("File-name table of drive C:");
    const size_t free = page.find("Free space of drive C:");
    const size_t slack = page.find("File slack of drive C:");
    ASSERT_NE(names, std::string::npos);
    ASSERT_NE(free, std::string::npos);
    ASSERT_NE(slack, std::string::npos);
    EXPECT_LT(names, free);
    EXPECT_LT(free, slack);
    EXPECT_TRUE(log->AnyFailure());  // the slack's result -5 is kept, sign and all
}

}  // namespace
}  // namespace knr::disk
