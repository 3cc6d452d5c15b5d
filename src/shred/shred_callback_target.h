// The object that the shredding engine's callbacks report to: the progress object of the
// file-shredding jobs, with or without a window. The engine hands it back as the first
// argument of both callbacks (as a void*); the callbacks call only these operations. The
// log behind it is reached only through them, so the binding does not depend on the log.
#pragma once

#include <cstdint>
#include <string_view>

namespace knr::platform {
class Event;
}

namespace knr {

class ShredCallbackTarget {
public:
    virtual ~ShredCallbackTarget() = default;

    // Moves the current-file bar (0..100); without a window nothing happens.
    virtual void SetCurrentPercent(int32_t percent) = 0;
    // Hands over the address of the engine's pause event; kept only once a window exists.
    virtual void AttachPauseEvent(platform::Event** pauseEvent) = 0;
    // Keeps each figure that is not zero (the byte count when it is not zero).
    virtual void RecordStats(uint64_t byteCount, int32_t counterA, int32_t counterB, int32_t counterC) = 0;
    // The figures of the entry in work exactly as the engine gave them, zeros included: bytes
    // written over all passes, passes done and planned, and on its last report (percent 200)
    // whether its last pass was read back and matched. The next AddLogEntry carries them.
    virtual void RecordEntryFigures(int32_t percent, uint64_t bytes, int32_t passesDone, int32_t passesPlanned,
                                    bool verified) {
        (void)percent, (void)bytes, (void)passesDone, (void)passesPlanned, (void)verified;
    }
    // Counts one more file done; -1 without a window, else the new number done.
    virtual int32_t StepTotal() = 0;
    // Adds the row (result, path, "", 0, last figures, systemError) to the log, when linked.
    virtual void AddLogEntry(std::string_view path, int32_t result, uint32_t systemError) = 0;

    // Whether a log is linked; the operations below do nothing without one.
    virtual bool HasLog() const = 0;
    // The log's file count (-1 means "not counted": it is then kept as it is).
    virtual int32_t LogFileCount() const = 0;
    virtual void SetLogFileCount(int32_t fileCount) = 0;
    // Adds a row without figures: (result, source, destination, 0, no stats, systemError).
    virtual void AddLogRow(int32_t result, std::string_view source, std::string_view destination,
                           uint32_t systemError) = 0;
};

}  // namespace knr
