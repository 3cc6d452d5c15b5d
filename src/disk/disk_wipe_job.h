// The disk wipes of the console: "/ws" and "/wfs" wipe drive after drive on the calling
// thread with one log entry per drive and operation and a progress line on the terminal;
// "/nas" runs the worker for drive "R" (free space and file-name table) without a window,
// waits for it and finishes its log.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace knr {
class Job;
}

namespace knr::disk {

// What "/ws" or "/wfs" asks for; none when there are fewer than four arguments.
struct ConsoleWipeRequest {
    std::string driveLetters;  // every character is one drive
    int32_t algorithm = 0;
    bool freeSpace = false;
    bool slack = false;
};
bool ParseConsoleWipe(std::span<const std::string> args, ConsoleWipeRequest* request);

// "/ws", "/wfs" in job (its items numbered from the program name as 0, its method checked,
// its log allowed, its guard stopping after a block): Ctrl-C (or SIGTERM) stops the running
// wipe after its current block and no further drive is started; the job finishes the log
// with what was done. Answers -1.
int32_t RunConsoleWipe(Job& job);

// "/nas" (run only with administrator rights): wipes drive "R" (method 0, free space and
// file-name table) with a log that shows its summary, waits for the worker and answers the
// number of the job's items.
int32_t RunUnattendedWipe(Job& job);

}  // namespace knr::disk
