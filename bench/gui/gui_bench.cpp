// The progress window must not slow a shred job down: 20,000 small files and one 512 MiB
// file are shredded (one pass) by a worker thread, once reporting to a shown progress window
// (Qt offscreen) and once to a progress object without a window; each job runs three times
// on freshly written files and the best run of each counts. Prints the ratios of files (or
// bytes) per second, window over no window.
// Usage: knr_gui_bench [FOLDER] [--quick]   (FOLDER: where the files are made; default /tmp)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "shred/callback_dialog.h"
#include "shred/shred_engine_binding.h"
#include "ui/progress_dialog.h"
#include "window_bench.h"

namespace {

void MakeFiles(const std::string& folder, int count, size_t size) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string content(size, 'K');
    for (int i = 0; i < count; ++i) {
        const int fd = ::open((folder + "/f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0600);
        for (size_t done = 0; done < size;) {
            const size_t n = std::min(content.size(), size - done);
            if (::write(fd, content.data(), n) != static_cast<ssize_t>(n)) break;
            done += n;
        }
        ::close(fd);
    }
    ::sync();
}

// Shreds everything in folder on a worker thread; with window, the main thread runs the
// progress window modally meanwhile. Answers the worker's seconds.
double ShredJob(const std::string& folder, int files, bool window) {
    knr::ui::ProgressDialog dialog;
    knr::CKNRTKelnorCallBackDialog progress(window, 0, window ? &dialog : nullptr);
    dialog.Bind(progress);
    double seconds = 0;
    std::thread worker([&] {
        while (window && !dialog.HasWindow()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        volatile uint8_t abortFlag = 0;
        if (window) progress.AttachAbortFlag(&abortFlag);
        const auto start = knr::bench::Clock::now();
        progress.SetTotal(files);
        knr::KNRShredFile(0, &progress, folder + "/*", &abortFlag, 0);
        seconds = knr::bench::Seconds(start);
        if (window) dialog.PostClose();
    });
    if (window) dialog.RunModal();
    worker.join();
    return seconds;
}

double Best(const std::string& folder, int files, size_t size, bool window, int runs) {
    double best = 1e30;
    for (int run = 0; run < runs; ++run) {
        MakeFiles(folder, files, size);
        best = std::min(best, ShredJob(folder, files, window));
    }
    return best;
}

void Compare(const char* name, const std::string& folder, int files, size_t size, int runs) {
    const double without = Best(folder, files, size, false, runs);
    const double with = Best(folder, files, size, true, runs);
    std::fprintf(stderr, "%-28s without window %8.3f s   with window %8.3f s   ratio %.3f\n", name, without, with,
                 without / with);
}

}  // namespace

int main(int argc, char** argv) {
    const knr::bench::WindowBenchOptions options = knr::bench::ParseWindowBenchOptions(argc, argv);
    const std::string work = options.root + "/knr-gui-bench";
    std::filesystem::create_directories(work);
    knr::bench::UseBuiltModules(work);
    const knr::bench::OffscreenWindows windows(argc, argv);
    if (!windows.Ready()) return 1;
    const bool quick = options.quick;
    const int runs = quick ? 1 : 3;
    Compare(quick ? "2,000 files of 4 KiB" : "20,000 files of 4 KiB", work + "/files", quick ? 2000 : 20000, 4096,
            runs);
    Compare(quick ? "one file of 64 MiB" : "one file of 512 MiB", work + "/big", 1,
            (quick ? size_t{64} : size_t{512}) << 20, runs);
    std::filesystem::remove_all(work);
    return 0;
}
