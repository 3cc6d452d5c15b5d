// ShredDialogWorker: the shred dialog's job, run on a thread of its own while the progress
// window runs modally on the main thread. It writes an operation log of kind ShredFiles
// (which shows the summary at its end), hands every listed path that still exists to the
// shredding engine with the chosen method, with the progress object as the engine's callback
// target (so the window counts files and offers pause), offers to remove the snapshots that
// may still hold what was shredded (the previous-versions step), and closes the window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace knr {

class CKNRTKelnorCallBackDialog;
class ProgressWindow;

struct ShredThreadData {
    int32_t algorithm = 0;
    int32_t fileTotal = 0;           // the files counted under every path
    std::vector<std::string> paths;  // the list's rows, top first
    CKNRTKelnorCallBackDialog* progress = nullptr;
    ProgressWindow* window = nullptr;  // the progress object's window; null: none
    int32_t languageIndex = 0;
    int32_t creatorValue = 0;  // handed through from the dialog's creator, unused
    std::string logPath;       // set by the worker: the log file it wrote
};

// The number of files the engine will go through under paths (at most INT32_MAX).
int32_t CountListedFiles(const std::vector<std::string>& paths);

// Runs the job on the calling thread. With a window it first waits until the window exists,
// hides it at the end and sends it the close request as its very last use of data.
void ShredDialogWorker(ShredThreadData& data);

}  // namespace knr
