// The trash dialog's start, marks, totals and OK.
#include "recycle/recycle_bin_dialog.h"

#include <utility>
#include <vector>

#include "foundation/text_service.h"
#include "foundation/wait_window.h"
#include "platform/drive_table.h"
#include "recycle/shred_thread.h"
#include "shred/method_choice.h"
#include "shred/shred_engine_binding.h"

namespace knr {

RecycleBinDialog::RecycleBinDialog(RecycleBinDialogView& view, int32_t languageIndex, Loader loader)
    : view_(view), languageIndex_(languageIndex), loader_(std::move(loader)) {
    // The default loader reads the drive table only when it is called, inside OnInitDialog's
    // background work, not at construction.
    if (!loader_) loader_ = [] { return RecycleBinContents::Load(platform::DriveTable::Load()); };
}

std::string RecycleBinDialog::Text(std::string_view key) const {
    return TextService::Instance().TextIn(languageIndex_, key);
}

void RecycleBinDialog::ShowTexts() {
    using View = RecycleBinDialogView;
    view_.SetTitle(Text("knr_shredding"));
    view_.SetControlText(View::kHeader, Text("recbin_header"));
    view_.SetColumnTitles(Text("recbin_file_name"), Text("recbin_org_path"), Text("recbin_size"));
    view_.SetControlText(View::kInformationTitle, Text("txt_information"));
    view_.SetControlText(View::kQuestion, Text("img_question_which_shred_algo"));
    view_.SetControlText(View::kOkButton, Text("shred"));
    view_.SetControlText(View::kCancelButton, Text("Cancel-button"));
}

void RecycleBinDialog::ShowMethods() {
    using View = RecycleBinDialogView;
    // The preset is read once here and used again by OnOk, so the job runs with the method seen
    // when the dialog opened.
    preset_ = ReadShredAlgorithm().algorithm;
    view_.SetControlText(View::kMethodZero, Text("shred_algo_short_0"));
    view_.SetControlText(View::kMethodPreset, Text(PresetButtonKey(preset_)));
    view_.SetControlText(View::kMethodEight, Text("shred_algo_short_8"));
    view_.SelectMethod(DefaultMethodChoice(preset_));
    // The default choice is selected before the buttons are hidden.
    if (QuickShredHidden()) view_.HideMethodChoice();
}

void RecycleBinDialog::ShowTotals() {
    view_.SetControlText(RecycleBinDialogView::kTotals, contents_.TotalsText());
    // With no row marked the shred button is off; OnOk checks the count again anyway.
    view_.EnableOk(contents_.MarkedCount() > 0);
}

// The trash is read, and the sizes of its items counted for the totals, while the wait
// window shows: a large trash or a slow drive keeps the windows painted.
void RecycleBinDialog::OnInitDialog() {
    ShowWaitWindow(Text("wait_recycle_bin_text"), Text("wait_recycle_bin_title"), languageIndex_);
    ShowTexts();
    ShowMethods();
    view_.RunWhileWaiting([this] {
        // Only contents_ is touched here, never a window, as RunWhileWaiting requires; the view is
        // given the rows only after the work returns.
        contents_ = loader_();
        // The answer is dropped: the call counts every marked row (all of them after Load), so the
        // totals and the drawing that follow read sizes already counted.
        contents_.MarkedFiles();
    });
    view_.ShowRows(contents_);
    ShowTotals();
}

void RecycleBinDialog::OnRowMarked(size_t row, bool marked) {
    // SetMarked indexes without a check, so a row outside the list is ignored here.
    if (row >= contents_.RowCount()) return;
    contents_.SetMarked(row, marked);
    ShowTotals();
}

void RecycleBinDialog::OnSelectAll() {
    contents_.MarkAllLikeFirst();
    // The marks changed without the view reporting them, so every box is drawn again.
    view_.RefreshMarks();
    ShowTotals();
}

void RecycleBinDialog::OnOk() {
    if (contents_.MarkedCount() == 0) return;
    const int32_t algorithm = ChosenAlgorithm(view_.SelectedMethod(), preset_);
    // The dialog hides while the job runs, and ends only after the job returns, so Outcome holds
    // the job's answer once the modal loop is over.
    view_.HideDialog();
    outcome_ = RunRecycleBinDialogJob(contents_, algorithm, languageIndex_);
    view_.EndDialog();
}

}  // namespace knr
