// Renders the shred dialog into PNG files (Qt offscreen), in the language that LANG selects,
// for the README: the window with a few files and folders listed and the recommended method
// chosen, and the same window with the method buttons hidden by "HideQuickShred".
// Usage: knr_shred_dialog_shots OUTPUT_FOLDER SUFFIX   (files "shred-dialog*-<SUFFIX>.png")
#include <cstdio>
#include <optional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/text_service.h"
#include "ui/shred_dialog.h"
#include "window_shot.h"

namespace {

// The recommended method, and the method buttons shown or hidden.
std::string DialogSettings(bool hideQuickShred) {
    return std::string(
               "\n[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Shredding]\n"
               "\"ShredAlgo\"=dword:0000000c\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Settings]\n"
               "\"HideQuickShred\"=dword:0000000") +
           (hideQuickShred ? "1" : "0") + "\n";
}

bool Shoot(const std::string& file, const std::vector<std::string>& items) {
    knr::ui::ShredDialog window(knr::TextService::Instance().CurrentLanguage(), 1, items);
    window.Dialog().OnInitDialog();
    window.show();
    window.resize(window.sizeHint());
    window.List()->selectRow(1);
    return knr::shots::SaveShot(window, file);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<knr::shots::ShotsRun> run = knr::shots::StartShots(argc, argv, "knr_shred_dialog_shots");
    if (!run) return 2;
    const std::string& out = run->out;
    const std::string& suffix = run->suffix;
    const std::string& scratch = run->scratch;
    // Sample files named as a user of the language would name them; the first two are folders.
    const bool german = suffix == "de";
    const std::string documents = scratch + (german ? "/Dokumente" : "/Documents");
    const std::vector<std::string> names =
        german ? std::vector<std::string>{"Alte Fotos", "Steuererklärung 2023", "Kontoauszug.pdf", "Passwörter.txt",
                                          "Vertragsentwurf.odt"}
               : std::vector<std::string>{"Old photos", "Tax returns 2023", "bank statement.pdf", "passwords.txt",
                                          "contract draft.odt"};
    std::vector<std::string> items = {"knrshred", "/s"};
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string path = documents + "/" + names[i];
        if (i < 2) {
            std::filesystem::create_directories(path);
        } else {
            std::ofstream(path) << "x";
        }
        items.push_back(path);
    }
    knr::shots::WriteModuleHive(scratch, DialogSettings(false));
    const knr::shots::Offscreen application(argc, argv, scratch);
    bool ok = Shoot(out + "/shred-dialog-" + suffix + ".png", items);
    knr::shots::WriteModuleHive(scratch, DialogSettings(true));
    ok = Shoot(out + "/shred-dialog-hidden-methods-" + suffix + ".png", items) && ok;
    return ok ? 0 : 1;
}
