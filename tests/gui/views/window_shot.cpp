// Command line, hive, offscreen application and grabs of the screenshot programs.
#include "window_shot.h"

#include <unistd.h>

#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/text_service.h"

namespace knr::shots {
namespace {

// The platform must be chosen before the application is made.
int& OffscreenPlatform(int& argc) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Returning argc lets this call serve as the QApplication's first argument, so setenv runs in
    // the member initializer before application_ is built.
    return argc;
}

}  // namespace

std::optional<ShotsRun> StartShots(int argc, char** argv, const char* program) {
    // Anything but exactly two arguments prints the usage and yields no run.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SUFFIX\n", program);
        return std::nullopt;
    }
    // The scratch folder is named after the process id, so concurrent runs use different folders.
    // It is removed and made again so that it starts empty.
    ShotsRun run{argv[1], argv[2],
                 std::filesystem::temp_directory_path() / ("knr-shots-" + std::to_string(::getpid()))};
    std::filesystem::create_directories(run.out);
    std::filesystem::remove_all(run.scratch);
    std::filesystem::create_directories(run.scratch);
    return run;
}

void WriteModuleHive(const std::string& scratch, const std::string& moreSections) {
    std::ofstream(scratch + "/machine.reg") << "Windows Registry Editor Version 5.00\n\n"
                                               "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
                                               "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR
                                               "\"\n"
                                               "\"KNRResource.dll\"=\"" KNR_BIN_DIR "\"\n"
                                            << moreSections;
    ::setenv("KNR_MACHINE_HIVE", (scratch + "/machine.reg").c_str(), 1);
    ::setenv("KNR_USER_HIVE", (scratch + "/user.reg").c_str(), 1);
}

bool SaveShot(QWidget& window, const std::string& file) {
    // Pending layout and paint events are handled first, so the grab shows the window as drawn.
    QApplication::processEvents();
    const bool saved = window.grab().save(QString::fromStdString(file), "PNG");
    if (!saved) std::fprintf(stderr, "could not write %s\n", file.c_str());
    return saved;
}

Offscreen::Offscreen(int& argc, char** argv, std::string scratch)
    : application_(OffscreenPlatform(argc), argv), scratch_(std::move(scratch)) {
    // Creates the text service only once the application exists.
    TextService::Instance();
}

Offscreen::~Offscreen() {
    // The destructor body runs before application_ is destroyed, so the text service goes first.
    // Errors while removing the scratch folder are ignored.
    TextService::Destroy();
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
}

}  // namespace knr::shots
