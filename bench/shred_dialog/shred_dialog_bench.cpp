// The shred dialog's job must shred small files as fast as "/ss" does: 20,000 files of 4 KiB
// are shredded with method 0, once by "knrshred /ss 0" and once by the dialog's "Shred"
// (counting, the progress window on Qt's offscreen platform, the worker, the log), first as
// one listed folder, then as 20,000 listed files. Each job runs three times on freshly
// written files, alternating with its peer, and the best run of each counts. Prints files
// per second and the ratio dialog over "/ss".
// Usage: knr_shred_dialog_bench [FOLDER] [--quick]   (FOLDER: where the files are made; /tmp)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/text_service.h"
#include "platform/message_sink.h"
#include "shred/progress_window.h"
#include "ui/progress_dialog.h"
#include "ui/shred_dialog.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> MakeFiles(const std::string& folder, int count) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string content(4096, 'K');
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder + "/f" + std::to_string(i));
        std::ofstream(paths.back(), std::ios::binary) << content;
    }
    ::sync();
    return paths;
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// "knrshred /ss 0 TARGETS..." with its output thrown away.
double RunSs(const std::vector<std::string>& targets) {
    std::vector<std::string> args = {KNR_BIN_DIR "/knrshred", "/ss", "0"};
    args.insert(args.end(), targets.begin(), targets.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) ::waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
    return Seconds(start);
}

// The dialog opened with the targets listed, then its "Shred", timed.
double RunDialog(const std::vector<std::string>& targets) {
    std::vector<std::string> items = {"knrshred", "/s"};
    items.insert(items.end(), targets.begin(), targets.end());
    knr::ui::ShredDialog window(knr::TextService::Instance().CurrentLanguage(), 1, items);
    window.Dialog().OnInitDialog();
    window.show();
    const auto start = Clock::now();
    window.Dialog().OnOK();
    return Seconds(start);
}

void Compare(const char* name, const std::string& folder, int files, bool eachFile, int runs) {
    double ss = 1e30, dialog = 1e30;
    for (int run = 0; run < runs; ++run) {
        std::vector<std::string> paths = MakeFiles(folder, files);
        ss = std::min(ss, RunSs(eachFile ? paths : std::vector<std::string>{folder}));
        paths = MakeFiles(folder, files);
        dialog = std::min(dialog, RunDialog(eachFile ? paths : std::vector<std::string>{folder}));
    }
    std::fprintf(stderr, "%-34s /ss %9.0f files/s   dialog %9.0f files/s   ratio %.3f\n", name, files / ss,
                 files / dialog, ss / dialog);
}

void UseBuiltModules(const std::string& folder) {
    const std::string hive = folder + "/machine.reg";
    std::ofstream(hive) << "Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
                           "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR "\"\n\"KNRResource.dll\"=\"" KNR_BIN_DIR
                           "\"\n"
                           "\"KNRShredding.dll\"=\"" KNR_BIN_DIR
                           "\"\n\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Shredding]\n"
                           "\"ShredAlgo\"=dword:00000000\n\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Settings]\n"
                           "\"TemplatePath\"=\"" KNR_BIN_DIR
                           "/template\"\n"
                           "\"LogPath\"=\""
                        << folder << "/logs\"\n";
    ::setenv("KNR_MACHINE_HIVE", hive.c_str(), 1);
    ::setenv("KNR_USER_HIVE", (folder + "/user.reg").c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = "/tmp";
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick")
            quick = true;
        else
            root = arg;
    }
    const std::string work = root + "/knr-shred-dialog-bench";
    std::filesystem::create_directories(work);
    UseBuiltModules(work);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    knr::platform::InstallLoopPoster(
        [](std::function<void()> task) { QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection); });
    knr::InstallProgressWindowFactory([] { return std::make_unique<knr::ui::ProgressDialog>(); });
    knr::TextService::Instance();
    // The terminal output of the jobs is not what is measured.
    std::fflush(stdout);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
    const int files = quick ? 2000 : 20000;
    const int runs = quick ? 1 : 3;
    Compare(quick ? "2,000 files of 4 KiB, one folder" : "20,000 files of 4 KiB, one folder", work + "/files", files,
            false, runs);
    Compare(quick ? "2,000 files of 4 KiB, each listed" : "20,000 files of 4 KiB, each listed", work + "/files", files,
            true, runs);
    std::filesystem::remove_all(work);
    knr::InstallProgressWindowFactory({});
    knr::platform::InstallLoopPoster({});
    knr::TextService::Destroy();
    return 0;
}
