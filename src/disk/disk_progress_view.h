// The window of the disk wipe progress as CKNRDiskProgress sees it: its controls by
// identifier, the three operation rows with their pictures, the progress bar (a range and a
// value, or a running marquee) and the close request. The Qt window implements it; tests
// drive the model through a recording fake.
#pragma once

#include <cstdint>
#include <string>

namespace knr::disk {

class DiskProgressView {
public:
    static constexpr int32_t kBar = 1015;
    static constexpr int32_t kFreeSpacePicture = 1097;
    static constexpr int32_t kSlackPicture = 1098;
    static constexpr int32_t kFileTablePicture = 1099;
    static constexpr int32_t kOverallGroup = 1100;
    static constexpr int32_t kDrivesLine = 1101;
    static constexpr int32_t kMethodLine = 1102;
    static constexpr int32_t kOperationGroup = 1103;
    static constexpr int32_t kFreeSpaceLabel = 1104;
    static constexpr int32_t kSlackLabel = 1105;
    static constexpr int32_t kFileTableLabel = 1106;
    static constexpr int32_t kCurrentProgress = 1020;
    static constexpr int32_t kRemainingTime = 1096;
    static constexpr int32_t kPause = 1083;
    static constexpr int32_t kAbort = 1107;

    // The row pictures: an operation not chosen, running, done.
    static constexpr int32_t kPictureNotChosen = 246;
    static constexpr int32_t kPictureDone = 247;
    static constexpr int32_t kPictureRunning = 248;

    virtual ~DiskProgressView() = default;

    // Whether the window and its controls exist (false before its initialisation).
    virtual bool HasWindow() const = 0;
    virtual void SetTitle(const std::string& text) = 0;
    virtual void SetControlText(int32_t id, const std::string& text) = 0;
    virtual void ShowControl(int32_t id, bool shown) = 0;
    virtual void EnableControl(int32_t id, bool enabled) = 0;
    // One of the row pictures (kPicture...) on a row's picture control.
    virtual void SetRowPicture(int32_t id, int32_t picture) = 0;
    // The bar runs from 0 to maximum; value is at most maximum.
    virtual void SetBarRange(int32_t maximum) = 0;
    virtual void SetBarValue(int32_t value) = 0;
    // A running marquee (the file-name table has no measurable progress) or the plain bar.
    virtual void SetBarMarquee(bool running) = 0;
    // Asks the window to close; the window hands the request to the model, which honours it
    // only once the job is over.
    virtual void PostClose() = 0;
};

}  // namespace knr::disk
