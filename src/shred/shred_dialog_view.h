// The shred dialog's window as CKNRShreddDialog sees it: its controls by identifier, the list
// (whose rows the window reads from the dialog's ShredList), the two choosers, and the modal
// run. The Qt window implements it; tests drive the dialog through a recording fake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shred/method_choice.h"

namespace knr {

class ShredDialogView {
public:
    static constexpr int32_t kList = 1001;
    static constexpr int32_t kBrowseFiles = 1007;
    static constexpr int32_t kBrowseFolder = 1006;
    static constexpr int32_t kRemoveSelected = 1156;
    static constexpr int32_t kShred = 1;
    static constexpr int32_t kCancel = 2;
    static constexpr int32_t kMiddleText = 1037;
    static constexpr int32_t kTitlePicture = 1048;
    static constexpr int32_t kMagnifier = 1128;
    static constexpr int32_t kUnused = 1071;
    static constexpr int32_t kQuestion = 1130;
    static constexpr int32_t kMethodZero = kMethodZeroButton;
    static constexpr int32_t kMethodPreset = kMethodPresetButton;
    static constexpr int32_t kMethodEight = kMethodEightButton;

    virtual ~ShredDialogView() = default;

    virtual void SetTitle(const std::string& text) = 0;
    // A label's or a button's text.
    virtual void SetControlText(int32_t id, const std::string& text) = 0;
    virtual void SetColumnTitles(const std::string& name, const std::string& folder) = 0;
    // A picture of the current language's module, or one shared by all languages.
    virtual void SetLanguagePicture(int32_t id, std::string_view name) = 0;
    virtual void SetResourcePicture(int32_t id, std::string_view name) = 0;
    virtual void HideControl(int32_t id) = 0;
    // The picture behind the method buttons and their question.
    virtual void SetQuickShredBox(std::string_view name) = 0;
    // Hides the method buttons, their question and box; the window gets shorter by the area.
    virtual void HideQuickShredArea() = 0;
    // Checks one method button and clears the other two.
    virtual void CheckMethod(int32_t id) = 0;

    // The list's first count rows are new; the newest is scrolled into view.
    virtual void RowsAddedAtTop(size_t count) = 0;
    // count rows from first on are about to go; remove() takes them out of the list.
    virtual void RemoveListRows(size_t first, size_t count, const std::function<void()>& remove) = 0;
    // The selected rows, in any order.
    virtual std::vector<size_t> SelectedRows() const = 0;

    // The desktop's file chooser for several existing files; empty when cancelled.
    virtual std::vector<std::string> ChooseFiles(const std::string& title, const std::string& filter) = 0;
    // The desktop's folder chooser; empty when cancelled.
    virtual std::string ChooseFolder(const std::string& title) = 0;

    // Runs work (on another thread when the window has one) and returns when it is done;
    // meanwhile the window takes no input, and a wait window with the texts shows when the
    // work takes long.
    virtual void RunWhileWaiting(const std::function<void()>& work, const std::string& title,
                                 const std::string& text) = 0;
    virtual void HideDialog() = 0;
    // Ends the modal run: confirmed after a shred, not after Cancel.
    virtual void EndDialog(bool confirmed) = 0;
};

}  // namespace knr
