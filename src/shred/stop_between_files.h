// The callback target a shredding job hands the engine when Ctrl-C may stop it: it forwards
// to the job's progress object (none for "/ss"), notes whether the engine reported the
// target itself, and, once an interrupt was caught, raises the abort flag as soon as a file
// is finished, so the engine stops between files and no file is left half done. The console
// jobs and the shred dialog's worker use it alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shred/shred_callback_target.h"

namespace knr {

class StopBetweenFiles : public ShredCallbackTarget {
public:
    StopBetweenFiles(ShredCallbackTarget* inner, volatile uint8_t* abortFlag) : inner_(inner), abortFlag_(abortFlag) {}

    // The next engine call is for path.
    void StartTarget(std::string_view path);
    // Whether the engine reported a result for the target's own path during its call.
    bool TargetReported() const { return targetReported_; }

    void SetCurrentPercent(int32_t percent) override;
    void AttachPauseEvent(platform::Event** pauseEvent) override;
    void RecordStats(uint64_t byteCount, int32_t counterA, int32_t counterB, int32_t counterC) override;
    void RecordEntryFigures(int32_t percent, uint64_t bytes, int32_t passesDone, int32_t passesPlanned,
                            bool verified) override;
    int32_t StepTotal() override;
    void AddLogEntry(std::string_view path, int32_t result, uint32_t systemError) override;
    bool HasLog() const override { return inner_ != nullptr && inner_->HasLog(); }
    int32_t LogFileCount() const override { return inner_ != nullptr ? inner_->LogFileCount() : 0; }
    void SetLogFileCount(int32_t fileCount) override;
    void AddLogRow(int32_t result, std::string_view source, std::string_view destination,
                   uint32_t systemError) override;

private:
    ShredCallbackTarget* inner_;
    volatile uint8_t* abortFlag_;
    std::string target_;
    bool targetReported_ = false;
};

}  // namespace knr
