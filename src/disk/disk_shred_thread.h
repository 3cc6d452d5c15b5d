// CKNRDiskShredThread: the worker of one drive on the dialog road. It asks the dialog for the
// progress window (message 25000, every 150 ms until the window exists), wipes the drive's
// free space (with the file-name table when chosen) and then its slack through the engine's
// reporting entry points, and tells the progress window each operation's result with the
// drive letter. Without an owner there is no progress window and nothing is reported.
#pragma once

#include <cstdint>
#include <string_view>
#include <thread>
#include <vector>

struct KnrMessageSink;

namespace knr::disk {

struct DiskShredThreadData {
    int32_t algorithm = 0;
    bool freeSpace = false;
    bool slack = false;
    bool fileTable = false;
    int32_t languageIndex = 0;
    char letter = 0;
    KnrMessageSink* owner = nullptr;  // the window that knows the progress window, or none
};

// The whole work of one worker, on the calling thread.
void DiskShredThreadMain(const DiskShredThreadData& data);

// One worker per drive of drivesText (" C: D:": colons and blanks are not drives), started
// in order; the caller joins them.
std::vector<std::thread> StartDiskWorkers(std::string_view drivesText, const DiskShredThreadData& common);

}  // namespace knr::disk
