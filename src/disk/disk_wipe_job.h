// The disk wipes of the console: "/ws" and "/wfs" wipe drive after drive on the calling
// thread with one log entry per drive and operation and a progress line on the terminal;
// "/nas" runs the worker for drive "R" (free space and file-name table) without a window,
// waits for it and finishes its log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace knr::disk {

// What "/ws" or "/wfs" asks for; none when there are fewer than four arguments.
struct ConsoleWipeRequest {
    std::string driveLetters;  // every character is one drive
    int32_t algorithm = 0;
    bool freeSpace = false;
    bool slack = false;
};
bool ParseConsoleWipe(const std::vector<std::string>& args, ConsoleWipeRequest* request);

// "/ws", "/wfs": args numbered from the program name as 0. Ctrl-C (or SIGTERM) stops the
// running wipe after its current block, no further drive is started, and the log is
// finished with what was done. Answers -1, or 128 + the signal number after an interrupt.
int32_t RunConsoleWipe(const std::vector<std::string>& args, int32_t languageIndex);

// "/nas": without administrator rights prints the message and answers -1; otherwise wipes
// drive "R" (method 0, free space and file-name table), waits for the worker, finishes the
// log and answers argumentCount.
int32_t RunUnattendedWipe(int32_t argumentCount);

}  // namespace knr::disk
