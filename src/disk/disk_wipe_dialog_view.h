// The disk wipe dialog's window as CKNRDiskShred sees it: its controls by identifier, the
// drive list (whose rows the window reads from the dialog), the method list, the three
// operation boxes, the question before a wipe and the modal run. The Qt window implements
// it; tests drive the dialog through a recording fake.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace knr::disk {

class DiskWipeDialogView {
public:
    static constexpr int32_t kDriveList = 1001;
    static constexpr int32_t kMethodList = 1075;
    static constexpr int32_t kMethodDescription = 1086;
    static constexpr int32_t kFreeSpaceBox = 1056;
    static constexpr int32_t kSlackBox = 1092;
    static constexpr int32_t kFileTableBox = 1057;
    static constexpr int32_t kMethodGroup = 1066;
    static constexpr int32_t kMethodIntro = 1068;
    static constexpr int32_t kInformation = 1087;
    static constexpr int32_t kMiddleText = 1037;
    static constexpr int32_t kOperations = 1123;
    static constexpr int32_t kRunAsAdmin = 1157;
    static constexpr int32_t kTitlePicture = 1048;
    static constexpr int32_t kSidePicture = 1127;
    static constexpr int32_t kUnused = 1071;
    static constexpr int32_t kUnnamed = 1153;
    static constexpr int32_t kShred = 1;
    static constexpr int32_t kCancel = 2;

    virtual ~DiskWipeDialogView() = default;

    virtual void SetTitle(const std::string& text) = 0;
    // A label's, a box's or a button's text.
    virtual void SetControlText(int32_t id, const std::string& text) = 0;
    virtual void SetColumnTitles(const std::string& name, const std::string& total, const std::string& free) = 0;
    virtual void SetLanguagePicture(int32_t id, std::string_view name) = 0;
    virtual void SetResourcePicture(int32_t id, std::string_view name) = 0;
    virtual void ShowControl(int32_t id, bool shown) = 0;
    virtual void EnableControl(int32_t id, bool enabled) = 0;
    virtual void SetChecked(int32_t id, bool checked) = 0;
    // The method list's entries and the selected one.
    virtual void SetMethods(const std::vector<std::string>& names, int32_t selected) = 0;
    // The dialog's drive rows were filled.
    virtual void DrivesFilled() = 0;

    // A question with Yes and No (No the default); answers whether Yes was chosen.
    virtual bool Confirm(const std::string& title, const std::string& question) = 0;
    // A refusal the user can only acknowledge.
    virtual void Tell(const std::string& title, const std::string& text) = 0;
    virtual void HideDialog() = 0;
    // Ends the modal run: confirmed after a wipe, not after Cancel.
    virtual void EndDialog(bool confirmed) = 0;
};

}  // namespace knr::disk
