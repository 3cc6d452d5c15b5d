// Drives the terminal view the way a shredding job does, for the terminal test:
//   knr_console_driver TITLE FOLDER
// announces 2 files, waits for FOLDER/go1, draws the bar from 1 to 50 percent, waits for
// FOLDER/go2, draws it on to 100 percent, prints one green and one red result line, and
// ends (closing line, title restored).
#include "job/console_view.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

bool WaitForFile(const std::string& path) {
    struct stat info {};
    for (int i = 0; i < 3000; ++i) {
        if (::stat(path.c_str(), &info) == 0) return true;
        ::usleep(10000);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TITLE FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[2];
    knr::ConsoleView& view = knr::ConsoleView::Instance(argv[1]);
    view.AnnounceTotal(2);
    int code = WaitForFile(folder + "/go1") ? 0 : 3;
    for (int percent = 1; code == 0 && percent <= 50; ++percent) {
        view.ShowProgress(percent);
        ::usleep(1000);
    }
    if (code == 0 && !WaitForFile(folder + "/go2")) code = 3;
    for (int percent = 51; code == 0 && percent <= 100; ++percent) {
        view.ShowProgress(percent);
        ::usleep(1000);
    }
    view.PrintResultLine("/tmp/first file", true);
    view.PrintResultLine("/tmp/second file", false);
    knr::ConsoleView::Destroy();
    return code;
}
