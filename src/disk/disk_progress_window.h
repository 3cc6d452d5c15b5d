// The disk progress window as the disk job sees it: the view of a CKNRDiskProgress that runs
// modally on the main thread until the model honours a close request (the job is over).
#pragma once

#include "disk/disk_progress_view.h"

namespace knr::disk {

class CKNRDiskProgress;

class DiskProgressWindow : public DiskProgressView {
public:
    // The model whose OnInitDialog, PressPause, PressAbort and OnClose the window calls, and
    // whose sink delivers the engine's messages. Call before RunModal.
    virtual void Bind(CKNRDiskProgress& progress) = 0;
    // Main thread: shows the window and returns once the model let it close.
    virtual void RunModal() = 0;
};

}  // namespace knr::disk
