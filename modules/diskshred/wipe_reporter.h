// The messages a wipe sends to its sink: announced work, progress, speed and estimate,
// and the file-table result. Progress is counted in display units (a slice of the bytes to
// write) so the receiver's 16-bit bar range is never exceeded.
#pragma once

#include <chrono>
#include <cstdint>

#include "knr/abi/disk_engine.h"

namespace knr::diskshred {

class WipeReporter {
public:
    explicit WipeReporter(KnrMessageSink* sink);

    KnrMessageSink* Sink() const { return sink_; }
    uint32_t ThreadId() const { return threadId_; }
    // Free space: the bytes all passes will write; announces the unit count.
    void AnnounceFreeSpace(uint64_t bytesToWrite);
    // Free space: bytes written so far (all passes); sends units, speed and estimate.
    void FreeSpaceWritten(uint64_t bytesWritten);
    void FileTableStarted();
    void FileTableDone(char letter, int32_t result);
    // A reserve that a killed run had left lent was given back (blocks of the file system).
    void ReserveRestored(char letter, uint64_t blocks);
    void AnnounceSlack(int32_t files);
    void SlackFilesDone(int32_t files);

private:
    KnrMessageSink* sink_;
    uint32_t threadId_;
    uint64_t unitBytes_ = 1;
    uint64_t totalBytes_ = 0;
    uint64_t unitsSent_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastSpeed_;
};

}  // namespace knr::diskshred
