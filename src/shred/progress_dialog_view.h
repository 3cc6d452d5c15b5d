// The window of the file-shredding progress object: two bars (current file 0..100, files
// done 0..total), the "n of m files" line and the pause and abort buttons. The Qt dialog
// implements it; the console jobs run the progress object without one.
#pragma once

#include <cstdint>
#include <string>

namespace knr {

class ProgressDialogView {
public:
    virtual ~ProgressDialogView() = default;

    // Whether the window and its controls exist yet (false before its initialisation).
    virtual bool HasWindow() const = 0;
    virtual void SetTotalRange(int32_t total) = 0;
    virtual void SetTotalPosition(int32_t done) = 0;
    // The "n of m files" line.
    virtual void SetCountText(const std::string& text) = 0;
    virtual void SetCurrentPercent(int32_t percent) = 0;
    virtual void ShowPauseButton() = 0;
    virtual void SetPauseButtonText(const std::string& text) = 0;
    virtual void ShowAbortButton() = 0;
    virtual void DisableAbortButton() = 0;
    // The window as the toolkit knows it (a QWidget*), so a module's window can be owned by
    // it; null when there is none.
    virtual void* NativeWindow() const { return nullptr; }
};

}  // namespace knr
