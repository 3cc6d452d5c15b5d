// CKNRSummary: the closing summary of an operation that shows dialogs. It tells success,
// failure or errors by the log's status flags, offers to open the log page and to shred the
// log file when OK closes it; that last choice is remembered per user ("ShredLog"). The
// window is a SummaryDialogView; this class decides what it shows and what its buttons do.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace knr {

class LogTexts;

// The summary window's controls, addressed by their identifiers.
class SummaryDialogView {
public:
    static constexpr int32_t kStatusPicture = 1031;
    static constexpr int32_t kHeading = 1146;
    static constexpr int32_t kStatusText = 1033;
    static constexpr int32_t kViewLogHint = 1040;
    static constexpr int32_t kViewLogButton = 1012;
    static constexpr int32_t kShredLogBox = 1056;
    static constexpr int32_t kShredLogLabel = 1073;
    static constexpr int32_t kOkButton = 1;

    virtual ~SummaryDialogView() = default;
    // Whether the window's controls exist (false before its initialisation).
    virtual bool HasWindow() const = 0;
    virtual void SetTitle(const std::string& text) = 0;
    virtual void SetControlText(int32_t id, const std::string& text) = 0;
    // Shows the picture of the picture module named name in the control id.
    virtual void SetControlPicture(int32_t id, std::string_view name) = 0;
    virtual void ShowControl(int32_t id) = 0;
    virtual bool IsChecked() const = 0;
    virtual void SetChecked(bool checked) = 0;
    // Ends the modal loop.
    virtual void EndDialog() = 0;
};

class CKNRSummary {
public:
    // shredFile shreds one file with the default method, without progress and options.
    using FileShredder = std::function<void(const std::string& path)>;
    // opener opens a file in the desktop's program for it (answers 0 when started).
    using FileOpener = std::function<int(const std::string& path)>;

    // Texts are looked up in languageIndex (the current language).
    CKNRSummary(SummaryDialogView& view, LogTexts& texts, int32_t languageIndex, FileShredder shredFile,
                FileOpener openFile);

    // The log file (empty: none); once the window exists, a path longer than one character
    // shows the log controls.
    void SetLogPath(const std::string& logPath);
    void SetStatus(bool anySuccess, bool anyFailure);

    // Fills the window: the remembered check box, the texts, the log controls, the status.
    void OnInitDialog();
    // "View log": opens the log page; the window stays.
    void OnViewLog();
    // A click on the check box's label toggles the box.
    void OnShredLogLabel();
    // OK: remembers the check box, shreds the log when it is ticked, closes the window.
    void OnOk();

private:
    std::string Text(std::string_view key);
    bool HasLogPath() const { return logPath_.size() > 1; }
    void ShowLogControls();

    SummaryDialogView& view_;
    LogTexts& texts_;
    int32_t languageIndex_;
    FileShredder shredFile_;
    FileOpener openFile_;
    std::string logPath_;
    bool anySuccess_ = false;
    bool anyFailure_ = false;
};

}  // namespace knr
