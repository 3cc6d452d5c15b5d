// CKNRShredThread: the worker of the trash dialog. The dialog's OK handler hands it the job
// (its own copy of the rows and marks, the method, the progress object and the log), starts
// it and runs the progress window; the worker links the log, offers the abort button once the
// window is up, shreds the marked items through RunRecycleBinJob, offers to remove the
// previous versions of what it shredded (unless "LeavePV" is set), closes the progress window
// and sets the completion event "BlockThreadEvent" for the handler waiting on it. The UI
// thread touches nothing of the job until that event is set.
#pragma once

#include <cstdint>
#include <thread>
#include <vector>

#include "platform/named_objects.h"
#include "recycle/recycle_bin_contents.h"
#include "recycle/recycle_bin_job.h"

namespace knr {

class CKNRTKelnorCallBackDialog;
class OperationLog;
class ProgressWindow;

inline constexpr const char* kBlockThreadEvent = "BlockThreadEvent";

struct ShredThreadJob {
    int32_t languageIndex = 0;
    int32_t algorithm = 0;
    CKNRTKelnorCallBackDialog* progress = nullptr;
    ProgressWindow* window = nullptr;                         // null: the progress object has no window
    RecycleBinContents contents{std::vector<RecycleItem>{}};  // the worker's own copy of the rows and marks
    int32_t fileTotal = 0;
    OperationLog* log = nullptr;
    platform::EventHandle completion;  // set when the work is done
    volatile uint8_t* abortFlag = nullptr;
};

class CKNRShredThread {
public:
    explicit CKNRShredThread(ShredThreadJob job);
    // Waits for the thread to end.
    ~CKNRShredThread();
    CKNRShredThread(const CKNRShredThread&) = delete;
    CKNRShredThread& operator=(const CKNRShredThread&) = delete;

    void Start();
    // What the job did; read only after the completion event was set.
    const RecycleBinJobOutcome& Outcome() const { return outcome_; }

private:
    // The whole job.
    void InitInstance();
    // Sets the completion event.
    void ExitInstance();
    void AttachAbortButton();

    ShredThreadJob job_;
    RecycleBinJobOutcome outcome_;
    std::thread thread_;
};

// The dialog's job from its OK on, for the marked rows of contents: the progress window
// (when windows are installed) with pause and abort, the log of the trash, the worker, the
// wait for it, then the log finished (which shows the summary). Main thread.
RecycleBinJobOutcome RunRecycleBinDialogJob(RecycleBinContents contents, int32_t algorithm, int32_t languageIndex);

}  // namespace knr
