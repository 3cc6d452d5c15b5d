// The process-wide factory of progress windows.
#include "shred/progress_window.h"

#include <mutex>

namespace knr {
namespace {

std::mutex& FactoryLock() {
    static std::mutex lock;
    return lock;
}

ProgressWindowFactory& Factory() {
    static ProgressWindowFactory factory;
    return factory;
}

}  // namespace

void InstallProgressWindowFactory(ProgressWindowFactory factory) {
    std::lock_guard<std::mutex> guard(FactoryLock());
    Factory() = std::move(factory);
}

std::unique_ptr<ProgressWindow> CreateProgressWindow() {
    ProgressWindowFactory factory;
    {
        std::lock_guard<std::mutex> guard(FactoryLock());
        // Copies the factory under the lock and calls the copy after releasing it, so creating a
        // window never holds the lock and a concurrent install cannot replace the function
        // mid-call.
        factory = Factory();
    }
    return factory ? factory() : nullptr;
}

}  // namespace knr
