// The process-wide list of input problems and the sink that tells the user about them.
#include "platform/input_notice.h"

#include <mutex>
#include <vector>

namespace knr::platform {

namespace {

struct Notices {
    std::mutex mutex;
    std::vector<InputNotice> seen;
    size_t delivered = 0;
    InputNoticeSink sink = nullptr;
};

Notices& State() {
    static Notices state;
    return state;
}

// Hands the sink every notice it has not had yet; the lock is not held while it runs.
void Deliver(Notices& state, std::unique_lock<std::mutex>& lock) {
    while (state.sink != nullptr && state.delivered < state.seen.size()) {
        const InputNotice notice = state.seen[state.delivered++];
        const InputNoticeSink sink = state.sink;
        lock.unlock();
        sink(notice);
        lock.lock();
    }
}

}  // namespace

void NoteInputFault(const std::string& path, FileFault fault, int error, size_t bound) {
    if (fault == FileFault::None) return;
    Notices& state = State();
    std::unique_lock lock(state.mutex);
    for (const InputNotice& known : state.seen) {
        if (known.path == path && known.fault == fault) return;
    }
    state.seen.push_back({path, fault, error, bound});
    Deliver(state, lock);
}

void SetInputNoticeSink(InputNoticeSink sink) {
    Notices& state = State();
    std::unique_lock lock(state.mutex);
    state.sink = sink;
    Deliver(state, lock);
}

}  // namespace knr::platform
