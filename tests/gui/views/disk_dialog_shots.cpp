// Renders the disk wipe dialog and the disk progress window into PNG files (Qt offscreen),
// in the language that LANG selects, for the README: the dialog with three drives, one of
// them marked, and the progress window of two drives part way through their free space.
// Usage: knr_disk_dialog_shots OUTPUT_FOLDER SUFFIX   (files "disk-*-<SUFFIX>.png")
#include <QApplication>
#include <QPixmap>
#include <QTableView>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "disk/disk_progress.h"
#include "knr/abi/disk_engine.h"
#include "foundation/text_service.h"
#include "ui/disk_progress_dialog.h"
#include "ui/disk_wipe_dialog.h"

namespace {

bool Save(QWidget& window, const std::string& file) {
    window.show();
    window.resize(window.sizeHint());
    QApplication::processEvents();
    const bool saved = window.grab().save(QString::fromStdString(file), "PNG");
    if (!saved) std::fprintf(stderr, "could not write %s\n", file.c_str());
    return saved;
}

bool ShootDialog(const std::string& file) {
    knr::ui::DiskWipeDialog window(knr::TextService::Instance().CurrentLanguage());
    window.Dialog().OnInitDialog();
    window.List()->model()->setData(window.List()->model()->index(1, 0), Qt::Checked, Qt::CheckStateRole);
    return Save(window, file);
}

bool ShootProgress(const std::string& file) {
    knr::ui::DiskProgressDialog window;
    knr::disk::CKNRDiskProgress progress(true, true, false, nullptr, knr::TextService::Instance().CurrentLanguage(),
                                         window);
    progress.SetAlgorithm(12);
    progress.SetDrivesText(" D: E:");
    progress.AddThread();
    progress.AddThread();
    window.Bind(progress);
    window.show();
    QApplication::processEvents();
    progress.WindowProc(KNR_MSG_DISK_TOTAL_FILES, 1000, 0);
    progress.WindowProc(KNR_MSG_DISK_CURRENT_FILES, 0, 420);
    progress.WindowProc(KNR_MSG_FREE_SPACE_ESTIMATE, 7, 1925);
    progress.WindowProc(KNR_MSG_FREE_SPACE_SPEED, 7, 187 * 1024);
    return Save(window, file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: knr_disk_dialog_shots OUTPUT_FOLDER SUFFIX\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string suffix = argv[2];
    std::filesystem::create_directories(out);
    const std::string scratch =
        std::filesystem::temp_directory_path() / ("knr-disk-shots-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    std::ofstream(scratch + "/machine.reg") << "Windows Registry Editor Version 5.00\n\n"
                                               "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
                                               "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR
                                               "\"\n"
                                               "\"KNRResource.dll\"=\"" KNR_BIN_DIR "\"\n";
    // Three drives on folders every machine has, so their sizes can be read.
    std::ofstream(scratch + "/mounts") << "/dev/nvme0n1p2 / ext4 rw 0 0\n/dev/sda1 /usr xfs rw 0 0\n"
                                          "/dev/sdb1 /var ext4 rw 0 0\n";
    ::setenv("KNR_MACHINE_HIVE", (scratch + "/machine.reg").c_str(), 1);
    ::setenv("KNR_USER_HIVE", (scratch + "/user.reg").c_str(), 1);
    ::setenv("KNR_MOUNT_TABLE", (scratch + "/mounts").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    knr::TextService::Instance();
    bool ok = ShootDialog(out + "/disk-dialog-" + suffix + ".png");
    ok = ShootProgress(out + "/disk-progress-" + suffix + ".png") && ok;
    knr::TextService::Destroy();
    std::filesystem::remove_all(scratch);
    return ok ? 0 : 1;
}
