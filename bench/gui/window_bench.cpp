// The benchmarks' command line, hive and offscreen application.
#include "window_bench.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "foundation/text_service.h"
#include "platform/message_sink.h"

namespace knr::bench {
namespace {

// QT_QPA_PLATFORM must be set before the application is made.
int& OffscreenByDefault(int& argc) {
    // Only fills in an unset variable, so a platform already named in the environment wins.
    // Answering argc unchanged lets this call sit inside application_'s initializer, which runs it
    // before the application is built.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return argc;
}

}  // namespace

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Every argument except "--quick" is taken as the folder, so with several the last one wins and an
// unknown flag becomes the folder.
WindowBenchOptions ParseWindowBenchOptions(int argc, char** argv) {
    WindowBenchOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick")
            options.quick = true;
        else
            options.root = arg;
    }
    return options;
}

void UseBuiltModules(const std::string& folder, const std::string& moreSections) {
    const std::string hive = folder + "/machine.reg";
    // KNR_BIN_DIR is spliced in by string-literal concatenation. moreSections is written after the
    // DLLs section's last value, so it must start with its own section headers.
    std::ofstream(hive) << "Windows Registry Editor Version 5.00\n\n"
                           "[HKEY_LOCAL_MACHINE\\Software\\Tolvane\\Paths\\DLLs]\n"
                           "\"KNRLanguage.dll\"=\"" KNR_BIN_DIR
                           "\"\n"
                           "\"KNRResource.dll\"=\"" KNR_BIN_DIR
                           "\"\n"
                           "\"KNRShredding.dll\"=\"" KNR_BIN_DIR "\"\n"
                        << moreSections;
    ::setenv("KNR_MACHINE_HIVE", hive.c_str(), 1);
    ::setenv("KNR_USER_HIVE", (folder + "/user.reg").c_str(), 1);
}

OffscreenWindows::OffscreenWindows(int& argc, char** argv) : application_(OffscreenByDefault(argc), argv) {
    // Each posted task is queued on the application's event loop, so work posted from another
    // thread runs on the thread running that loop.
    platform::InstallLoopPoster(
        [](std::function<void()> task) { QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection); });
    TextService::Instance();
    std::fflush(stdout);
    // stdout is flushed first so output already buffered still reaches the terminal. Ready() stays
    // false if the redirect fails.
    ready_ = std::freopen("/dev/null", "w", stdout) != nullptr;
}

OffscreenWindows::~OffscreenWindows() {
    // The poster is removed in the destructor body, before application_ is destroyed, so no task
    // is queued on an application that is gone.
    platform::InstallLoopPoster({});
    TextService::Destroy();
}

}  // namespace knr::bench
