// Renders the shred dialog into PNG files (Qt offscreen), in the language that LANG selects,
// for the README: the window with a few files and folders listed and the recommended method
// chosen, and the same window with the method buttons hidden by "HideQuickShred".
// Usage: knr_shred_dialog_shots OUTPUT_FOLDER SUFFIX   (files "shred-dialog*-<SUFFIX>.png")
#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/text_service.h"
#include "ui/shred_dialog.h"

namespace {

void WriteHive(const std::string& path, bool hideQuickShred) {
    std::ofstream(path) << "Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
                           "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR "\"\n\"KNRResource.dll\"=\"" KNR_BIN_DIR
                           "\"\n\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Shredding]\n"
                           "\"ShredAlgo\"=dword:0000000c\n\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Settings]\n"
                        << "\"HideQuickShred\"=dword:0000000" << (hideQuickShred ? 1 : 0) << "\n";
}

bool Shoot(const std::string& file, const std::vector<std::string>& items) {
    knr::ui::ShredDialog window(knr::TextService::Instance().CurrentLanguage(), 1, items);
    window.Dialog().OnInitDialog();
    window.show();
    window.resize(window.sizeHint());
    window.List()->selectRow(1);
    QApplication::processEvents();
    const bool saved = window.grab().save(QString::fromStdString(file), "PNG");
    if (!saved) std::fprintf(stderr, "could not write %s\n", file.c_str());
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: knr_shred_dialog_shots OUTPUT_FOLDER SUFFIX\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string suffix = argv[2];
    std::filesystem::create_directories(out);
    const std::string scratch = std::filesystem::temp_directory_path() / ("knr-shots-" + std::to_string(::getpid()));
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
    ::setenv("KNR_MACHINE_HIVE", (scratch + "/machine.reg").c_str(), 1);
    ::setenv("KNR_USER_HIVE", (scratch + "/user.reg").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    WriteHive(scratch + "/machine.reg", false);
    QApplication application(argc, argv);
    knr::TextService::Instance();
    bool ok = Shoot(out + "/shred-dialog-" + suffix + ".png", items);
    WriteHive(scratch + "/machine.reg", true);
    ok = Shoot(out + "/shred-dialog-hidden-methods-" + suffix + ".png", items) && ok;
    knr::TextService::Destroy();
    std::filesystem::remove_all(scratch);
    return ok ? 0 : 1;
}
