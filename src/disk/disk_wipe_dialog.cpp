// The disk wipe dialog's start, its boxes and its confirmation.
#include "disk/disk_wipe_dialog.h"

#include <algorithm>

#include "disk/disk_progress.h"
#include "knr/abi/disk_engine.h"
#include "foundation/format_text.h"
#include "foundation/text_service.h"
#include "platform/message_sink.h"
#include "shred/shred_engine_binding.h"

namespace knr::disk {
namespace {

using View = DiskWipeDialogView;

// The method indices run from 0 to 12; FillMethods and OnMethodChanged both keep algorithm_ in
// that range.
constexpr int32_t kMethodCount = 13;

std::string TextIn(int32_t language, std::string_view key) { return TextService::Instance().TextIn(language, key); }

// Joins the chosen operations' names in the fixed order free space, slack, file table, with ", "
// between them; with none chosen the result is empty.
std::string OperationNames(const DiskJobChoice& choice, int32_t language) {
    std::vector<std::string> names;
    if (choice.freeSpace) names.push_back(TextIn(language, "shred_dialog_shred_free_space_operation_1"));
    if (choice.slack) names.push_back(TextIn(language, "shred_dialog_shred_free_space_operation_2"));
    if (choice.fileTable) names.push_back(TextIn(language, "shred_dialog_shred_free_space_operation_3"));
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// What one drive is, with the sentences that limit what a wipe achieves on it.
std::string DriveLines(const platform::Drive& drive, int32_t language) {
    std::string lines = FormatText(TextIn(language, "disk_confirm_drive"), drive.letter,
                                   drive.fsType.empty() ? std::string("?") : drive.fsType, drive.mountPoint);
    // A copy-on-write file system takes precedence: such a drive gets only that sentence, even
    // when it is also solid-state.
    if (platform::IsCopyOnWrite(drive.fsType))
        lines += "\n    " + TextIn(language, FormatText("error_shredfree%d", static_cast<int>(KNR_DISK_COPY_ON_WRITE)));
    else if (platform::IsSolidState(drive))
        lines += "\n    " + TextIn(language, "disk_confirm_ssd");
    return lines;
}

}  // namespace

WipeQuestion BuildWipeQuestion(const std::vector<const DriveRow*>& chosen, const DiskJobChoice& choice,
                               int32_t language) {
    // The first marked drive with nothing mounted, in list order, refuses the whole wipe; no
    // question is built for the other drives.
    for (const DriveRow* row : chosen) {
        if (!row->drive.mounted)
            return {true, FormatText(TextIn(language, "drive_not_mounted"), row->drive.letter, row->drive.mountPoint)};
    }
    // The question reads: the intro with method name and operations, a blank line, one block per
    // drive, then the final question.
    std::string text =
        FormatText(TextIn(language, "disk_confirm_intro"),
                   TextIn(language, FormatText("shred_algo_%d", choice.algorithm)), OperationNames(choice, language));
    text += "\n";
    for (const DriveRow* row : chosen) text += "\n" + DriveLines(row->drive, language);
    text += "\n\n" + TextIn(language, "disk_confirm_question");
    return {false, text};
}

CKNRDiskShred::CKNRDiskShred(DiskWipeDialogView& view, int32_t languageIndex, DiskJobRunner runner)
    : view_(view), languageIndex_(languageIndex), runner_(std::move(runner)) {
    // The sink answers only the progress-window question; every other message gets 0. Its callback
    // captures this, so the sink must not outlive the dialog.
    sink_ = std::make_unique<platform::MessageSink>([this](uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        return message == KNR_MSG_GET_PROGRESS_WINDOW ? GetProgressWindow() : 0;
    });
}

// Closes the sink whose callback captures this before the dialog's other members go.
CKNRDiskShred::~CKNRDiskShred() { sink_->Close(); }

std::string CKNRDiskShred::Text(std::string_view key) const { return TextIn(languageIndex_, key); }

void CKNRDiskShred::FillTexts() {
    view_.SetTitle(Text("shred_dialog_shred_free_space_progress_shred_free_disk"));
    view_.SetColumnTitles(Text("shred_dialog_shred_free_space_drives_name"),
                          Text("shred_dialog_shred_free_space_drives_total"),
                          Text("shred_dialog_shred_free_space_drives_free_space"));
    view_.SetControlText(View::kFreeSpaceBox, Text("shred_dialog_shred_free_space_operation_1"));
    view_.SetControlText(View::kSlackBox, Text("shred_dialog_shred_free_space_operation_2"));
    view_.SetControlText(View::kFileTableBox, Text("shred_dialog_shred_free_space_operation_3"));
    view_.SetControlText(View::kMethodGroup, Text("settings_shredding_group"));
    view_.SetControlText(View::kMethodIntro, Text("shred_dialog_shred_free_space_shred_algo_intro"));
    view_.SetControlText(View::kInformation, Text("txt_information"));
    view_.SetControlText(View::kMiddleText, Text("shred_dialog_shred_free_space_middle"));
    view_.SetControlText(View::kOperations, Text("shred_dialog_shred_free_space_operations"));
    view_.SetControlText(View::kRunAsAdmin, Text("run_as_admin"));
    view_.SetControlText(View::kShred, Text("shred"));
    view_.SetControlText(View::kCancel, Text("Cancel-button"));
    view_.SetResourcePicture(View::kSidePicture, "shredding_freediskspace_pic");
    view_.SetLanguagePicture(View::kTitlePicture, "shred_free_space");
    view_.ShowControl(View::kUnused, false);
}

void CKNRDiskShred::FillMethods() {
    const ShredAlgorithmSetting setting = ReadShredAlgorithm();
    // A stored method out of range is clamped, so 20 becomes 12 and -3 becomes 0; a method set for
    // the whole machine locks the list, and the description is then shown for the starting method.
    algorithm_ = std::clamp(setting.algorithm, 0, kMethodCount - 1);
    std::vector<std::string> names;
    for (int32_t i = 0; i < kMethodCount; ++i) names.push_back(Text(FormatText("shred_algo_short_%d", i)));
    view_.SetMethods(names, algorithm_);
    methodListEnabled_ = !setting.fromMachine;
    view_.EnableControl(View::kMethodList, methodListEnabled_);
    OnMethodChanged(algorithm_);
}

void CKNRDiskShred::OnInitDialog() { OnInitDialog(platform::DriveTable::Load()); }

void CKNRDiskShred::OnInitDialog(const platform::DriveTable& table) {
    FillMethods();
    // The boxes are set to match the members' starting values (free space and slack ticked, file
    // table not), and the file-table box stays hidden.
    view_.SetChecked(View::kFreeSpaceBox, true);
    view_.SetChecked(View::kSlackBox, true);
    view_.SetChecked(View::kFileTableBox, false);
    view_.ShowControl(View::kFileTableBox, false);
    FillTexts();
    // Rows must be filled before DrivesFilled, since the window reads them back through Rows().
    rows_ = ListDrives(table, ShowNetworkDrives());
    view_.DrivesFilled();
}

void CKNRDiskShred::SetRowChecked(size_t row, bool checked) {
    // A row index past the end is ignored.
    if (row < rows_.size()) rows_[row].checked = checked;
}

void CKNRDiskShred::OnMethodChanged(int32_t index) {
    // An index outside 0..12 is ignored and the previous method stays chosen.
    if (index < 0 || index >= kMethodCount) return;
    algorithm_ = index;
    view_.SetControlText(View::kMethodDescription, Text(FormatText("shred_algo_description_%d", index)));
    view_.ShowControl(View::kMethodDescription, false);
    view_.ShowControl(View::kMethodDescription, true);
}

void CKNRDiskShred::OnFreeSpaceClicked(bool ticked) {
    // Unticking free space stores the file-table state and clears and disables that box; ticking
    // it again restores the stored state. With the file table ticked, free space off then on
    // leaves the box ticked again.
    free_ = ticked;
    if (ticked) {
        view_.EnableControl(View::kFileTableBox, true);
        fileTable_ = rememberedFileTable_;
    } else {
        rememberedFileTable_ = fileTable_;
        fileTable_ = false;
        view_.EnableControl(View::kFileTableBox, false);
    }
    view_.SetChecked(View::kFileTableBox, fileTable_);
}

void CKNRDiskShred::OnOK() {
    DiskJobChoice choice;
    std::vector<const DriveRow*> chosen;
    // The pointers into rows_ stay valid because rows_ does not change during OnOK; letters follow
    // list order.
    for (const DriveRow& row : rows_) {
        if (!row.checked) continue;
        choice.letters.push_back(row.drive.letter);
        chosen.push_back(&row);
    }
    choice.algorithm = algorithm_;
    choice.freeSpace = free_;
    choice.slack = slack_;
    choice.fileTable = fileTable_;
    // With nothing marked or no operation chosen, this returns without any message.
    if (chosen.empty() || !(choice.freeSpace || choice.slack || choice.fileTable)) return;
    const WipeQuestion question = BuildWipeQuestion(chosen, choice, languageIndex_);
    const std::string title = Text("disk_confirm_title");
    // A refusal only informs; the confirmation is not shown then.
    if (question.refused) {
        view_.Tell(title, question.text);
        return;
    }
    // Only Yes reaches the runner, which receives this dialog so it can register the progress and
    // reach the view.
    if (!view_.Confirm(title, question.text)) return;
    runner_(*this, choice);
}

void CKNRDiskShred::OnCancel() { view_.EndDialog(false); }

intptr_t CKNRDiskShred::GetProgressWindow() const {
    // -1 until a progress is registered; after that the progress window's handle, which the
    // workers keep asking for until it is nonzero.
    if (progress_ == nullptr) return -1;
    return reinterpret_cast<intptr_t>(progress_->WindowHandle());
}

KnrMessageSink* CKNRDiskShred::WindowHandle() { return sink_->Handle(); }

}  // namespace knr::disk
