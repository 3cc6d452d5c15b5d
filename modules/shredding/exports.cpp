// The exported entry points of "KNRShredding.dll". Nothing thrown inside the engine leaves
// them: an unexpected failure becomes a result code.
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "knr/abi/shredding.h"
#include "shredding/link_census.h"
#include "shredding/shred_engine.h"

namespace {

// Exposes the engine through C entry points: each shred call checks its pointers, builds an Engine
// from the caller's options over the system's file operations, and runs one target, while the job
// calls open and close a hard-link census on the calling thread. Any exception becomes
// kKnrShredInternalError, so nothing thrown crosses the C boundary.
knr::shredding::EngineOptions Options(int32_t algorithm, void* target, volatile uint8_t* abortFlag,
                                      KNRShredProgressCallback progress, KNRShredResultCallback result, int32_t flags) {
    knr::shredding::EngineOptions options;
    options.method = algorithm;
    options.flags = flags;
    options.target = target;
    options.abortFlag = abortFlag;
    options.progress = progress;
    options.result = result;
    return options;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t KNRShredFile(char* path, int32_t algorithm, void* target,
                                                                       int32_t /*reserved*/,
                                                                       volatile uint8_t* abortFlag,
                                                                       KNRShredProgressCallback progress,
                                                                       KNRShredResultCallback result, int32_t flags) {
    try {
        // A null path is refused before an engine is built; the reserved argument is never read.
        if (path == nullptr) return kKnrShredBadArgument;
        knr::shredding::Engine engine(Options(algorithm, target, abortFlag, progress, result, flags),
                                      knr::shredding::FileOps::System());
        return engine.ShredTarget(std::string(path));
    } catch (const std::bad_alloc&) {
        return kKnrShredInternalError;
    } catch (...) {
        return kKnrShredInternalError;
    }
}

extern "C" __attribute__((visibility("default"))) int32_t KNRShredFileByDate(
    char* path, int32_t algorithm, void* target, int32_t /*reserved*/, volatile uint8_t* abortFlag,
    KNRShredProgressCallback progress, KNRShredResultCallback result, char* date, int32_t flags) {
    try {
        if (path == nullptr || date == nullptr) return kKnrShredBadArgument;
        knr::shredding::Engine engine(Options(algorithm, target, abortFlag, progress, result, flags),
                                      knr::shredding::FileOps::System());
        return engine.ShredOlderThan(std::string(path), std::string(date));
    } catch (...) {
        return kKnrShredInternalError;
    }
}

extern "C" __attribute__((visibility("default"))) int32_t KNRShredBeginJob(const char* const* paths, int32_t count) {
    try {
        // A negative count is refused, and so is a null array unless count is zero, which opens a
        // job with no targets.
        if (count < 0 || (count > 0 && paths == nullptr)) return kKnrShredBadArgument;
        std::vector<std::string> targets;
        for (int32_t i = 0; i < count; ++i) {
            // Null entries are skipped rather than refused, so the job's list can be shorter than
            // count.
            if (paths[i] != nullptr) targets.emplace_back(paths[i]);
        }
        // Replaces any job already open on this thread; it stays until KNRShredEndJob is called on
        // the same thread.
        knr::shredding::BeginJob(std::move(targets));
        return 0;
    } catch (...) {
        return kKnrShredInternalError;
    }
}

extern "C" __attribute__((visibility("default"))) void KNRShredEndJob() {
    try {
        // Ends only the calling thread's job; a job opened on another thread is untouched.
        knr::shredding::EndJob();
    } catch (...) {
        // Nothing leaves the module.
    }
}
