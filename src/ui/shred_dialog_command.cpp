// Running the shred dialog for a dialog command.
#include "ui/shred_dialog_command.h"

#include "ui/shred_dialog.h"

namespace knr::ui {

void RunShredDialogWindow(int32_t languageIndex, int32_t creatorValue, std::span<const std::string> items) {
    ShredDialog window(languageIndex, creatorValue, items);
    window.Dialog().OnInitDialog();
    window.exec();
}

}  // namespace knr::ui
