// The progress window of file shredding as its starter and its worker see it: the starter
// (a dialog command on the main thread) creates it, binds it to the progress object and runs
// it modally; the worker feeds the progress object and ends the window with a close request.
// The windows install the factory when a dialog command opens them; without one (console
// commands, no display) CreateProgressWindow answers null.
#pragma once

#include <functional>
#include <memory>

#include "shred/progress_dialog_view.h"

namespace knr {

class CKNRTKelnorCallBackDialog;

class ProgressWindow : public ProgressDialogView {
public:
    // The progress object whose OnInitDialog, PressPause and PressAbort the window calls.
    // Call before RunModal; the object must outlive the window.
    virtual void Bind(CKNRTKelnorCallBackDialog& progress) = 0;
    // Main thread: shows the window (hidden when the progress object is not visible) and
    // returns once a close request ended it. Escape, Enter and the close box do not end it.
    virtual void RunModal() = 0;
    // Any thread, does not wait: ends RunModal (also when sent before RunModal started).
    // Later window operations do nothing.
    virtual void PostClose() = 0;
    // Any thread, does not wait: hides the window; RunModal goes on until the close request.
    virtual void PostHide() = 0;
};

using ProgressWindowFactory = std::function<std::unique_ptr<ProgressWindow>()>;

// Installs the factory (an empty one removes it).
void InstallProgressWindowFactory(ProgressWindowFactory factory);
// A new progress window, or null when no windows can be shown.
std::unique_ptr<ProgressWindow> CreateProgressWindow();

}  // namespace knr
