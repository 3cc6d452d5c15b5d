// CKNRDiskProgress: the progress of a disk wipe started from the disk wipe dialog. It owns
// the counters that every worker and engine thread reports into (guarded by the named mutex
// "MutexToProtectProgress"), the phase machine (0 before the start, 1 free space with the
// file-name table, 3 file slack, 4 finished: the window closes), one ThreadPack per worker
// for the remaining-time estimate, pause through "DiskShredPause" and abort through
// "DiskShredAbort", and it writes each drive's entries into the job's log when the drive's
// operation ends. The messages arrive through its message sink, whose handle the engine gets
// in place of a window handle; the window is a DiskProgressView that only shows what this
// class decides.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "disk/disk_message.h"
#include "disk/disk_progress_view.h"
#include "disk/remaining_time.h"
#include "disk/thread_pack.h"
#include "platform/named_objects.h"

struct KnrMessageSink;

namespace knr {
class OperationLog;
struct LogEntryStats;
}  // namespace knr
namespace knr::platform {
class MessageSink;
}

namespace knr::disk {

// The bar's largest range: a larger total is scaled down so the bar shows the true fraction.
inline constexpr int32_t kBarRangeLimit = 65535;

struct BarPosition {
    int32_t maximum = 0;
    int32_t value = 0;
};
// done of total on a bar whose range is at most kBarRangeLimit.
BarPosition ScaledBar(int64_t done, int64_t total);

class CKNRDiskProgress {
public:
    // log may be null (nothing is logged). The sink is created on the calling thread, which
    // handles every message (the thread that runs the window).
    CKNRDiskProgress(bool freeSpace, bool slack, bool fileTable, OperationLog* log, int32_t languageIndex,
                     DiskProgressView& view, ProgressClock& clock = SystemProgressClock());
    ~CKNRDiskProgress();
    CKNRDiskProgress(const CKNRDiskProgress&) = delete;
    CKNRDiskProgress& operator=(const CKNRDiskProgress&) = delete;

    // Set up by the job before the window runs.
    void SetAlgorithm(int32_t algorithm) { algorithm_ = algorithm; }
    void SetPauseEvent(platform::EventHandle pauseEvent) { pauseEvent_ = std::move(pauseEvent); }
    void SetAbortFlag(volatile uint8_t* abortFlag) { abortFlag_ = abortFlag; }
    void SetDrivesText(std::string drivesText) { drivesText_ = std::move(drivesText); }
    // One more wiping thread.
    void AddThread();
    // One pack per thread counted so far; later threads get none.
    void AllocateThreadPacks();

    // What the engine gets in place of the window: null while the window does not exist.
    KnrMessageSink* WindowHandle();

    // The window's start: texts, pictures, the first phase.
    void OnInitDialog();
    // A message of the engine or a worker; answers whether it was one of the disk wipe's
    // (consumed), false for the window's normal handling.
    bool WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // A close request: honoured (true) only once the job is over.
    bool OnClose() const { return phase_ > 3; }
    // The pause button: holds or releases the engine; the abort button is disabled while held.
    void PressPause();
    // The abort button or Escape: asks every engine thread to stop; the window stays until
    // the workers have reported. Nothing happens while paused.
    void PressAbort();

    int32_t Phase() const { return phase_; }
    int32_t Threads() const { return threads_; }
    bool Paused() const { return paused_; }
    bool AbortRequested() const { return abortEvent_ != nullptr; }
    const BarPosition& Bar() const { return bar_; }
    const std::string& RemainingText() const { return remainingText_; }
    const ThreadPackTable& Packs() const { return packs_; }
    int32_t LanguageIndex() const { return language_; }

private:
    std::string Text(const char* key) const;
    void FillTexts();
    void AdvancePhase();
    void StartRow(int32_t picture);
    void ShowBar(const BarPosition& bar);
    void Handle(const DiskMessage& m);
    void OnDiskTotalFiles(const DiskMessage& m);
    void OnDiskCurrentFiles(const DiskMessage& m);
    void OnFileTableStarted();
    void OnFileTableResult(int32_t result);
    void OnFreeSpaceDone(const DiskMessage& m);
    void OnSlackTotalFiles(const DiskMessage& m);
    void OnSlackProgress(const DiskMessage& m);
    void OnSlackDone(const DiskMessage& m);
    void RefreshRemaining(int32_t remaining, uint32_t threadId, double speed);
    void AddLogEntry(int32_t result, const char* operationKey, char letter, int32_t step, const LogEntryStats* stats);

    DiskProgressView& view_;
    OperationLog* log_;
    ProgressClock& clock_;
    int32_t phase_ = 0;
    const bool free_;
    const bool slack_;
    const bool fileTable_;
    const int32_t language_;
    int32_t threads_ = 0;
    int32_t diskTotalFiles_ = 0;
    int64_t totalBytes_ = 0;
    int32_t slackTotal_ = 0;
    int32_t diskCurrentFiles_ = 0;
    int32_t slackDone_ = 0;
    int32_t freeThreadsReady_ = 0;
    int32_t slackThreadsReady_ = 0;
    int32_t mftThreadsReady_ = 0;
    platform::MutexHandle mutex_;
    platform::EventHandle pauseEvent_;
    volatile uint8_t* abortFlag_ = nullptr;
    platform::EventHandle abortEvent_;
    bool paused_ = false;
    int32_t algorithm_ = 0;
    std::string drivesText_;
    int32_t lastShownEstimate_ = -1;
    ThreadPackTable packs_;
    BarPosition bar_;
    std::string remainingText_;
    RemainingTimeWords words_;
    std::unique_ptr<platform::MessageSink> sink_;
};

}  // namespace knr::disk
