// The progress object of a job without a window: it counts, keeps the engine's figures and
// feeds the job's operation log (when the job keeps one and feeding is wanted).
#pragma once

#include <memory>

#include "job/job.h"
#include "shred/callback_dialog.h"

namespace knr {

// attachLog false: the job writes its log rows itself (one row per target).
std::unique_ptr<CKNRTKelnorCallBackDialog> HiddenProgress(const Job& job, bool attachLog = true);

}  // namespace knr
