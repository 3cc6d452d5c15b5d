// The dialog road's worker threads.
#include "disk/disk_shred_thread.h"

#include <chrono>
#include <cstdio>

#include "disk/disk_engine.h"
#include "knr/abi/disk_engine.h"
#include "platform/message_sink.h"
#include "platform/thread_id.h"

namespace knr::disk {
namespace {

constexpr std::chrono::milliseconds kAskInterval{150};

// Asks owner again and again until it answers with a handle: -1 (no progress registered) and 0
// (window not there yet) both mean wait 150 ms and ask again; a null owner gives null without
// asking.
KnrMessageSink* AskForProgressWindow(KnrMessageSink* owner) {
    if (owner == nullptr) return nullptr;
    for (;;) {
        const intptr_t answer = platform::SendToSink(owner, KNR_MSG_GET_PROGRESS_WINDOW, 0, 0);
        if (answer != -1 && answer != 0) return reinterpret_cast<KnrMessageSink*>(answer);
        std::this_thread::sleep_for(kAskInterval);
    }
}

// Puts the drive letter above KNR_MSG_LETTER_SHIFT and the result's low 16 bits below it, so a
// result of -5 arrives as 0xFFFB in the low half.
intptr_t Completion(char letter, int32_t result) {
    const uint32_t high = static_cast<uint32_t>(static_cast<unsigned char>(letter)) << KNR_MSG_LETTER_SHIFT;
    return static_cast<intptr_t>(high | (static_cast<uint32_t>(result) & 0xFFFF));
}

}  // namespace

void DiskShredThreadMain(const DiskShredThreadData& data) {
    KnrMessageSink* window = AskForProgressWindow(data.owner);
    const uintptr_t threadId = platform::CurrentThreadId();
    // Free space runs before slack on this one thread, so one drive's two operations never
    // overlap; the file-table switch only goes with the free-space wipe.
    if (data.freeSpace) {
        const int32_t fileTable = data.fileTable ? KNR_DISK_SWITCH_ON : KNR_DISK_SWITCH_OFF;
        const int32_t result = WipeFreeDiskSpaceSM(data.letter, data.algorithm, window, fileTable);
        std::printf("KNRWipeFreeDiskSpaceSM returned: %d\n", result);
        std::fflush(stdout);
        if (window != nullptr)
            platform::SendToSink(window, KNR_MSG_FREE_SPACE_DONE, threadId, Completion(data.letter, result));
    }
    if (data.slack) {
        const int32_t result = WipeFileSlackSM(data.letter, data.algorithm, window);
        if (window != nullptr)
            platform::SendToSink(window, KNR_MSG_SLACK_DONE, threadId, Completion(data.letter, result));
    }
}

std::vector<std::thread> StartDiskWorkers(std::string_view drivesText, const DiskShredThreadData& common) {
    std::vector<std::thread> workers;
    // Each character other than a colon or blank starts a worker, so " C: D:" gives C then D and a
    // repeated letter gives a second worker; each lambda holds its own copy of data.
    for (const char c : drivesText) {
        if (c == ':' || c == ' ') continue;
        DiskShredThreadData data = common;
        data.letter = c;
        workers.emplace_back([data] { DiskShredThreadMain(data); });
    }
    return workers;
}

}  // namespace knr::disk
