// The shred dialog's start, its list handlers and its confirmation.
#include "shred/shred_dialog.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

#include "text/strings.h"
#include "foundation/text_service.h"
#include "shred/callback_dialog.h"
#include "shred/dropped_paths.h"
#include "shred/progress_window.h"
#include "shred/shred_dialog_worker.h"
#include "shred/shred_engine_binding.h"

namespace knr {
namespace {

using View = ShredDialogView;

bool IsDialogWord(std::string_view word) {
    // Compared with IEquals, so "/S" or "/SDK" also count as the dialog's own words.
    for (std::string_view own : {"/s", "/sd", "/sk", "/sdk"}) {
        if (IEquals(word, own)) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> DialogTargets(std::span<const std::string> items) {
    std::vector<std::string> targets;
    bool endOfOptionsSeen = false;
    // Item 0 is the program and is never listed.
    for (size_t i = 1; i < items.size(); ++i) {
        // Only item 1 may be a command word; the same word later on is kept as a path.
        if (i == 1 && IsDialogWord(items[i])) continue;
        // Example: {prog, "/S", "--", "a", "--"} gives {"a", "--"}: the first "--" is dropped and
        // the second becomes a path.
        if (items[i] == "--" && !endOfOptionsSeen) {
            endOfOptionsSeen = true;
            continue;
        }
        targets.push_back(items[i]);
    }
    return targets;
}

CKNRShreddDialog::CKNRShreddDialog(ShredDialogView& view, int32_t languageIndex, int32_t creatorValue,
                                   std::span<const std::string> arguments)
    : view_(view), languageIndex_(languageIndex), creatorValue_(creatorValue), arguments_(arguments) {}

std::string CKNRShreddDialog::Text(std::string_view key) const {
    return TextService::Instance().TextIn(languageIndex_, key);
}

void CKNRShreddDialog::FillTexts() {
    view_.SetTitle(Text("shred_dialog_files_folders_title"));
    view_.SetControlText(View::kMiddleText, Text("shred_dialog_files_folders_middle"));
    view_.SetColumnTitles(Text("name"), Text("in_folder"));
    view_.SetControlText(View::kBrowseFiles, Text("Browse_files-button"));
    view_.SetControlText(View::kBrowseFolder, Text("Browse_folder-button"));
    view_.SetControlText(View::kRemoveSelected, Text("remove_selected"));
    view_.SetControlText(View::kShred, Text("shred"));
    view_.SetControlText(View::kCancel, Text("Cancel-button"));
    view_.SetControlText(View::kQuestion, Text("img_question_which_shred_algo"));
    view_.SetLanguagePicture(View::kTitlePicture, "shred_files_and_folders");
    view_.SetResourcePicture(View::kMagnifier, "shred_magnifier");
    view_.HideControl(View::kUnused);
}

void CKNRShreddDialog::FillMethodChoices() {
    defaultAlgorithm_ = ReadShredAlgorithm().algorithm;
    view_.SetControlText(View::kMethodZero, Text("shred_algo_short_0"));
    view_.SetControlText(View::kMethodPreset, Text(PresetButtonKey(defaultAlgorithm_)));
    view_.SetControlText(View::kMethodEight, Text("shred_algo_short_8"));
    choice_ = DefaultMethodChoice(defaultAlgorithm_);
    view_.CheckMethod(MethodButton(choice_));
}

void CKNRShreddDialog::OnInitDialog() {
    FillTexts();
    // Must be known before OnOK, because ChosenAlgorithm ignores the checked button while this is
    // true.
    quickShredHidden_ = QuickShredHidden();
    if (quickShredHidden_) {
        view_.HideQuickShredArea();
    } else {
        view_.SetQuickShredBox("encryption_files_box");
    }
    // Runs even when the area is hidden, so the preset and the choice are set in every case.
    FillMethodChoices();
    AddPaths(DialogTargets(arguments_));
}

size_t CKNRShreddDialog::AddPaths(const std::vector<std::string>& paths) {
    size_t added = 0;
    // Only the rows the list accepted are counted, and the view is told once for all of them.
    for (const std::string& path : paths) added += list_.AddPath(path) ? 1 : 0;
    if (added > 0) view_.RowsAddedAtTop(added);
    return added;
}

// True only when the list took this one path.
bool CKNRShreddDialog::AddPath(std::string_view path) { return AddPaths({std::string(path)}) == 1; }

void CKNRShreddDialog::OnBrowseFiles() {
    AddPaths(view_.ChooseFiles(Text("shred_dialog_files_folders_browse_files_title"), Text("all_files")));
}

void CKNRShreddDialog::OnBrowseFolder() {
    const std::string folder = view_.ChooseFolder(Text("shred_dialog_files_folders_browse_folder_info"));
    // An empty answer means the chooser was cancelled.
    if (!folder.empty()) AddPath(folder);
}

// From the bottom up, one run of neighbouring rows at a time.
void CKNRShreddDialog::OnRemoveSelected() {
    std::vector<size_t> rows = view_.SelectedRows();
    // Descending and without duplicates, so removing a run never shifts the index of a run still
    // to come.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    size_t i = 0;
    while (i < rows.size()) {
        size_t first = rows[i];
        size_t count = 1;
        while (i + count < rows.size() && rows[i + count] + 1 == first) first = rows[i + count++];
        // Rows beyond the list are skipped, and a run reaching past its end is shortened.
        if (first < list_.RowCount()) {
            count = std::min(count, list_.RowCount() - first);
            view_.RemoveListRows(first, count, [this, first, count] { list_.RemoveRange(first, count); });
        }
        i += count;
    }
}

void CKNRShreddDialog::OnMethodClicked(int32_t id) {
    const std::optional<MethodChoice> choice = MethodOfButton(id);
    // Clicks from controls that are not method buttons leave the choice as it is.
    if (!choice) return;
    choice_ = *choice;
    view_.CheckMethod(id);
}

void CKNRShreddDialog::OnDrop(std::string_view uriList) {
    std::vector<std::string> accepted;
    for (const std::string& dropped : LocalPathsOfUriList(uriList)) {
        if (std::optional<std::string> path = AcceptedDropPath(dropped)) accepted.push_back(std::move(*path));
    }
    AddPaths(accepted);
}

int32_t CKNRShreddDialog::ChosenAlgorithm() const {
    return knr::ChosenAlgorithm(quickShredHidden_ ? MethodChoice::Preset : choice_, defaultAlgorithm_);
}

void CKNRShreddDialog::OnOK() {
    if (list_.Empty()) return;
    ShredThreadData data;
    data.paths = list_.Paths();
    // The count runs while the dialog waits; data is captured by reference because RunWhileWaiting
    // returns only after the work is done.
    view_.RunWhileWaiting([&data] { data.fileTotal = CountListedFiles(data.paths); },
                          Text("shred_dialog_count_wait_title"), Text("shred_dialog_count_wait_text"));
    // Null without an installed factory; the job then runs on this thread without a window.
    std::unique_ptr<ProgressWindow> window = CreateProgressWindow();
    CKNRTKelnorCallBackDialog progress(true, languageIndex_, window.get());
    if (window) window->Bind(progress);
    view_.HideDialog();
    data.algorithm = ChosenAlgorithm();
    data.progress = &progress;
    data.window = window.get();
    data.languageIndex = languageIndex_;
    data.creatorValue = creatorValue_;
    // With a window, the worker shreds on its own thread while this thread runs the modal loop;
    // the worker's PostClose ends RunModal, and join then waits for the worker to return.
    if (window) {
        std::thread worker([&data] { ShredDialogWorker(data); });
        window->RunModal();
        worker.join();
    } else {
        ShredDialogWorker(data);
    }
    // Ends the window while progress, which it is bound to, still exists; progress is declared
    // later and would otherwise be destroyed first.
    window.reset();
    // Set by the worker from its operation log.
    lastLogPath_ = data.logPath;
    view_.EndDialog(true);
}

void CKNRShreddDialog::OnCancel() { view_.EndDialog(false); }

}  // namespace knr
