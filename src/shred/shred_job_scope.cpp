// Opening and closing the engine's job around the engine calls of one shred job.
#include "shred/shred_job_scope.h"

#include <climits>

#include "knr/abi/shredding.h"

namespace knr {

ShredJobScope::ShredJobScope(const std::vector<std::string>& targets)
    : module_(kKnrShreddingModuleName, PathCleaning::KeepLeadingPair) {
    // With an unloaded module or a count beyond int32, begun_ stays false, so the destructor will
    // not call the end export either.
    if (!module_.Loaded() || targets.size() > static_cast<size_t>(INT32_MAX)) return;
    auto* begin = module_.Export<KNRShredBeginJobFn>(kKnrShredBeginJobExport);
    if (begin == nullptr) return;
    std::vector<const char*> paths;
    paths.reserve(targets.size());
    // The pointers borrow the strings in targets. They are valid during the begin call below.
    for (const std::string& target : targets) paths.push_back(target.c_str());
    // The begin export answers 0 on success. Only then is the job ended in the destructor.
    begun_ = begin(paths.data(), static_cast<int32_t>(paths.size())) == 0;
}

ShredJobScope::~ShredJobScope() {
    if (!begun_) return;
    // The end export is looked up again here. If it is missing, nothing is called.
    if (auto* end = module_.Export<KNRShredEndJobFn>(kKnrShredEndJobExport)) end();
}

}  // namespace knr
