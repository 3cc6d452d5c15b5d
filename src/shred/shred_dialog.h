// CKNRShreddDialog: the dialog in which the user collects files and folders and shreds them.
// It fills its window (texts, pictures, the method buttons, or none when "HideQuickShred"
// says so), lists the command line's paths, takes more from the two choosers and from
// drops, removes selected rows, and on "Shred" counts the files, hides itself and runs the
// job with the progress window. The window is a ShredDialogView; this class decides what it
// shows and what its controls do.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shred/method_choice.h"
#include "shred/shred_dialog_view.h"
#include "shred/shred_list.h"

namespace knr {

// The paths a dialog command lists, in order: its arguments from item 1 on, except the
// dialog's own command words ("/s", "/sd", "/sk", "/sdk" in any letter case) as item 1 and
// a first "--". Absolute paths are paths here, not options.
std::vector<std::string> DialogTargets(std::span<const std::string> items);

class CKNRShreddDialog {
public:
    // arguments: the command line's items (item 0 the program); read in OnInitDialog only.
    CKNRShreddDialog(ShredDialogView& view, int32_t languageIndex, int32_t creatorValue,
                     std::span<const std::string> arguments);

    void OnInitDialog();
    // Adds one row (when the path exists and is not listed) and shows it.
    bool AddPath(std::string_view path);
    // The two choosers; what they answer is added in their order.
    void OnBrowseFiles();
    void OnBrowseFolder();
    // "Remove from list", and Delete or Backspace in the list: every selected row goes.
    void OnRemoveSelected();
    void OnMethodClicked(int32_t id);
    // A drop of text/uri-list on the list.
    void OnDrop(std::string_view uriList);
    // "Shred": with an empty list nothing happens; else count, hide, shred, end confirmed.
    void OnOK();
    void OnCancel();

    const ShredList& List() const { return list_; }
    int32_t DefaultAlgorithm() const { return defaultAlgorithm_; }
    // The method the job shreds with: the checked button's, or the preset's (12 for 0 and
    // 8) while the buttons are hidden.
    int32_t ChosenAlgorithm() const;
    // The log file the last job wrote (empty before).
    const std::string& LastLogPath() const { return lastLogPath_; }

private:
    std::string Text(std::string_view key) const;
    void FillTexts();
    void FillMethodChoices();
    // Adds each path (in order, each new row at the top) and tells the view once.
    size_t AddPaths(const std::vector<std::string>& paths);

    ShredDialogView& view_;
    int32_t languageIndex_;
    int32_t creatorValue_;
    std::span<const std::string> arguments_;
    ShredList list_;
    int32_t defaultAlgorithm_ = 0;
    MethodChoice choice_ = MethodChoice::Preset;
    bool quickShredHidden_ = false;
    std::string lastLogPath_;
};

}  // namespace knr
