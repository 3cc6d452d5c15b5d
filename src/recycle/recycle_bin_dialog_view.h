// The window of the trash dialog CKNRRBContents as its logic (RecycleBinDialog) sees it: the
// list of trashed items with check boxes, the three method buttons, the totals line and the
// texts, addressed by control identifiers. The list is a view over RecycleBinContents: it
// reads rows, marks and sizes from there as it draws, and reports a box the user changed
// back to the logic. The Qt dialog implements this; tests use a plain fake.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "recycle/recycle_bin_contents.h"
#include "shred/method_choice.h"

namespace knr {

class RecycleBinDialogView {
public:
    static constexpr int32_t kList = 7000;
    static constexpr int32_t kMethodZero = kMethodZeroButton;
    static constexpr int32_t kMethodPreset = kMethodPresetButton;
    static constexpr int32_t kMethodEight = kMethodEightButton;
    static constexpr int32_t kHeader = 1037;
    static constexpr int32_t kHeaderPicture = 1048;
    static constexpr int32_t kSidePicture = 1100;
    static constexpr int32_t kInformationBox = 7001;
    static constexpr int32_t kInformationTitle = 1147;
    static constexpr int32_t kTotals = 7003;
    static constexpr int32_t kQuestion = 1130;
    static constexpr int32_t kOkButton = 1;
    static constexpr int32_t kCancelButton = 2;

    virtual ~RecycleBinDialogView() = default;

    virtual void SetTitle(const std::string& text) = 0;
    virtual void SetControlText(int32_t id, const std::string& text) = 0;
    virtual void SetColumnTitles(const std::string& name, const std::string& folder, const std::string& size) = 0;
    // Lists the rows of contents, which outlives the window and is changed only through the
    // logic while the window shows it.
    virtual void ShowRows(RecycleBinContents& contents) = 0;
    // Every row's check box drawn anew from the marks (after select-all).
    virtual void RefreshMarks() = 0;
    virtual void SelectMethod(MethodChoice choice) = 0;
    virtual MethodChoice SelectedMethod() const = 0;
    // Hides the method buttons and the question; the window shrinks by their height.
    virtual void HideMethodChoice() = 0;
    // Whether the shred button can be pressed.
    virtual void EnableOk(bool enabled) = 0;
    // Runs work on another thread while the windows on screen keep painting; returns once
    // work has returned. work must not touch any window.
    virtual void RunWhileWaiting(const std::function<void()>& work) = 0;
    virtual void HideDialog() = 0;
    // Ends the modal loop.
    virtual void EndDialog() = 0;
};

}  // namespace knr
