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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/text_service.h"
#include "shred/progress_window.h"
#include "ui/progress_dialog.h"
#include "ui/shred_dialog.h"
#include "window_bench.h"

extern char** environ;

namespace {

using knr::bench::Clock;
using knr::bench::Seconds;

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

// The method "/ss 0" uses, the built template and a log folder in the work folder.
std::string DialogSettings(const std::string& folder) {
    return "\n[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Shredding]\n"
           "\"ShredAlgo\"=dword:00000000\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Kelnor Shredder\\Settings]\n"
           "\"TemplatePath\"=\"" KNR_BIN_DIR
           "/template\"\n"
           "\"LogPath\"=\"" +
           folder + "/logs\"\n";
}

}  // namespace

int main(int argc, char** argv) {
    const knr::bench::WindowBenchOptions options = knr::bench::ParseWindowBenchOptions(argc, argv);
    const std::string work = options.root + "/knr-shred-dialog-bench";
    std::filesystem::create_directories(work);
    knr::bench::UseBuiltModules(work, DialogSettings(work));
    const knr::bench::OffscreenWindows windows(argc, argv);
    if (!windows.Ready()) return 1;
    knr::InstallProgressWindowFactory([] { return std::make_unique<knr::ui::ProgressDialog>(); });
    const bool quick = options.quick;
    const int files = quick ? 2000 : 20000;
    const int runs = quick ? 1 : 3;
    Compare(quick ? "2,000 files of 4 KiB, one folder" : "20,000 files of 4 KiB, one folder", work + "/files", files,
            false, runs);
    Compare(quick ? "2,000 files of 4 KiB, each listed" : "20,000 files of 4 KiB, each listed", work + "/files", files,
            true, runs);
    std::filesystem::remove_all(work);
    knr::InstallProgressWindowFactory({});
    return 0;
}
