// Starting the trash dialog: its window, its logic, its modal loop.
#include "ui/recycle_bin_command.h"

#include "foundation/text_service.h"
#include "recycle/recycle_bin_dialog.h"
#include "ui/recycle_bin_dialog.h"

namespace knr::ui {

void RunRecycleBinDialog() {
    CKNRRBContents window;
    RecycleBinDialog logic(window, TextService::Instance().CurrentLanguage());
    window.Connect(logic);
    logic.OnInitDialog();
    window.exec();
}

}  // namespace knr::ui
