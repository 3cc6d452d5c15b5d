// Renders the trash dialog into a PNG file (Qt offscreen), in the language that LANG selects,
// for the README and for looking at: a made-up trash of a few files and folders in a scratch
// folder, one row cleared, so the totals show a part of the trash.
// Usage: knr_trash_shots OUTPUT_FOLDER SUFFIX   (file "trash-<SUFFIX>.png")
#include <QApplication>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "foundation/text_service.h"
#include "recycle/recycle_bin_dialog.h"
#include "ui/recycle_bin_dialog.h"
#include "window_shot.h"

namespace {

namespace fs = std::filesystem;

// files/NAME of size bytes (sparse: only its size is shown) and its record.
void Trashed(const std::string& trash, const std::string& name, uint64_t bytes, const std::string& formerPath) {
    const std::string path = trash + "/files/" + name;
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, bytes);
    if (formerPath.empty()) return;
    fs::create_directories(trash + "/info");
    std::ofstream(trash + "/info/" + fs::path(name).filename().string() + ".trashinfo")
        << "[Trash Info]\nPath=" << formerPath << "\nDeletionDate=2026-12-14T18:30:00\n";
}

void FillTrash(const std::string& trash) {
    Trashed(trash, "Quarterly figures.xlsx", 1843200, "/home/anna/Reports%202024/Quarterly%20figures.xlsx");
    Trashed(trash, "minutes.odt", 24576, "/home/anna/Reports%202024/minutes.odt");
    Trashed(trash, "holiday/IMG_0412.jpg", 3355443, "");
    Trashed(trash, "holiday/IMG_0413.jpg", 3145728, "");
    Trashed(trash, "holiday/notes.txt", 2100, "");
    std::ofstream(trash + "/info/holiday.trashinfo") << "[Trash Info]\nPath=/home/anna/Pictures/holiday\n";
    Trashed(trash, "old-passwords.txt", 5000, "/home/anna/old-passwords.txt");
    Trashed(trash, "draft letter.docx", 48211, "/home/anna/Documents/draft%20letter.docx");
    Trashed(trash, "backup.tar.gz", 157286400, "/mnt/usb/backup.tar.gz");
}

bool Shoot(const std::string& file) {
    knr::ui::CKNRRBContents window;
    knr::RecycleBinDialog logic(window, knr::TextService::Instance().CurrentLanguage());
    window.Connect(logic);
    logic.OnInitDialog();
    logic.OnRowMarked(1, false);
    window.RefreshMarks();
    window.resize(700, 560);
    window.show();
    return knr::shots::SaveShot(window, file);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<knr::shots::ShotsRun> run = knr::shots::StartShots(argc, argv, "knr_trash_shots");
    if (!run) return 2;
    const std::string& scratch = run->scratch;
    fs::create_directories(scratch + "/data");
    std::ofstream(scratch + "/mounts") << "fixture-c " << scratch << " ext4 rw 0 0\n";
    knr::shots::WriteModuleHive(scratch,
                                "\n[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Shredding]\n"
                                "\"ShredAlgo\"=dword:00000003\n");
    ::setenv("KNR_MOUNT_TABLE", (scratch + "/mounts").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
    FillTrash(scratch + "/data/Trash");
    const knr::shots::Offscreen application(argc, argv, scratch);
    return Shoot(run->out + "/trash-" + run->suffix + ".png") ? 0 : 1;
}
