// Forwarding the engine's callbacks and stopping between files after an interrupt.
#include "shred/stop_between_files.h"

#include "job/job.h"
#include "platform/paths.h"

namespace knr {

void StopBetweenFiles::StartTarget(std::string_view path) {
    // The slashes are stripped so that "dir/" matches the engine's reported "dir" in AddLogEntry,
    // which strips the same way.
    target_ = platform::WithoutTrailingSlashes(std::string(path));
    // Reset for every engine call, so TargetReported speaks only of the current target.
    targetReported_ = false;
}

void StopBetweenFiles::SetCurrentPercent(int32_t percent) {
    // Each forward tolerates a missing inner target: with none, the call only does this class's
    // own bookkeeping.
    if (inner_ != nullptr) inner_->SetCurrentPercent(percent);
}

void StopBetweenFiles::AttachPauseEvent(platform::Event** pauseEvent) {
    if (inner_ != nullptr) inner_->AttachPauseEvent(pauseEvent);
}

void StopBetweenFiles::RecordStats(uint64_t byteCount, int32_t counterA, int32_t counterB, int32_t counterC) {
    if (inner_ != nullptr) inner_->RecordStats(byteCount, counterA, counterB, counterC);
}

void StopBetweenFiles::RecordEntryFigures(int32_t percent, uint64_t bytes, int32_t passesDone, int32_t passesPlanned,
                                          bool verified) {
    if (inner_ != nullptr) inner_->RecordEntryFigures(percent, bytes, passesDone, passesPlanned, verified);
}

int32_t StopBetweenFiles::StepTotal() {
    // Answers -1 when there is no inner target to count.
    const int32_t done = inner_ != nullptr ? inner_->StepTotal() : -1;
    // The flag is raised only here, and the progress callback calls StepTotal after an entry
    // finished, so the engine meets the abort between files.
    if (Job::Interrupted()) *abortFlag_ = 1;
    return done;
}

void StopBetweenFiles::AddLogEntry(std::string_view path, int32_t result, uint32_t systemError) {
    // The comparison strips trailing slashes on both sides, so "dir" and "dir/" count as the same
    // target.
    if (platform::WithoutTrailingSlashes(std::string(path)) == target_) targetReported_ = true;
    if (inner_ != nullptr) inner_->AddLogEntry(path, result, systemError);
}

void StopBetweenFiles::SetLogFileCount(int32_t fileCount) {
    if (inner_ != nullptr) inner_->SetLogFileCount(fileCount);
}

void StopBetweenFiles::AddLogRow(int32_t result, std::string_view source, std::string_view destination,
                                 uint32_t systemError) {
    if (inner_ != nullptr) inner_->AddLogRow(result, source, destination, systemError);
}

}  // namespace knr
