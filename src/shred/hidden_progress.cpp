// Making the hidden progress object of a job.
#include "shred/hidden_progress.h"

namespace knr {

std::unique_ptr<CKNRTKelnorCallBackDialog> HiddenProgress(const Job& job, bool attachLog) {
    auto progress = std::make_unique<CKNRTKelnorCallBackDialog>(false, Job::Language());
    if (attachLog) progress->AttachLog(job.Log());
    return progress;
}

}  // namespace knr
