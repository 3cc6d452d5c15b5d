// Renders the disk wipe dialog and the disk progress window into PNG files (Qt offscreen),
// in the language that LANG selects, for the README: the dialog with three drives, one of
// them marked, and the progress window of two drives part way through their free space.
// Usage: knr_disk_dialog_shots OUTPUT_FOLDER SUFFIX   (files "disk-*-<SUFFIX>.png")
#include <QApplication>
#include <QTableView>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "disk/disk_progress.h"
#include "foundation/text_service.h"
#include "knr/abi/disk_engine.h"
#include "ui/disk_progress_dialog.h"
#include "ui/disk_wipe_dialog.h"
#include "window_shot.h"

namespace {

// The window at the size its layout asks for, saved into file.
bool Save(QWidget& window, const std::string& file) {
    window.show();
    window.resize(window.sizeHint());
    return knr::shots::SaveShot(window, file);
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
    const std::optional<knr::shots::ShotsRun> run = knr::shots::StartShots(argc, argv, "knr_disk_dialog_shots");
    if (!run) return 2;
    knr::shots::WriteModuleHive(run->scratch);
    // Three drives on folders every machine has, so their sizes can be read.
    std::ofstream(run->scratch + "/mounts") << "/dev/nvme0n1p2 / ext4 rw 0 0\n/dev/sda1 /usr xfs rw 0 0\n"
                                               "/dev/sdb1 /var ext4 rw 0 0\n";
    ::setenv("KNR_MOUNT_TABLE", (run->scratch + "/mounts").c_str(), 1);
    const knr::shots::Offscreen application(argc, argv, run->scratch);
    bool ok = ShootDialog(run->out + "/disk-dialog-" + run->suffix + ".png");
    ok = ShootProgress(run->out + "/disk-progress-" + run->suffix + ".png") && ok;
    return ok ? 0 : 1;
}
