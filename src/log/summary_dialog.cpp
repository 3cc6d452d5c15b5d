// The summary's texts and status by the log's flags, and its buttons.
#include "log/summary_dialog.h"

#include "foundation/settings_store.h"
#include "log/log_paths.h"
#include "log/log_services.h"

namespace knr {
namespace {

// The settings value under which the state of the shred-log check box is remembered, as 0 or 1.
constexpr std::string_view kShredLogValue = "ShredLog";

struct StatusLook {
    std::string_view picture;
    std::string_view heading;
    std::string_view text;
};

// Success only without failures; any failure after a success is "with errors"; without any
// success the operation failed (also when nothing was reported at all).
StatusLook LookOf(bool anySuccess, bool anyFailure) {
    if (anySuccess && !anyFailure) return {"summary_success", "operation_successful", "success_dialog"};
    if (anySuccess) return {"summary_with_errors", "completed_errors", "errors_dialog"};
    return {"summary_failed", "operation_failed", "failure_dialog"};
}

}  // namespace

CKNRSummary::CKNRSummary(SummaryDialogView& view, LogTexts& texts, int32_t languageIndex, FileShredder shredFile,
                         FileOpener openFile)
    : view_(view),
      texts_(texts),
      languageIndex_(languageIndex),
      shredFile_(std::move(shredFile)),
      openFile_(std::move(openFile)) {}

std::string CKNRSummary::Text(std::string_view key) { return texts_.TextIn(languageIndex_, key); }

// When the window already exists the log controls are shown at once; before that, OnInitDialog
// shows them.
void CKNRSummary::SetLogPath(const std::string& logPath) {
    logPath_ = logPath;
    if (view_.HasWindow() && HasLogPath()) ShowLogControls();
}

void CKNRSummary::SetStatus(bool anySuccess, bool anyFailure) {
    anySuccess_ = anySuccess;
    anyFailure_ = anyFailure;
}

void CKNRSummary::ShowLogControls() {
    for (int32_t id : {SummaryDialogView::kViewLogHint, SummaryDialogView::kViewLogButton,
                       SummaryDialogView::kShredLogBox, SummaryDialogView::kShredLogLabel})
        view_.ShowControl(id);
}

void CKNRSummary::OnInitDialog() {
    // A remembered nonzero value only ticks the box; a missing or zero value leaves the box as the
    // view created it.
    const NumberRead remembered = SettingsStore::ReadNumber(false, LogSettingsKey(texts_), kShredLogValue);
    if (remembered.found && remembered.value != 0) view_.SetChecked(true);
    view_.SetTitle(Text("summary_title"));
    view_.SetControlText(SummaryDialogView::kViewLogHint, Text("click_view_log"));
    view_.SetControlText(SummaryDialogView::kViewLogButton, Text("view_log"));
    view_.SetControlText(SummaryDialogView::kShredLogLabel, Text("shred_logfile"));
    view_.SetControlText(SummaryDialogView::kOkButton, Text("OK-button"));
    // The status look is read from the flags set by SetStatus, so SetStatus must come before the
    // window initialises.
    if (HasLogPath()) ShowLogControls();
    const StatusLook look = LookOf(anySuccess_, anyFailure_);
    view_.SetControlPicture(SummaryDialogView::kStatusPicture, look.picture);
    view_.SetControlText(SummaryDialogView::kHeading, Text(look.heading));
    view_.SetControlText(SummaryDialogView::kStatusText, Text(look.text));
}

void CKNRSummary::OnViewLog() {
    // The opener's answer is ignored; the dialog stays open either way.
    if (HasLogPath() && openFile_) openFile_(logPath_);
}

void CKNRSummary::OnShredLogLabel() { view_.SetChecked(!view_.IsChecked()); }

void CKNRSummary::OnOk() {
    const bool shredLog = view_.IsChecked();
    // The choice is saved before the log is shredded, so it is remembered even when shredding is
    // skipped because no log path or shredder exists.
    SettingsStore::WriteNumber(shredLog ? 1 : 0, false, LogSettingsKey(texts_), kShredLogValue);
    if (shredLog && HasLogPath() && shredFile_) shredFile_(logPath_);
    view_.EndDialog();
}

}  // namespace knr
