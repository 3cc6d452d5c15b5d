// What the benchmarks of the windows share: their command line ("[FOLDER] [--quick]"), a
// machine hive that points the program at the modules of this build, and the Qt application
// on the offscreen platform with the text service ready and the jobs' terminal output thrown
// away (it is not what is measured).
#pragma once

#include <QApplication>
#include <chrono>
#include <string>

namespace knr::bench {

using Clock = std::chrono::steady_clock;

// Seconds since start.
double Seconds(Clock::time_point start);

struct WindowBenchOptions {
    std::string root = "/tmp";  // where the files are made
    bool quick = false;         // fewer and smaller files, one run each
};
WindowBenchOptions ParseWindowBenchOptions(int argc, char** argv);

// Writes folder/machine.reg naming the built modules' folder, followed by moreSections, and
// points KNR_MACHINE_HIVE and KNR_USER_HIVE into folder.
void UseBuiltModules(const std::string& folder, const std::string& moreSections = "");

// The application the windows run in, for as long as it lives: the offscreen platform (unless
// QT_QPA_PLATFORM names another), the loop poster, the text service; standard output goes to
// /dev/null.
class OffscreenWindows {
public:
    OffscreenWindows(int& argc, char** argv);
    ~OffscreenWindows();
    OffscreenWindows(const OffscreenWindows&) = delete;
    OffscreenWindows& operator=(const OffscreenWindows&) = delete;
    // Whether standard output could be thrown away.
    bool Ready() const { return ready_; }

private:
    QApplication application_;
    bool ready_ = false;
};

}  // namespace knr::bench
