// The life of one job: its guard, its log and its exit code.
#include "job/job.h"

#include "foundation/text_service.h"

namespace knr {

Job::Job(std::span<const std::string> items) : items_(items) {}

Job::~Job() = default;

// Creates the text service if it does not exist yet.
int32_t Job::Language() { return TextService::Instance().CurrentLanguage(); }

// The second item, or empty when there are fewer than two.
std::string_view Job::Word() const { return items_.size() > 1 ? std::string_view(items_[1]) : std::string_view(); }

// Only the first call's notices take effect; later calls keep the existing guard.
void Job::GuardInterrupts(StopNotices notices) {
    if (!interrupt_) interrupt_.emplace(notices);
}

// Without a guard the job's own stop byte is answered, so callers always get a valid pointer.
volatile uint8_t* Job::StopFlag() { return interrupt_ ? interrupt_->StopFlag() : &ownStopFlag_; }

// Opens the log once: later calls answer the same log and ignore their options.
OperationLog* Job::OpenLog(LogKind kind, const JobLogOptions& options) {
    if (!logAllowed_) return nullptr;
    if (!log_) {
        log_ = std::make_unique<OperationLog>(kind, options.fileCount, options.language.value_or(Language()), method_,
                                              options.showSummary, options.path);
    }
    return log_.get();
}

// Dropping the log lets a later OpenLog start a new one; with a guard, JobInterrupt maps the code.
int32_t Job::Finish(int32_t code) {
    if (log_) log_->Finish();
    log_.reset();
    return interrupt_ ? JobInterrupt::ExitCode(code) : code;
}

}  // namespace knr
